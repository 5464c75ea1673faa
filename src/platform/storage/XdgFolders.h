#pragma once
// The desktop's base folders (the XDG base directory rules): where data and settings of
// users and of the system are. An unset or empty variable means its default, and relative
// folders in a list are ignored, as the rules ask.
#include <string>
#include <string_view>
#include <vector>

namespace XdgFolders {
// The absolute folders of a colon-separated list such as $XDG_DATA_DIRS; `defaults` when it
// names none.
std::vector<std::string> List(std::string_view value, const std::vector<std::string>& defaults);
// $XDG_DATA_DIRS, default /usr/local/share:/usr/share.
std::vector<std::string> DataDirs();
std::vector<std::string> DataDirs(std::string_view value);
// $XDG_CONFIG_DIRS, default /etc/xdg.
std::vector<std::string> ConfigDirs();
// $XDG_DATA_HOME, default ~/.local/share; $XDG_CONFIG_HOME, default ~/.config. Empty when
// the variable is unset or relative and there is no home folder.
std::string DataHome();
std::string ConfigHome();
}  // namespace XdgFolders
