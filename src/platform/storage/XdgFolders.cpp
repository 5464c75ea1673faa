#include "platform/storage/XdgFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {
std::string_view Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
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

// A user's folder: the variable when it holds an absolute path (a relative one is invalid and
// ignored, as the rules ask), else `underHome` in $HOME or the account's home. Empty when there
// is no home: never the current folder, where progress would seem lost on the next start from
// elsewhere.
std::string UserFolder(const char* variable, const char* underHome) {
  const std::string_view v = Env(variable);
  if (!v.empty() && std::filesystem::path(v).is_absolute()) return std::string(v);
  std::string home(Env("HOME"));
  if (home.empty()) home = AccountHome();
  if (home.empty() || !std::filesystem::path(home).is_absolute()) return {};
  return (std::filesystem::path(home) / underHome).string();
}
}  // namespace

std::vector<std::string> XdgFolders::List(std::string_view value, const std::vector<std::string>& defaults) {
  std::vector<std::string> out;
  while (!value.empty()) {
    const size_t colon = value.find(':');
    const std::string_view item = value.substr(0, colon);
    if (!item.empty() && std::filesystem::path(item).is_absolute()) out.emplace_back(item);
    if (colon == std::string_view::npos) break;
    value.remove_prefix(colon + 1);
  }
  return out.empty() ? defaults : out;
}

std::vector<std::string> XdgFolders::DataDirs(std::string_view value) {
  return List(value, {"/usr/local/share", "/usr/share"});
}
std::vector<std::string> XdgFolders::DataDirs() { return DataDirs(Env("XDG_DATA_DIRS")); }
std::vector<std::string> XdgFolders::ConfigDirs() { return List(Env("XDG_CONFIG_DIRS"), {"/etc/xdg"}); }
std::string XdgFolders::DataHome() { return UserFolder("XDG_DATA_HOME", ".local/share"); }
std::string XdgFolders::ConfigHome() { return UserFolder("XDG_CONFIG_HOME", ".config"); }
