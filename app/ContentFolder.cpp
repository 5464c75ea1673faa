#include "app/ContentFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/storage/XdgFolders.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* GameScene = "scenes/game.json";

// The error_code overload keeps a missing or unreadable path from throwing: it counts as no
// folder.
bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool HoldsGame(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p / GameScene, ec);
}

// Normalising works on the text alone, so "/opt/game/bin/../share" becomes "/opt/game/share"
// without following links. If the current folder cannot be read, the path stays as given.
std::string Absolute(const fs::path& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  return (ec ? p : a).lexically_normal().string();
}

// The sources a build tree was configured from: CMakeCache.txt in the nearest folder above
// the program names them. Empty outside a build tree.
fs::path BuildTreeSources(const fs::path& programDir) {
  for (fs::path dir = programDir; !dir.empty(); dir = dir.parent_path()) {
    std::ifstream cache(dir / "CMakeCache.txt");
    if (cache) {
      constexpr std::string_view key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
      for (std::string line; std::getline(cache, line);)
        if (line.starts_with(key)) return fs::path(line.substr(key.size()));
      // The nearest cache settles the matter even when it lacks the key; folders further up are
      // not tried.
      return {};
    }
    // The root is its own parent, so without this the loop would never end.
    if (dir == dir.root_path()) break;
  }
  return {};
}
}  // namespace

ContentFolder::Where ContentFolder::FromEnvironment(const std::string& given) {
  Where w;
  w.Given = given;
  if (const char* v = std::getenv("SLINGSHOT_CONTENT")) w.Variable = v;
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) w.Program = self.string();
  w.Prefix = SLINGSHOT_INSTALL_PREFIX;
  if (const char* v = std::getenv("XDG_DATA_DIRS")) w.XdgDataDirs = v;
  return w;
}

std::vector<std::string> ContentFolder::Candidates(const Where& w) {
  std::vector<std::string> out;
  // Keeps the first of equal paths, so a repeat neither changes the order nor shows twice in
  // Find's error.
  auto add = [&out](const fs::path& p) {
    const std::string a = Absolute(p);
    for (const auto& o : out)
      if (o == a) return;
    out.push_back(a);
  };
  if (!w.Program.empty()) {
    const fs::path dir = fs::path(w.Program).parent_path();
    add(dir / "content");
    if (fs::path sources = BuildTreeSources(dir); !sources.empty()) add(sources / "content");
    // A program /usr/bin/x gives /usr/share/slingshot; with the prefix /usr, the next step adds
    // the same path and it is dropped.
    add(dir.parent_path() / "share" / "slingshot");
  }
  if (!w.Prefix.empty()) add(fs::path(w.Prefix) / "share" / "slingshot");
  for (const auto& d : XdgFolders::DataDirs(w.XdgDataDirs)) add(fs::path(d) / "slingshot");
  return out;
}

std::string ContentFolder::Find(const Where& w, std::string& error) {
  if (!w.Given.empty() || !w.Variable.empty()) {
    const bool given = !w.Given.empty();
    const std::string folder = given ? w.Given : w.Variable;
    // Only being a folder is checked here, not HoldsGame: the scene may be named separately.
    if (IsFolder(folder)) return Absolute(folder);
    error = "CONTENT: [" + folder + "] " + (given ? "given with --content" : "named by SLINGSHOT_CONTENT") +
            " is not a folder";
    return {};
  }
  std::string looked;
  for (const std::string& c : Candidates(w)) {
    if (HoldsGame(c)) return c;
    looked += (looked.empty() ? "" : ", ") + c;
  }
  error = std::string("CONTENT: no content folder holding ") + GameScene + " in " + looked +
          "; name one with --content DIR or SLINGSHOT_CONTENT";
  return {};
}
