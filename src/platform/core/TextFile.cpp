#include "platform/core/TextFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

bool TextFile::Read(const std::string& path, size_t maxBytes, std::string& text, std::string& why) {
  text.clear();
  // Opened without waiting (a pipe with no writer would hold the open for ever), then only a
  // regular file is read: a pipe, a device or a socket given as a scene, a level or a script
  // is refused before a byte is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file (a pipe, a device or a socket)";
    ::close(fd);
    return false;
  }
  auto tooLarge = [maxBytes] { return "is larger than the limit of " + std::to_string(maxBytes) + " bytes"; };
  // A file already too large (a sparse one of gigabytes) is refused unread.
  if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
    why = tooLarge();
    ::close(fd);
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(fd, "rb"), &std::fclose);
  if (!file) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    ::close(fd);
    return false;
  }
  // Read in pieces, not by the size the file claims: it may grow while it is read.
  char piece[64 * 1024];
  for (;;) {
    const size_t n = std::fread(piece, 1, sizeof piece, file.get());
    if (text.size() + n > maxBytes) {
      why = tooLarge();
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

namespace {
namespace fs = std::filesystem;
constexpr const char* TemporarySuffix = ".tmp";
constexpr int RandomLength = 6;  // mkstemps' XXXXXX

// A new temporary file beside `target`, open for writing: its descriptor, with `name` set,
// or -1 with `err` set.
int MakeTemporary(const fs::path& target, std::string& name, int& err) {
  name = target.string() + "." + std::string(RandomLength, 'X') + TemporarySuffix;
  const int fd = ::mkstemps(name.data(), static_cast<int>(std::strlen(TemporarySuffix)));
  if (fd < 0) err = errno;
  else ::fcntl(fd, F_SETFD, FD_CLOEXEC);  // a worker started meanwhile holds none of our files
  return fd;
}

// Puts the temporary on the disk (fsync: a crash must not leave a name on an empty file) and
// closes it; false with `err` set.
bool SyncAndClose(int fd, int& err) {
  bool ok = true;
  if (::fsync(fd) != 0) ok = false, err = errno;
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  return ok;
}

// `text` in a new temporary file beside `target`, on the disk. Its path, or empty with `err` set.
std::string WriteTemporary(const fs::path& target, const std::string& text, int& err) {
  std::string name;
  const int fd = MakeTemporary(target, name, err);
  if (fd < 0) return {};
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false, err = n < 0 ? errno : EIO;
    else done += static_cast<size_t>(n);
  }
  if (!ok) ::close(fd);
  if (!ok || !SyncAndClose(fd, err)) {
    ::unlink(name.c_str());
    return {};
  }
  return name;
}

// Moves the temporary over `path`, with the permissions of the file it replaces (a temporary
// is made readable by its owner alone, and a level in the content folder is everyone's); false
// with `why` set, and the temporary removed.
bool PutInPlace(const std::string& temp, const std::string& path, std::string& why) {
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::chmod(temp.c_str(), old.st_mode & 07777);
  if (::rename(temp.c_str(), path.c_str()) == 0) return true;
  why = std::string("cannot be written: ") + std::strerror(errno);
  ::unlink(temp.c_str());
  return false;
}

bool PrepareFolder(const fs::path& target, std::string& why) {
  std::error_code ec;
  if (fs::is_directory(target, ec)) {
    why = "is a folder, not a file";
    return false;
  }
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  return true;
}
}  // namespace

bool TextFile::IsTemporary(const std::string& name) {
  const std::string file = fs::path(name).filename().string();
  const size_t suffix = std::strlen(TemporarySuffix);
  if (file.size() < RandomLength + 1 + suffix || !file.ends_with(TemporarySuffix)) return false;
  return file[file.size() - suffix - RandomLength - 1] == '.';
}

bool TextFile::Write(const std::string& path, const std::string& text, std::string& why) {
  const fs::path target(path);
  if (!PrepareFolder(target, why)) return false;
  int err = 0;
  const std::string temp = WriteTemporary(target, text, err);
  if (temp.empty()) {
    why = std::string("cannot be written: ") + std::strerror(err);
    return false;
  }
  return PutInPlace(temp, path, why);
}

std::string TextFile::WriteNew(const std::function<std::string(int)>& pathOf,
                               const std::function<std::string(const std::string& path)>& textOf, std::string& why) {
  // Enough for any folder a person fills; past it something else is wrong (a full folder).
  constexpr int MostNames = 100000;
  for (int n = 1; n <= MostNames; ++n) {
    const std::string path = pathOf(n);
    const fs::path target(path);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) continue;  // taken: no need to write it out
    if (!PrepareFolder(target, why)) return {};
    int err = 0;
    const std::string temp = WriteTemporary(target, textOf(path), err);
    if (temp.empty()) {
      why = std::string("cannot be written: ") + std::strerror(err);
      return {};
    }
#ifdef __EMSCRIPTEN__
    // A page's file system has no hard links. Nothing but this page's one thread writes its
    // folders, and the name was free just above: renaming takes it as surely.
    const int linked = ::rename(temp.c_str(), path.c_str());
    const int linkErr = errno;
    if (linked != 0) ::unlink(temp.c_str());
#else
    // A link fails where the name exists: taking the name and filling it are one step.
    const int linked = ::link(temp.c_str(), path.c_str());
    const int linkErr = errno;
    ::unlink(temp.c_str());
#endif
    if (linked == 0) return path;
    if (linkErr != EEXIST) {
      why = std::string("cannot be written: ") + std::strerror(linkErr);
      return {};
    }
  }
  why = "has no free name left (" + std::to_string(MostNames) + " taken)";
  return {};
}

int TextFile::RemoveStaleTemporaries(const std::string& folder, double seconds) {
  std::error_code ec;
  int removed = 0;
  const auto now = fs::file_time_type::clock::now();
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!IsTemporary(entry.path().string()) || !entry.is_regular_file(ec)) continue;
    const auto written = entry.last_write_time(ec);
    if (ec || std::chrono::duration<double>(now - written).count() < seconds) continue;
    if (fs::remove(entry.path(), ec)) ++removed;
  }
  return removed;
}

// ---- FileDraft

FileDraft::~FileDraft() {
  if (_fd >= 0) ::close(_fd);
  if (!_temp.empty()) ::unlink(_temp.c_str());
}

bool FileDraft::Open(const std::string& path, std::string& why) {
  if (_fd >= 0 || !_temp.empty()) {
    why = "is already being written";
    return false;
  }
  const fs::path target(path);
  if (!PrepareFolder(target, why)) return false;
  int err = 0;
  _fd = MakeTemporary(target, _temp, err);
  if (_fd < 0) {
    _temp.clear();
    why = std::string("cannot be written: ") + std::strerror(err);
    return false;
  }
  _path = path;
  return true;
}

int FileDraft::Hand() const {
  return _fd < 0 ? -1 : ::fcntl(_fd, F_DUPFD_CLOEXEC, 0);
}

bool FileDraft::Commit(std::string& why) {
  if (_fd < 0) {
    why = "is not being written";
    return false;
  }
  int err = 0;
  const bool synced = SyncAndClose(_fd, err);
  _fd = -1;
  const std::string temp = std::move(_temp);
  _temp.clear();
  if (!synced) {
    why = std::string("cannot be written: ") + std::strerror(err);
    ::unlink(temp.c_str());
    return false;
  }
  return PutInPlace(temp, _path, why);
}
