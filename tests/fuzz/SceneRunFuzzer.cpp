// A whole scene as the program gets it: the input is a scene file and the parts it includes
// ("part1.json", "part2.json", ... after each line "--"), loaded from a content folder of
// their own into a host with the program's systems, made the scene, and run for a few
// frames. Any bytes give one error line or a scene that runs; never a crash, a hang, nor
// all the memory (a number from content that sizes a thing has a limit).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppServices.h"
#include "app/GameApp.h"
#include "platform/core/Host.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RunStatic.h"
#include "platform/input/Input.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/storage/Analytics.h"
#include "platform/storage/SettingsStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UISystem.h"
#include "tests/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Log::SetStderr(false), RegisterAllClasses(), true);
  (void)ready;
  namespace fs = std::filesystem;
  const fs::path root = fuzz::Scratch() / "content";
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root, ec);
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string scene;
  for (int part = 0; part < 8; ++part) {
    const size_t cut = rest.find("\n--\n");
    const std::string_view text = rest.substr(0, cut);
    const std::string name = part == 0 ? "scene.json" : "part" + std::to_string(part) + ".json";
    const std::string path = fuzz::Write("content/" + name, text);
    if (part == 0) scene = path;
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 4);
  }
  // One host for the process, with the systems of a headless run in the program's order and
  // no services configured; every run starts from an empty scene and fresh class-wide values,
  // as a new run of the program does. (A host a run made the fuzzer ten times slower.)
  static Host& host = [&]() -> Host& {
    HostOptions options;
    options.contentRoot = root.string();
    // Never destroyed: at exit the handle table it needs may already be gone.
    Host& h = *new Host(options);
    h.AddSystem<Input>();
    h.AddSystem<UISystem>();
    h.AddSystem<Physics2D>();
    h.AddSystem<Physics3D>();
    h.AddSystem<Tween>();
    h.AddSystem<SettingsStore>(":memory:");
    h.AddSystem<Analytics>("");
    AddServiceSystems(h, "", "", "", true);
    return h;
  }();
  while (!host.Roots().empty()) host.Destroy(host.Roots().back().get());
  host.UnloadScene();
  RunStaticBase::ResetAll();
  Random::Seed(1);
  if (!host.LoadScene(scene)) return 0;
  for (int frame = 0; frame < 5; ++frame) host.RunFrame(1.0 / 60);
  return 0;
}
