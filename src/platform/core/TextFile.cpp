#include "platform/core/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <unistd.h>

bool TextFile::Read(const std::string& path, size_t maxBytes, std::string& text, std::string& why) {
  text.clear();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    why = "is a folder, not a file";
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  // Read in pieces, not by the size the file claims: devices and pipes claim none.
  char piece[64 * 1024];
  for (;;) {
    const size_t n = std::fread(piece, 1, sizeof piece, file.get());
    if (text.size() + n > maxBytes) {
      why = "is larger than the limit of " + std::to_string(maxBytes) + " bytes";
      text.clear();
      return false;
    }
    text.append(piece, n);
    if (n < sizeof piece) break;
  }
  if (std::ferror(file.get())) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    text.clear();
    return false;
  }
  return true;
}

std::string TextFile::TemporaryName(const std::string& path) { return path + ".tmp"; }

bool TextFile::Write(const std::string& path, const std::string& text, std::string& why) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  std::error_code ec;
  if (fs::is_directory(target, ec)) {
    why = "is a folder, not a file";
    return false;
  }
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = TemporaryName(path);
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    why = std::string("cannot be written: ") + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
  int err = ok ? 0 : errno;
  // On the disk before the rename, or a crash could leave the new name on an empty file.
  if (ok && ::fsync(::fileno(file)) != 0) ok = false, err = errno;
  if (std::fclose(file) != 0 && ok) ok = false, err = errno;
  if (ok) {
    fs::rename(temp, target, ec);
    if (ec) ok = false, err = ec.value();
  }
  if (!ok) {
    why = std::string("cannot be written: ") + std::strerror(err);
    fs::remove(temp, ec);
  }
  return ok;
}
