#include "platform/storage/DataDirectory.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/storage/XdgFolders.h"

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
    Log::Error("DATA: [" + folder + "] cannot create the data folder: " + ec.message());
    return false;
  }
  return true;
}
