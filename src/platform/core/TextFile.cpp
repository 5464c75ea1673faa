#include "TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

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
