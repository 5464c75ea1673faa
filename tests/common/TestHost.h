#pragma once
// Shared test fixtures: a fresh host per test with its log captured, and temporary folders.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/HeadlessDriver.h"
#include "platform/core/Host.h"
#include "platform/core/Log.h"

// Collects log lines while it lives and keeps them off stderr.
class LogCapture {
 public:
  LogCapture() {
    Log::SetStderr(false);
    _id = Log::AddSink([this](LogLevel level, std::string_view text) {
      (level == LogLevel::Error ? errors : infos).emplace_back(text);
    });
  }
  ~LogCapture() {
    Log::RemoveSink(_id);
    Log::SetStderr(true);
  }
  LogCapture(const LogCapture&) = delete;

  // Whether some error line contains `needle`.
  bool HasError(std::string_view needle) const {
    for (const auto& e : errors)
      if (e.find(needle) != std::string::npos) return true;
    return false;
  }
  std::string AllErrors() const {
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    return all;
  }
  void Clear() {
    errors.clear();
    infos.clear();
  }

  std::vector<std::string> errors;
  std::vector<std::string> infos;

 private:
  int _id = 0;
};

// While it lives, no file of this process may grow past `bytes` (RLIMIT_FSIZE): a write past
// it fails with EFBIG, as on a full disk, instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &_old);
    _oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = _old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &_old);
    std::signal(SIGXFSZ, _oldSignal);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit _old{};
  void (*_oldSignal)(int) = nullptr;
};

// A folder under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    _path = std::filesystem::temp_directory_path() /
            ("slingshot-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(_path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  const std::filesystem::path& Path() const { return _path; }
  std::string Write(const std::string& name, const std::string& text) const {
    auto p = _path / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

 private:
  std::filesystem::path _path;
};

// A host per test, 60 frames a second headless, log captured.
class HostTest : public ::testing::Test {
 protected:
  explicit HostTest(HostOptions options = {}) : host(std::make_unique<Host>(std::move(options))) {}

  void Frames(uint64_t n, double dt = 1.0 / 60.0) {
    for (uint64_t i = 0; i < n; ++i) host->RunFrame(dt);
  }

  LogCapture log;
  std::unique_ptr<Host> host;
};
