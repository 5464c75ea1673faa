#pragma once
// Where the game keeps what it stores on the device: the settings store and the analytics
// spool. Chosen once at start: the command line's folder, else $XDG_DATA_HOME/slingshot (when
// it is an absolute path), else ~/.local/share/slingshot with the home folder from HOME or,
// without it, from the user database (an empty variable counts as unset). In a browser: /data, which
// the page keeps in IndexedDB.
#include <string>

namespace DataDirectory {
// The folder to use; `fromCommandLine` wins when it is not empty. Does not create it. Empty
// when there is no home folder to be found.
std::string Resolve(const std::string& fromCommandLine);
// Creates the folder if needed; false (with an error line) when it cannot be made.
bool Ensure(const std::string& folder);
}  // namespace DataDirectory
