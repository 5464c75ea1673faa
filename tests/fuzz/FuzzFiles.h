#pragma once
// A scratch folder of the fuzzer's own process, for targets that read files by name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    // Memory-backed where there is such a folder: the store syncs every write to disk.
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const auto base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    auto d = base / ("slingshot-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline std::string Write(const std::string& name, std::string_view bytes) {
  const std::string path = (Scratch() / name).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The input cut at the first `separator`: what comes before it, and after it.
inline std::pair<std::string_view, std::string_view> Split(const uint8_t* data, size_t size, std::string_view separator) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t at = all.find(separator);
  if (at == std::string_view::npos) return {all, {}};
  return {all.substr(0, at), all.substr(at + separator.size())};
}
}  // namespace fuzz
