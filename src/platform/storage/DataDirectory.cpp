#include "DataDirectory.h"

#include <cstdlib>
#include <filesystem>

#include "Log.h"

#ifndef __EMSCRIPTEN__
namespace {
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace
#endif

std::string DataDirectory::Resolve(const std::string& fromCommandLine) {
  if (!fromCommandLine.empty()) return fromCommandLine;
#ifdef __EMSCRIPTEN__
  // In a browser: the folder the page keeps in IndexedDB (mounted and loaded before main).
  return "/data";
#else
  std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty()) return (std::filesystem::path(xdg) / "slingshot").string();
  std::string home = Env("HOME");
  if (home.empty()) home = ".";
  return (std::filesystem::path(home) / ".local" / "share" / "slingshot").string();
#endif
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
