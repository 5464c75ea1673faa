#pragma once
// Whether the desktop has a program for addresses of a scheme (appstream:, a software centre),
// read from the files the desktop's URL opener reads: mimeapps.list in the settings and data
// folders, and each applications folder's mimeinfo.cache and desktop entries. Nothing is run.
#include <string>
#include <vector>

class SchemeHandlers {
 public:
  struct Places {
    std::vector<std::string> Config;  // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
    std::vector<std::string> Data;    // $XDG_DATA_HOME, then $XDG_DATA_DIRS
  };
  static Places FromEnvironment();

  // True when some program takes `scheme` addresses and no user setting has taken it away.
  static bool Registered(const std::string& scheme, const Places& places);
};
