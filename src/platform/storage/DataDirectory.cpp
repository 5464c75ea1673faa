#include "DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Log.h"

namespace {
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The account's home folder from the user database, for a process started without HOME.
std::string AccountHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return {};
  return found->pw_dir;
}
}  // namespace

std::string DataDirectory::Resolve(const std::string& fromCommandLine) {
  if (!fromCommandLine.empty()) return fromCommandLine;
  // The XDG base directory rules: a relative path in the variable is invalid and ignored.
  std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty() && std::filesystem::path(xdg).is_absolute())
    return (std::filesystem::path(xdg) / "slingshot").string();
  std::string home = Env("HOME");
  if (home.empty()) home = AccountHome();
  // Never the current folder: progress kept wherever the game happened to be started from
  // would seem lost on the next start from elsewhere.
  if (home.empty() || !std::filesystem::path(home).is_absolute()) return {};
  return (std::filesystem::path(home) / ".local" / "share" / "slingshot").string();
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
