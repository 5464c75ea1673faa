#include "platform/sdk/SchemeHandlers.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/storage/XdgFolders.h"

namespace fs = std::filesystem;

namespace {
// The programs `line` ("type=a.desktop;b.desktop;") gives for `type`; empty when it is about
// another type.
std::string_view ValueFor(std::string_view line, std::string_view type) {
  if (!line.starts_with(type)) return {};
  line.remove_prefix(type.size());
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  if (line.empty() || line.front() != '=') return {};
  line.remove_prefix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == ';')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == ';' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

enum class Say { Nothing, Yes, Removed };

// mimeapps.list: a default or an added association names a program; a removed one that
// the user made takes the type away from every program listed after it.
Say FromMimeApps(const fs::path& file, std::string_view type) {
  std::ifstream in(file);
  std::string section;
  Say said = Say::Nothing;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("[")) {
      section = line;
      continue;
    }
    if (ValueFor(line, type).empty()) continue;
    if (section.starts_with("[Default Applications]") || section.starts_with("[Added Associations]")) return Say::Yes;
    if (section.starts_with("[Removed Associations]")) said = Say::Removed;
  }
  return said;
}

bool FromApplications(const fs::path& folder, std::string_view type) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  {
    std::ifstream cache(folder / "mimeinfo.cache");
    for (std::string line; std::getline(cache, line);)
      if (!ValueFor(line, type).empty()) return true;
  }
  // The cache may be missing or old (it is rebuilt when packages install): the entries say.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".desktop") continue;
    std::ifstream entry(it->path());
    for (std::string line; std::getline(entry, line);) {
      const std::string_view types = ValueFor(line, "MimeType");
      for (size_t at = types.find(type); at != std::string_view::npos; at = types.find(type, at + 1)) {
        const size_t end = at + type.size();
        if ((at == 0 || types[at - 1] == ';') && (end == types.size() || types[end] == ';')) return true;
      }
    }
  }
  return false;
}
}  // namespace

SchemeHandlers::Places SchemeHandlers::FromEnvironment() {
  Places p;
  // No home folder: only the system's places (an empty one would read the current folder).
  if (std::string home = XdgFolders::ConfigHome(); !home.empty()) p.Config.push_back(home);
  for (auto& d : XdgFolders::ConfigDirs()) p.Config.push_back(d);
  if (std::string home = XdgFolders::DataHome(); !home.empty()) p.Data.push_back(home);
  for (auto& d : XdgFolders::DataDirs()) p.Data.push_back(d);
  return p;
}

bool SchemeHandlers::Registered(const std::string& scheme, const Places& places) {
  const std::string type = "x-scheme-handler/" + scheme;
  // The user's settings come first and can take a scheme away; the system's follow.
  std::vector<fs::path> lists;
  for (const auto& c : places.Config) lists.push_back(fs::path(c) / "mimeapps.list");
  for (const auto& d : places.Data) lists.push_back(fs::path(d) / "applications" / "mimeapps.list");
  for (const auto& list : lists) {
    const Say said = FromMimeApps(list, type);
    if (said == Say::Yes) return true;
    if (said == Say::Removed) return false;
  }
  for (const auto& d : places.Data)
    if (FromApplications(fs::path(d) / "applications", type)) return true;
  return false;
}
