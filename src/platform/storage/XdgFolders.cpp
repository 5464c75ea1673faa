#include "XdgFolders.h"

#include <cstdlib>
#include <filesystem>

namespace {
std::string_view Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

// A user's folder: the variable when it is set, else `underHome` in $HOME. A relative value is
// taken as it is, as the data folder always has been, so that progress kept there stays found.
std::string UserFolder(const char* variable, const char* underHome) {
  const std::string_view v = Env(variable);
  if (!v.empty()) return std::string(v);
  const std::string_view home = Env("HOME");
  return ((home.empty() ? std::filesystem::path(".") : std::filesystem::path(home)) / underHome).string();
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
