#include "DataDirectory.h"

#include <filesystem>

#include "Log.h"
#include "XdgFolders.h"

std::string DataDirectory::Resolve(const std::string& fromCommandLine) {
  if (!fromCommandLine.empty()) return fromCommandLine;
  return (std::filesystem::path(XdgFolders::DataHome()) / "slingshot").string();
}

bool DataDirectory::Ensure(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec && !std::filesystem::is_directory(folder)) {
    Log::Error("DATA: [" + folder + "] cannot create the data folder: " + ec.message());
    return false;
  }
  return true;
}
