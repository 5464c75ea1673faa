#include "GameApp.h"

#include <cstdio>
#include <filesystem>

#include "Analytics.h"
#include "Animation.h"
#include "DataDirectory.h"
#include "GameClasses.h"
#include "GameController.h"
#include "Input.h"
#include "LevelManager.h"
#include "Log.h"
#include "Physics2D.h"
#include "Physics2DClasses.h"
#include "Physics3D.h"
#include "Physics3DClasses.h"
#include "RenderClasses.h"
#include "SandboxClasses.h"
#include "SettingsStore.h"
#include "SlingShot.h"
#include "Trace.h"
#include "Tween.h"
#include "UISystem.h"

void RegisterAllClasses() {
  RegisterRenderClasses();
  RegisterUIClasses();
  RegisterAnimationClasses();
  RegisterPhysics2DClasses();
  RegisterPhysics3DClasses();
  RegisterGameClasses();
  RegisterSandboxClasses();
}

GameApp::GameApp(AppOptions options) : _options(std::move(options)) {
  _logSink = Log::AddSink([this](LogLevel level, std::string_view) { _errors += level == LogLevel::Error; });
}

GameApp::~GameApp() {
  // The trace ends with the run: tearing the scene down is not something the game did.
  Trace::Close();
  _host.reset();
  Log::RemoveSink(_logSink);
}

bool GameApp::Start(std::string& error) {
  RegisterAllClasses();
  auto fail = [&error](std::string why) {
    error = std::move(why);
    Log::Error(error);
    return false;
  };
  if (!_options.trace.empty() && !Trace::OpenFile(_options.trace)) {
    error = "cannot write the trace";
    return false;
  }
  HostOptions hostOptions;
  hostOptions.seed = _options.seed;
  _host = std::make_unique<Host>(hostOptions);
  _host->SetOverlayEnabled(_options.overlay);

  // Order matters: input first, then the interface reading it; physics steps in fixed steps.
  _host->AddSystem<Input>();
  _host->AddSystem<UISystem>();
  _host->AddSystem<Physics2D>();
  _host->AddSystem<Physics3D>();
  _host->AddSystem<Tween>();
  std::string dataDir = DataDirectory::Resolve(_options.dataDir);
  if (DataDirectory::Ensure(dataDir)) {
    _host->AddSystem<SettingsStore>((std::filesystem::path(dataDir) / "settings.db").string());
    _host->AddSystem<Analytics>((std::filesystem::path(dataDir) / "analytics.jsonl").string());
  } else {
    // The game still plays; progress lives in memory for this run.
    _host->AddSystem<SettingsStore>(":memory:");
    _host->AddSystem<Analytics>("");
  }

  if (!_options.input.empty()) {
    if (!_script.Load(_options.input, error)) return fail(error);
    _hasScript = true;
  }
  std::string scene = std::filesystem::absolute(_options.scene).string();
  if (!_host->LoadScene(scene)) {
    error = "cannot load the scene " + _options.scene;
    return false;
  }
  return true;
}

InputScript::Hooks GameApp::MakeHooks() {
  InputScript::Hooks hooks;
  hooks.elementCenter = [this](std::string_view path, Vec2& screen) {
    SceneObject* o = _host->Find(path);
    const UIElement* e = o ? o->GetComponent<UIElement>() : nullptr;
    if (!e) return false;
    screen = e->ScreenRect().Center();
    return true;
  };
  hooks.pullPoints = [](Vec2& bird, Vec2& wait) {
    SlingShot* slingshot = SlingShot::Instance();
    if (!slingshot || !slingshot->IsActiveAndEnabled() || slingshot->SlingshotState != SlingshotState::Idle) return false;
    SceneObject* b = slingshot->BirdToThrow.Get();
    SceneObject* w = slingshot->BirdWaitPosition.Get();
    if (!b || !w) return false;
    bird = b->Position().XY();
    wait = w->Position().XY();
    return true;
  };
  return hooks;
}

bool GameApp::StartLevel(int level) {
  GameController* controller = GameController::Instance();
  LevelManager* levels = LevelManager::Instance();
  if (!controller || !levels) {
    Log::Error("APP: --level needs a scene with a game controller and a level manager");
    return false;
  }
  controller->Play((level - 1) / LevelManager::EpisodeLevels + 1);
  levels->SelectLevel(level);
  if (!levels->GetCurrentLevel()) {
    Log::Error("APP: the scene has no level " + std::to_string(level));
    return false;
  }
  levels->PlayLevel();
  return true;
}

int GameApp::RunHeadless() {
  Input* input = Input::Find();
  InputScript::Hooks hooks = MakeHooks();
  uint64_t ran = 0;
  for (; ran < _options.frames && !_host->QuitRequested(); ++ran) {
    // A level asked for on the command line opens once the scene has had its first frame.
    if (ran == 1 && _options.level > 0 && !StartLevel(_options.level)) return 1;
    if (_hasScript) {
      std::string error;
      switch (_script.Apply(_host->GetClock().FrameCount() + 1, *input, hooks, error)) {
        case InputScript::Result::Error:
          Log::Error(error);
          return 1;
        case InputScript::Result::Quit: _host->Quit(); break;
        case InputScript::Result::Continue: break;
      }
    }
    _host->RunFrame(_options.dt);
  }
  size_t objects = 0, components = 0;
  std::function<void(const SceneObject&)> count = [&](const SceneObject& o) {
    ++objects;
    components += o.ComponentCount();
    for (size_t i = 0; i < o.ChildCount(); ++i) count(*o.Child(i));
  };
  for (const auto& root : _host->Roots()) count(*root);
  std::printf("slingshot: ran %llu frames (%.2f s of game time) of %s with seed %llu\n",
              static_cast<unsigned long long>(ran), _host->GetClock().Time(), _options.scene.c_str(),
              static_cast<unsigned long long>(_options.seed));
  std::printf("slingshot: %zu objects, %zu components, %zu routines running, %d error lines\n", objects, components,
              _host->Routines().Count(), _errors);
  std::printf("slingshot: scene digest %016llx\n", static_cast<unsigned long long>(SceneDigest(*_host)));
  return _errors == 0 ? 0 : 1;
}
