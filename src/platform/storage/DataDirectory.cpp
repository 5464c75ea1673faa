#include "platform/storage/DataDirectory.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/storage/XdgFolders.h"

namespace {
constexpr const char* InMemory = "; progress of this run is kept in memory only and will not be saved";
}  // namespace

std::string DataDirectory::Resolve(const std::string& fromCommandLine) {
  if (!fromCommandLine.empty()) return fromCommandLine;
#ifdef __EMSCRIPTEN__
  // In a browser: the folder the page keeps in IndexedDB (mounted and loaded before main).
  return "/data";
#else
  const std::string home = XdgFolders::DataHome();
  return home.empty() ? std::string() : (std::filesystem::path(home) / "slingshot").string();
#endif
}

bool DataDirectory::Ensure(const std::string& folder) {
  if (folder.empty()) {
    Log::Error("DATA: [no home folder] HOME is not set and the account has none; give --data-dir to keep progress");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec && !std::filesystem::is_directory(folder)) {
    Log::Error("DATA: [" + folder + "] cannot create the data folder: " + ec.message() + InMemory);
    return false;
  }
  // A folder that is there but not the player's to write in is said so now, in errno's words:
  // left to the settings store, whose open falls back to reading, the line would say the
  // store's file is missing.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    Log::Error("DATA: [" + folder + "] cannot write in the data folder: " + std::strerror(errno) + InMemory);
    return false;
  }
  return true;
}
