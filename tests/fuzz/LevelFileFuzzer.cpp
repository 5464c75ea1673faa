// A player's level file as the level validator reads it before it plays (--validate-levels
// --level-file): added to the levels of one's own of a game started once on the test scene,
// checked for a Level component and its settings, then walked as the validator's count of
// pieces walks it and asked what it lacks to be played. Any bytes give a numbered level that
// is there to walk, or no number and one error line; never a crash.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "game/flow/Level.h"
#include "game/flow/MyLevels.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "tests/fuzz/FuzzFiles.h"

namespace {
// The test scene with a place for levels of one's own, started once: a game a run is a
// hundred times slower and reads the same scene.
GameApp& Game() {
  static GameApp* app = [] {
    Log::SetStderr(false);
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(std::ifstream(SLINGSHOT_TEST_SCENE));
    for (auto& root : scene["objects"]) {
      if (root["name"] == "LevelManager") root["components"].push_back({{"type", "MyLevels"}, {"Group", "Levels/MyLevels"}});
      if (root["name"] == "Levels") root["children"].push_back({{"name", "MyLevels"}});
    }
    AppOptions o;
    o.headless = true;
    o.contentDir = SLINGSHOT_CONTENT;
    o.scene = fuzz::Write("scene.json", scene.dump(1));
    o.dataDir = (fuzz::Scratch() / "data").string();
    // Never destroyed: at exit the statics it needs may already be gone.
    auto* game = new GameApp(o);
    std::string error;
    if (!game->Start(error) || !MyLevels::Instance()) __builtin_trap();
    return game;
  }();
  return *app;
}

// Every object under `object`, as a walk over its pieces meets them.
int Walk(const SceneObject& object) {
  int pieces = object.CompareTag("Pig") || object.CompareTag("Brick");
  for (size_t i = 0; i < object.ChildCount(); ++i) pieces += Walk(*object.Child(i));
  return pieces;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)Game();
  MyLevels& mine = *MyLevels::Instance();
  int errors = 0;
  const int sink = Log::AddSink([&errors](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
  // One name for every input: each replaces the last, as a file saved again does.
  const std::string file = fuzz::Write("fuzz-level.json", std::string_view(reinterpret_cast<const char*>(data), size));
  const int number = mine.AddFile(file);
  Log::RemoveSink(sink);
  if (number == 0) {
    if (errors == 0) __builtin_trap();
    return 0;
  }
  const SceneObject* level = mine.Find(number);
  if (!level || !level->GetComponent<Level>() || mine.NumberOf("fuzz-level") != number || mine.Count() != 1) __builtin_trap();
  (void)Walk(*level);
  (void)mine.Unfinished(number);
  return 0;
}
