// Scene and level files: any bytes give either a staged scene or one error line, never a
// crash, a leak or a half-built scene; read as a level of the player's own (one object entry
// under an object of the scene), either a staged object or one error line, whose digest is the
// one its text gives.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "platform/core/Host.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"

namespace {
Host& FuzzHost() {
  // One host for the whole run: loading stages objects without adding them to the scene.
  static std::unique_ptr<Host> host = [] {
    Log::SetStderr(false);
    RegisterAllClasses();
    return std::make_unique<Host>(HostOptions{});
  }();
  return *host;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host& host = FuzzHost();
  Host::StagedScene staged;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  bool ok = SceneLoader::LoadText(host, text, "fuzz.json", staged, error);
  // The contract: failure always names what went wrong.
  if (!ok && error.empty()) __builtin_trap();

  // The parent goes with each input: nothing of the scene may outlive the run's statics.
  SceneObject* group = host.CreateObject("MyLevels");
  std::unique_ptr<SceneObject> level;
  error.clear();
  ok = SceneLoader::LoadObjectText(host, text, "fuzz-level.json", *group, level, error);
  if (ok != (level != nullptr) || (!ok && error.empty()) || group->ChildCount() != 0) __builtin_trap();
  // A digest worked out later from the file's text (an included level's) is the one its
  // loading gives; text that is no JSON has none.
  const uint64_t later = SceneLoader::TextDigest(text);
  if (ok && level->ContentDigest() != later) __builtin_trap();
  level.reset();
  host.Destroy(group);
  return 0;
}
