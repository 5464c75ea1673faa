#include "GameApp.h"

#include <cstdio>
#include <filesystem>

#include "Analytics.h"
#include "ContentFolder.h"
#include "AudioMixer.h"
#include "AppServices.h"
#include "Animation.h"
#include "DataDirectory.h"
#include "GameClasses.h"
#include "GameController.h"
#include "HttpClient.h"
#include "Input.h"
#include "LevelManager.h"
#include "Log.h"
#include "Overlay.h"
#include "Physics2D.h"
#include "Physics2DClasses.h"
#include "Physics3D.h"
#include "Physics3DClasses.h"
#include "RenderClasses.h"
#include "Renderer2D.h"
#include "SandboxClasses.h"
#include "ServicesClasses.h"
#include "SettingsStore.h"
#include "SlingShot.h"
#include "Trace.h"
#include "Tween.h"
#include "UISystem.h"
#include "WindowDriver.h"

void RegisterAllClasses() {
  RegisterRenderClasses();
  RegisterUIClasses();
  RegisterAnimationClasses();
  RegisterPhysics2DClasses();
  RegisterPhysics3DClasses();
  RegisterGameClasses();
  RegisterSandboxClasses();
  RegisterServicesClasses();
}

bool ResolveContent(AppOptions& options, std::string& error) {
  if (options.contentDir.empty() || !std::filesystem::path(options.contentDir).is_absolute()) {
    const std::string found = ContentFolder::Find(ContentFolder::FromEnvironment(options.contentDir), error);
    if (found.empty()) return false;
    options.contentDir = found;
  }
  if (options.scene.empty()) options.scene = (std::filesystem::path(options.contentDir) / "scenes" / "game.json").string();
  return true;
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
  if (!ResolveContent(_options, error)) return fail(error);
  HostOptions hostOptions;
  hostOptions.seed = _options.seed;
  hostOptions.contentRoot = _options.contentDir;
  _host = std::make_unique<Host>(hostOptions);
  _host->SetOverlayEnabled(_options.overlay);

  // Order matters: input first, then the interface reading it; physics steps in fixed steps.
  _host->AddSystem<Input>();
  _host->AddSystem<UISystem>();
  _host->AddSystem<Physics2D>(_options.physicsThreads > 0 ? _options.physicsThreads : Physics2D::DefaultWorkers());
  _host->AddSystem<Physics3D>();
  _host->AddSystem<Tween>();
  std::string dataDir = DataDirectory::Resolve(_options.dataDir);
  std::string spool;
  if (DataDirectory::Ensure(dataDir)) {
    spool = (std::filesystem::path(dataDir) / "analytics.jsonl").string();
    _host->AddSystem<SettingsStore>((std::filesystem::path(dataDir) / "settings.db").string());
    _host->AddSystem<Analytics>(spool);
  } else {
    // The game still plays; progress lives in memory for this run.
    _host->AddSystem<SettingsStore>(":memory:");
    _host->AddSystem<Analytics>("");
  }
  AddServiceSystems(*_host, _options.config, spool, _options.headless);

  // Drawing comes last: it shows what the frame's updates left. Headless, the software
  // renderer only runs when a picture is wanted.
  _host->AddSystem<Overlay>();
  if (!_options.headless) {
    _window = std::make_unique<Window>();
    Window::Options wo;
    wo.Width = _options.windowWidth;
    wo.Height = _options.windowHeight;
    wo.Fullscreen = _options.fullscreen;
    wo.Icon = (std::filesystem::path(_options.contentDir) / "icons" / "slingshot.png").string();
    if (!_window->Open(wo, error)) return fail(error + "; run it with --headless");
    _host->AddSystem<Renderer2D>(_window.get());
    // Headless runs keep the sources' state on the clock alone; here they are heard too.
    _host->AddSystem<AudioMixer>();
  } else if (!_options.screenshot.empty() || _options.screenshotEvery > 0) {
    auto& renderer = _host->AddSystem<Renderer2D>();
    if (!renderer.Ready()) return fail("cannot draw headless screenshots");
  }
  if (_options.screenshotEvery > 0) {
    std::error_code ec;
    std::filesystem::create_directories(_options.screenshotDir, ec);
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

bool GameApp::BeforeFrame(uint64_t frame, bool lastFrame) {
  // A level asked for on the command line opens once the scene has had its first frame.
  if (frame == 2 && _options.level > 0 && !StartLevel(_options.level)) return false;
  if (_hasScript) {
    std::string error;
    switch (_script.Apply(frame, *Input::Find(), _hooks, error)) {
      case InputScript::Result::Error:
        Log::Error(error);
        return false;
      case InputScript::Result::Quit:
        _host->Quit();
        lastFrame = true;
        break;
      case InputScript::Result::Continue: break;
    }
  }
  if (Renderer2D* renderer = _host->GetSystem<Renderer2D>()) {
    if (_options.screenshotEvery > 0 && frame % _options.screenshotEvery == 0) {
      char name[32];
      std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(frame));
      renderer->CaptureNextFrame((std::filesystem::path(_options.screenshotDir) / name).string());
    }
    // A second capture of the same frame to another file is not possible, so the last
    // frame's own file wins over the series.
    if (lastFrame && !_options.screenshot.empty()) renderer->CaptureNextFrame(_options.screenshot);
  }
  return true;
}

bool GameApp::StepFrame() {
  if (!BeforeFrame(_host->GetClock().FrameCount() + 1, false)) return false;
  _host->RunFrame(_options.dt);
  return true;
}

int GameApp::RunHeadless() {
  _hooks = MakeHooks();
  uint64_t ran = 0;
  for (; ran < _options.frames && !_host->QuitRequested(); ++ran) {
    if (!BeforeFrame(_host->GetClock().FrameCount() + 1, ran + 1 == _options.frames)) return 1;
    _host->RunFrame(_options.dt);
  }
  // Headless frames run far faster than the network: the run ends once its requests have
  // ended (a connection takes at most the connect timeout), so that its log and trace say
  // how they ended.
  if (HttpClient* http = _host->GetSystem<HttpClient>()) {
    const size_t left = http->FinishInFlight(http->Limits().ConnectTimeoutMs / 1000.0);
    if (left) Log::Info("NET: " + std::to_string(left) + " request(s) still in flight at the end of the run");
  }
  PrintSummary(ran);
  return _errors == 0 ? 0 : 1;
}

int GameApp::RunWindowed() {
  _hooks = MakeHooks();
  const uint64_t limit = _options.framesGiven ? _options.frames : 0;
  struct Context {
    GameApp* app;
    uint64_t limit;
    bool failed;
  } ctx{this, limit, false};
  WindowDriver driver(*_host, *_window);
  const uint64_t ran = driver.Run(limit, [](void* c, uint64_t frame) {
    auto* x = static_cast<Context*>(c);
    if (!x->app->BeforeFrame(frame, x->limit != 0 && frame == x->limit)) {
      x->failed = true;
      x->app->_host->Quit();
    }
  }, &ctx);
  PrintSummary(ran);
  // As headless: a run that wrote error lines says so in its status.
  return ctx.failed || _errors > 0 ? 1 : 0;
}

void GameApp::PrintSummary(uint64_t ran) {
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
}
