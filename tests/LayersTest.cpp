// The layers of the code and the directions they include each other in, in one table, and
// every `#include "..."` under src/, app/, server/, tools/, bench/ and tests/ read against it: an
// include names its file by the path from the source root, and reaches only into its own
// layer or into one that its row reaches, directly or through the rows below. The includes
// also form no cycle between layers, the game's folders among them. The CMake targets make
// most of these climbs fail to compile as well; this test says which rule an include breaks
// and covers what one include root holds for several targets (platform/render's two).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A layer and the layers it may include directly, lowest first (docs/layers.md explains
// them). A layer also reaches everything its rows reach; the table has no cycle.
struct Layer {
  const char* name;
  const char* below;
};
const Layer Layers[] = {
    {"platform/core", ""},
    {"platform/physics2d", "platform/core"},
    {"platform/physics3d", "platform/core"},
    {"platform/render", "platform/core"},
    {"platform/storage", "platform/core"},
    {"platform/tween", "platform/core"},
    {"platform/net", "platform/core"},
    {"platform/httpd", ""},  // serving HTTP: the local services server and the game's server
    {"platform/audio", "platform/core"},
    {"platform/input", "platform/render"},
    {"platform/ui", "platform/render platform/input"},
    {"platform/animation", "platform/render platform/ui"},
    // The window side of platform/render (its own target, render_sdl): WindowFiles below.
    {"platform/render_sdl", "platform/render platform/ui platform/input platform/net"},
    {"platform/sdk", "platform/input platform/net platform/ui platform/storage"},
    {"utils", "platform/physics3d platform/audio platform/render platform/storage"},
    {"ads", "utils platform/sdk platform/storage"},
    {"sandbox", "utils"},
    // The game, one folder a layer.
    {"game/state", "platform/ui"},
    {"game/meme", "utils platform/animation platform/audio platform/render platform/ui"},
    {"game/physics", "game/meme game/state utils platform/audio platform/input platform/physics2d platform/render "
                     "platform/tween"},
    {"game/camera", "game/physics game/state platform/input platform/physics2d platform/render"},
    {"game/flow", "game/camera game/physics game/meme game/state utils ads platform/animation platform/audio "
                  "platform/input platform/physics2d platform/render platform/storage platform/tween platform/ui"},
    {"game/editor", "game/flow game/camera platform/input platform/render platform/ui"},
    {"game", "game/state game/meme game/physics game/camera game/flow game/editor"},  // GameClasses
    // Above the game: the remote settings work its real/fake switch.
    {"services", "game ads utils platform/sdk platform/net platform/ui platform/storage"},
    {"app", "services game sandbox platform/render_sdl platform/animation platform/audio platform/input "
            "platform/physics2d platform/physics3d platform/storage platform/tween platform/ui"},
    {"tools/artgen", ""},
    {"tools/soundgen", ""},
    {"tools/services", "platform/httpd"},
    // The game's server: the game's reader, validator and replays, run by its workers.
    {"server", "app platform/httpd platform/storage platform/input platform/core game/flow"},
    {"tools/soak", "app"},
    {"bench", "app tools/services"},  // the service answers benchmark fetches from the local server
    {"tests", "*"},  // tests and their shared fixtures may reach any layer
};

// The files of platform/render that make up its window side (the render_sdl target).
const char* const WindowFiles[] = {"DrawInterface", "DrawWorld", "GamePads",     "GifWriter", "Renderer2D",
                                   "RendererImpl",  "TextCache", "TextureCache", "Window",    "WindowDriver"};

// The folders read, from the source root.
const char* const Roots[] = {"src", "app", "server", "tools", "bench", "tests"};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The layer of a file, by its path from the source root or, for src/, from src/ (as its
// includes name it). Empty: no layer of the table holds it.
std::string LayerOf(std::string path) {
  if (path.rfind("src/", 0) == 0) path.erase(0, 4);
  std::vector<std::string> parts;
  for (const auto& part : fs::path(path)) parts.push_back(part.string());
  if (parts.empty()) return {};
  const std::string& top = parts[0];
  if (top == "platform" && parts.size() > 2) {
    const std::string stem = fs::path(parts.back()).stem().string();
    if (parts[1] == "render" && parts.size() == 3 &&
        std::find(std::begin(WindowFiles), std::end(WindowFiles), stem) != std::end(WindowFiles))
      return "platform/render_sdl";
    return "platform/" + parts[1];
  }
  if (top == "game") return parts.size() > 2 ? "game/" + parts[1] : "game";
  if (top == "tools") return parts.size() > 2 ? "tools/" + parts[1] : std::string();
  return top;
}

struct Include {
  std::string file;  // from the source root
  int line = 0;
  std::string target;  // as written between the quotes
  std::string Where() const { return file + ":" + std::to_string(line) + ": #include \"" + target + "\""; }
};

// Every `#include "..."` of the C++ files under `roots`, in a fixed order.
std::vector<Include> ReadIncludes(const fs::path& source, const std::vector<std::string>& roots) {
  std::vector<fs::path> files;
  for (const std::string& root : roots) {
    if (!fs::exists(source / root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(source / root)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".c"))
        files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<Include> includes;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
      const size_t hash = text.find_first_not_of(" \t");
      if (hash == std::string::npos || text.compare(hash, 1, "#") != 0) continue;
      const size_t word = text.find_first_not_of(" \t", hash + 1);
      if (word == std::string::npos || text.compare(word, 7, "include") != 0) continue;
      const size_t open = text.find_first_not_of(" \t", word + 7);
      if (open == std::string::npos || text[open] != '"') continue;
      const size_t close = text.find('"', open + 1);
      if (close == std::string::npos) continue;
      includes.push_back({fs::relative(file, source).generic_string(), n, text.substr(open + 1, close - open - 1)});
    }
  }
  return includes;
}

// The table as rules: each layer's direct rows, and everything each reaches.
class Rules {
 public:
  Rules() {
    for (const Layer& layer : Layers) _rows[layer.name] = Words(layer.below);
  }
  // Table faults: a row naming no layer, or rows that climb back to where they started.
  std::vector<std::string> Faults() const {
    std::vector<std::string> faults;
    for (const auto& [name, row] : _rows)
      for (const std::string& below : row)
        if (below != "*" && !_rows.count(below))
          faults.push_back(name + "'s row names '" + below + "', which is no layer");
    for (const auto& [name, row] : _rows) {
      (void)row;
      for (const std::string& below : Reach(name, true))
        if (below == name) faults.push_back(name + " reaches itself through its rows");
    }
    return faults;
  }
  bool Known(const std::string& layer) const { return _rows.count(layer) > 0; }
  bool Allows(const std::string& from, const std::string& to) const {
    if (from == to) return true;
    const std::set<std::string> reach = Reach(from, false);
    return reach.count("*") || reach.count(to);
  }
  std::string Row(const std::string& layer) const {
    std::string row;
    for (const std::string& w : _rows.at(layer)) row += (row.empty() ? "" : " ") + w;
    return row.empty() ? "nothing" : row;
  }

 private:
  // The layers `from`'s rows reach; with `viaRows`, only through at least one row (so a
  // layer is in its own reach only when the rows go round).
  std::set<std::string> Reach(const std::string& from, bool viaRows) const {
    std::set<std::string> seen;
    std::vector<std::string> todo = _rows.count(from) ? _rows.at(from) : std::vector<std::string>{};
    while (!todo.empty()) {
      std::string next = todo.back();
      todo.pop_back();
      if (!seen.insert(next).second || !_rows.count(next)) continue;
      for (const std::string& w : _rows.at(next)) todo.push_back(w);
    }
    if (!viaRows) seen.erase(from);
    return seen;
  }
  std::map<std::string, std::vector<std::string>> _rows;
};

// One include's fault against the rules; empty when it keeps them. Files are looked for
// under `source` (app/, tools/, bench/, tests/) and under its src/ (everything else).
std::string Fault(const Include& include, const Rules& rules, const fs::path& source) {
  const std::string from = LayerOf(include.file);
  if (!rules.Known(from)) return include.Where() + ": the file is in no layer of tests/LayersTest.cpp's table";
  const bool found = fs::exists(source / include.target) || fs::exists(source / "src" / include.target);
  if (!found)
    return include.Where() + ": names no file by its path from the source root (write \"game/flow/GameController.h\", "
                             "not \"GameController.h\")";
  const std::string to = LayerOf(include.target);
  if (!rules.Known(to))
    return include.Where() + ": reaches '" + include.target + "', which is in no layer of the table";
  if (!rules.Allows(from, to))
    return include.Where() + ": " + from + " may not include " + to + " (a layer above it, or beside it); " + from +
           "'s row in tests/LayersTest.cpp reaches " + rules.Row(from) + " and what those reach";
  return {};
}

// A cycle in the layer graph of `includes`, as "a -> b (file:line) -> ... -> a"; empty if none.
std::string Cycle(const std::vector<Include>& includes) {
  std::map<std::string, std::map<std::string, const Include*>> edges;  // first include of each edge
  for (const Include& include : includes) {
    const std::string from = LayerOf(include.file), to = LayerOf(include.target);
    if (!from.empty() && !to.empty() && from != to) edges[from].emplace(to, &include);
  }
  std::map<std::string, int> state;  // 1: on the path, 2: done
  std::vector<std::string> path;
  std::string found;
  std::function<bool(const std::string&)> visit = [&](const std::string& layer) {
    state[layer] = 1;
    path.push_back(layer);
    for (const auto& [next, include] : edges[layer]) {
      if (state[next] == 1) {
        const size_t start = static_cast<size_t>(std::find(path.begin(), path.end(), next) - path.begin());
        path.push_back(next);
        for (size_t i = start; i + 1 < path.size(); ++i)
          found += path[i] + " -> " + path[i + 1] + " (" + edges[path[i]].at(path[i + 1])->Where() + ")\n";
        return true;
      }
      if (state[next] == 0 && visit(next)) return true;
    }
    path.pop_back();
    state[layer] = 2;
    return false;
  };
  for (const auto& [layer, out] : edges) {
    (void)out;
    if (state[layer] == 0 && visit(layer)) break;
  }
  return found;
}

class LayersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _includes = ReadIncludes(SLINGSHOT_SOURCE_DIR, {std::begin(Roots), std::end(Roots)});
  }
  static inline std::vector<Include> _includes;
  Rules rules;
};

TEST_F(LayersTest, TheTableNamesItsLayersAndHasNoCycle) {
  for (const std::string& fault : rules.Faults()) ADD_FAILURE() << fault;
}

TEST_F(LayersTest, EveryIncludeNamesItsFileFromTheRootAndKeepsToTheLayersBelow) {
  ASSERT_GT(_includes.size(), 1000u) << "the source tree was not found at " << SLINGSHOT_SOURCE_DIR;
  for (const Include& include : _includes)
    if (std::string fault = Fault(include, rules, SLINGSHOT_SOURCE_DIR); !fault.empty()) ADD_FAILURE() << fault;
}

TEST_F(LayersTest, NoLayersIncludeEachOtherInACycle) {
  const std::string cycle = Cycle(_includes);
  EXPECT_TRUE(cycle.empty()) << "the includes go round:\n" << cycle;
}

// The checks themselves, on a few made-up includes: each fault is caught and named.
TEST_F(LayersTest, AClimbingIncludeASideStepAndABareNameAreEachCaught) {
  struct Case {
    Include include;
    const char* fault;  // a part of the message; empty: no fault
  } cases[] = {
      {{"src/game/physics/Bird.cpp", 5, "game/flow/GameController.h"}, "game/physics may not include game/flow"},
      {{"src/game/camera/CameraController.cpp", 7, "game/editor/LevelEditor.h"},
       "game/camera may not include game/editor"},
      {{"src/game/meme/MlgText.cpp", 3, "ads/AdManager.h"}, "game/meme may not include ads"},
      {{"src/platform/render/Camera.cpp", 2, "platform/ui/Widgets.h"}, "platform/render may not include platform/ui"},
      {{"src/utils/AppRuntime.cpp", 2, "game/flow/Level.h"}, "utils may not include game/flow"},
      {{"src/game/flow/GameController.cpp", 9, "GameController.h"}, "names no file by its path from the source root"},
      {{"src/game/flow/GameController.cpp", 9, "game/flow/NoSuchFile.h"}, "names no file"},
      {{"src/game/flow/GameController.cpp", 9, "game/physics/SlingShot.h"}, ""},
      {{"src/platform/render/Window.cpp", 9, "platform/ui/Widgets.h"}, ""},  // the window side links ui
      {{"tests/game/BirdTest.cpp", 9, "game/editor/LevelEditor.h"}, ""},
  };
  for (const Case& c : cases) {
    const std::string fault = Fault(c.include, rules, SLINGSHOT_SOURCE_DIR);
    if (*c.fault == '\0') EXPECT_EQ(fault, "") << c.include.Where();
    else EXPECT_NE(fault.find(c.fault), std::string::npos) << c.include.Where() << "\n  gave: " << fault;
  }
  const std::vector<Include> round = {{"src/game/physics/Bird.cpp", 5, "game/flow/GameController.h"},
                                      {"src/game/flow/GameManager.cpp", 11, "game/physics/SlingShot.h"}};
  const std::string cycle = Cycle(round);
  EXPECT_NE(cycle.find("game/physics -> game/flow (src/game/physics/Bird.cpp:5"), std::string::npos) << cycle;
  EXPECT_NE(cycle.find("game/flow -> game/physics (src/game/flow/GameManager.cpp:11"), std::string::npos) << cycle;
}

}  // namespace
