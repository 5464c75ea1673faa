#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>

#include "app/AppServices.h"
#include "app/ContentFolder.h"
#include "app/DataFolder.h"
#include "app/ProcessLevelProver.h"
#include "game/GameClasses.h"
#include "game/editor/LevelEditor.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MyLevels.h"
#include "game/flow/SettingsScreen.h"
#include "game/physics/SlingShot.h"
#include "platform/animation/Animation.h"
#include "platform/audio/AudioMixdown.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/input/ReplayRecorder.h"
#include "platform/net/HttpClient.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Physics2DClasses.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Physics3DClasses.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Screen.h"
#include "platform/render/WindowDriver.h"
#include "platform/storage/Analytics.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/SettingsStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIFocus.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"
#include "sandbox/SandboxClasses.h"
#include "services/ServicesClasses.h"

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
  // Once found, the folder is given: a second call (main, then Start) finds it again at once.
  const std::string found = ContentFolder::Find(ContentFolder::FromEnvironment(options.contentDir), error);
  if (found.empty()) return false;
  options.contentDir = found;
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
  if (!_options.replay.empty()) {
    Replay replay;
    if (!replay.Load(_options.replay, error)) {
      Log::Error(error);
      return false;
    }
    // The replay's level opens as --level opens it, in a run seeded as the recorded one.
    _options.level = replay.Level;
    _options.seed = replay.Seed;
    _options.windowWidth = replay.ScreenWidth;
    _options.windowHeight = replay.ScreenHeight;
    _replay = std::move(replay);
  }
  if (!_options.trace.empty() && !Trace::OpenFile(_options.trace)) {
    error = "cannot write the trace";
    return false;
  }
  if (!ResolveContent(_options, error)) {
    Log::Error(error);
    return false;
  }
  if (!BuildHost(error, false)) return false;
  // The level file opens as --level would open it, unless --level names another.
  if (_options.level == 0 && _levelFileNumber > 0) _options.level = _levelFileNumber;
  // A replay of one of the player's levels, played on that level's file (a server's copy):
  // its number among the player's levels is the recording player's, not this run's; the
  // digest still decides whether it is the same level.
  if (_replay && _levelFileNumber > 0 && MyLevels::IsMine(_replay->Level)) _options.level = _replay->Level = _levelFileNumber;
  if (!_options.input.empty()) {
    if (!_script.Load(_options.input, error)) {
      Log::Error(error);
      return false;
    }
    _hasScript = true;
  }
  return true;
}

bool GameApp::BuildHost(std::string& error, bool watching) {
  auto fail = [&error](std::string why) {
    error = std::move(why);
    Log::Error(error);
    return false;
  };
  _watching = watching;
  HostOptions hostOptions;
  hostOptions.seed = _options.seed;
  hostOptions.contentRoot = _options.contentDir;
  _host = std::make_unique<Host>(hostOptions);
  _host->SetOverlayEnabled(_options.overlay);
  // Headless pictures (screenshots, exports) have the size --window gives; a window sets its own.
  if (_options.headless) Screen::SetSize(_options.windowWidth, _options.windowHeight);

  // Order matters: input first, then the recording of what it took, then the interface
  // reading it; physics steps in fixed steps.
  _host->AddSystem<Input>();
  std::string refused;
  std::string dataDir = DataFolder::Choose(_options.dataDir, _options.contentDir, refused);
  if (!refused.empty()) return fail(refused);
  const bool haveData = !watching && DataDirectory::Ensure(dataDir);
  if (haveData) {
    RemoveLeftovers(dataDir);
    DataFolder::MoveOldLevels(dataDir);
  }
  auto& recorder = _host->AddSystem<ReplayRecorder>(haveData ? dataDir : std::string());
  // The editor saves the player's levels beside their progress; without a data folder it cannot.
  LevelEditor::SetLevelsFolder(haveData ? DataFolder::LevelsOf(dataDir) : std::string());
  if (_replay) recorder.SetPlayback(&*_replay, watching ? std::string("the last throw") : _options.replay);
  _host->AddSystem<UISystem>();
  _host->AddSystem<UIFocus>();
  _host->AddSystem<Physics2D>(_options.physicsThreads > 0 ? _options.physicsThreads : Physics2D::DefaultWorkers());
  _host->AddSystem<Physics3D>();
  _host->AddSystem<Tween>();
  std::string spool;
  if (haveData) {
    spool = (std::filesystem::path(dataDir) / "analytics.jsonl").string();
    _host->AddSystem<SettingsStore>((std::filesystem::path(dataDir) / "settings.db").string());
    _host->AddSystem<Analytics>(spool);
  } else {
    // The game still plays; progress lives in memory for this run (and a watched replay
    // never touches the player's).
    _host->AddSystem<SettingsStore>(":memory:");
    _host->AddSystem<Analytics>("");
  }
  AddServiceSystems(*_host, watching ? std::string() : _options.config, spool, haveData ? dataDir : std::string(),
                    _options.headless);
#ifndef __EMSCRIPTEN__
  // The editor's proofs: this program again, on the same content and scene, its 2D world on
  // one thread so the game's own keeps the other cores.
  if (!watching) {
    ProcessLevelProver::Settings prover;
    prover.Args = {"--content", _options.contentDir, "--scene", std::filesystem::absolute(_options.scene).string(),
                   "--physics-threads", "1"};
    _host->AddSystem<ProcessLevelProver>(std::move(prover));
  }
#endif

  // Drawing comes last: it shows what the frame's updates left. Headless, the software
  // renderer only runs when a picture is wanted.
  _host->AddSystem<Overlay>();
  if (!_options.headless) {
    if (!_window) {
      _window = std::make_unique<Window>();
      Window::Options wo;
      wo.Width = _options.windowWidth;
      wo.Height = _options.windowHeight;
      wo.Fullscreen = _options.fullscreen;
      wo.Icon = (std::filesystem::path(_options.contentDir) / "icons" / "slingshot.png").string();
      if (!_window->Open(wo, error)) return fail(error + "; run it with --headless");
    }
    // A new host (a replay shown in place, the game brought back) starts on the default screen.
    _window->SyncScreenSize();
    _host->AddSystem<Renderer2D>(_window.get());
    // Headless runs keep the sources' state on the clock alone; here they are heard too.
    _host->AddSystem<AudioMixer>();
  } else if (!_options.mixdown.empty()) {
    // Heard by nobody, but mixed as the window's device would and kept.
    _host->AddSystem<AudioMixdown>(_options.mixdown);
  }
  // The layout's texts are measured in the font they are drawn in.
  if (_options.headless && (!_options.screenshot.empty() || _options.screenshotEvery > 0 ||
                            !_options.exportGif.empty() || !_options.layout.empty())) {
    auto& renderer = _host->AddSystem<Renderer2D>();
    if (!renderer.Ready()) return fail("cannot draw headless screenshots");
  }
  if (_options.screenshotEvery > 0) {
    std::error_code ec;
    std::filesystem::create_directories(_options.screenshotDir, ec);
  }

  SettingsScreen::SetScripted(!_options.input.empty() || _replay);
  std::string scene = std::filesystem::absolute(_options.scene).string();
  if (!_host->LoadScene(scene)) {
    error = "cannot load the scene " + _options.scene;
    return false;
  }
  LoadMyLevels(dataDir);
  return true;
}

void GameApp::RemoveLeftovers(const std::string& dataDir) {
  // Half-written files of saves that a killed game never finished: never read, never removed.
  // The data folder's own are the analytics upload's records.
  for (const char* folder : {".", DataFolder::OldLevelsName, DataFolder::LevelsName, "replays"})
    TextFile::RemoveStaleTemporaries((std::filesystem::path(dataDir) / folder).string());
#ifndef __EMSCRIPTEN__
  ProcessLevelProver::RemoveLeftovers();
#endif
}

void GameApp::LoadMyLevels(const std::string& dataDir) {
  _levelFileNumber = 0;
  MyLevels* mine = MyLevels::Instance();
  if (!mine) {
    if (!_options.levelFile.empty())
      Log::Error("APP: --level-file " + _options.levelFile + ": the scene " + _options.scene +
                 " has no place for levels of your own");
    return;
  }
  // Read even for a replay watched in place: a replay of one of them needs it there.
  if (!dataDir.empty()) mine->LoadFolder(DataFolder::LevelsOf(dataDir));
  if (!_options.levelFile.empty()) _levelFileNumber = mine->AddFile(_options.levelFile);
}

InputScript::Hooks GameApp::ScriptHooks() {
  InputScript::Hooks hooks;
  hooks.elementCenter = [this](std::string_view path, Vec2& screen) {
    SceneObject* o = _host->Find(path);
    const UIElement* e = o ? o->GetComponent<UIElement>() : nullptr;
    if (!e) return false;
    screen = e->ScreenRect().Center();
    return true;
  };
  hooks.elementText = [this](std::string_view path, std::string& value) {
    SceneObject* o = _host->Find(path);
    const Text* text = o && o->ActiveInHierarchy() ? o->GetComponent<Text>() : nullptr;
    if (!text) return false;
    value = text->Value;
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
  if (MyLevels::IsMine(level)) {
    // A level of the player's own: no map to pass through on the way (the scene may have none).
    return controller->PlayLevel(level);
  }
  // One line for one mistake: a level the scene does not have is refused before anything
  // else tries it (the map of its episode, the level's selection).
  if (level > levels->GetNumberOfLevels()) {
    Log::Error("APP: --level " + std::to_string(level) + ": the scene has levels 1 to " +
               std::to_string(levels->GetNumberOfLevels()));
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

bool GameApp::StartEditor() {
  LevelEditor* editor = LevelEditor::Instance();
  if (!editor) {
    Log::Error("APP: --edit needs a scene with a level editor");
    return false;
  }
  if (_options.editLevel > 0) editor->OpenSceneLevel(_options.editLevel);
  else editor->OpenFile(_options.editFile);
  return true;
}

bool GameApp::BeforeFrame(uint64_t frame, bool lastFrame) {
  // A level asked for on the command line opens once the scene has had its first frame.
  const uint64_t own = _host->GetClock().FrameCount() + 1;  // the frame in this host
  if (own == 2 && _options.level > 0 && !StartLevel(_options.level)) return false;
  if (own == 2 && (_options.editLevel > 0 || !_options.editFile.empty()) && !StartEditor()) return false;
  if (_replay && own >= 2) {
    const ReplayRecorder* recorder = ReplayRecorder::Find();
    if (recorder && recorder->Refused()) return false;
    if (own - 2 < _replay->Frames.size()) Input::Find()->QueueFrame(_replay->Frames[own - 2].Input);
  }
  if (_hasScript) {
    std::string error;
    const uint64_t waited = _script.Delay();
    const InputScript::Result result = _script.Apply(frame, *Input::Find(), _hooks, error);
    // A headless run waiting for something outside the frame (a proof's worker) gives the
    // machine back instead of spinning through empty frames; a window keeps its own pace.
    if (_script.Delay() > waited && _options.headless) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    switch (result) {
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
  // Frames a replay runs through without drawing have no picture to keep.
  if (Renderer2D* renderer = _host->GetSystem<Renderer2D>(); renderer && !renderer->Paused()) {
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

uint64_t GameApp::NextFrame() const { return _frameBase + _host->GetClock().FrameCount() + 1; }

double GameApp::FrameSeconds(uint64_t frame) const {
  if (!_replay) return _options.dt;
  if (frame < 2) return _replay->FirstFrameSeconds;
  return frame - 2 < _replay->Frames.size() ? _replay->Frames[frame - 2].Seconds : _options.dt;
}

bool GameApp::StepFrame() {
  const uint64_t own = _host->GetClock().FrameCount() + 1;
  if (!BeforeFrame(NextFrame(), false)) return false;
  _host->RunFrame(FrameSeconds(own));
  return true;
}

bool GameApp::RunReplayFrames(const std::function<bool(uint64_t frame)>& after) {
  _hooks = ScriptHooks();
  for (uint64_t frame = 1; frame <= PlaybackFrames(); ++frame) {
    if (!StepFrame()) return false;
    if (after && !after(frame)) return false;
  }
  return _errors == 0;
}

int GameApp::RunHeadless() {
  _hooks = ScriptHooks();
  // A replay runs as long as it was recorded, whatever --frames says.
  const uint64_t frames = _replay ? PlaybackFrames() : _options.frames;
  uint64_t ran = 0;
  for (; ran < frames && !_host->QuitRequested(); ++ran) {
    const uint64_t own = _host->GetClock().FrameCount() + 1;
    if (!BeforeFrame(NextFrame(), ran + 1 == frames)) {
      WriteVerdict();
      return 1;
    }
    _host->RunFrame(FrameSeconds(own));
    if (ReplayRecorder* recorder = _host->GetSystem<ReplayRecorder>(); recorder && recorder->TakeShowRequest())
      if (!ShowReplayInPlace()) break;
  }
  // Headless frames run far faster than the network: the run ends once its requests have
  // ended (a connection takes at most the connect timeout), so that its log and trace say
  // how they ended.
  if (HttpClient* http = _host->GetSystem<HttpClient>()) {
    const size_t left = http->FinishInFlight(http->Limits().ConnectTimeoutMs / 1000.0);
    if (left) Log::Info("NET: " + std::to_string(left) + " request(s) still in flight at the end of the run");
  }
  if (!_options.layout.empty() && !WriteLayout()) return 1;
  if (!WriteVerdict()) return 1;
  PrintSummary(ran);
  return _errors == 0 ? 0 : 1;
}

bool GameApp::WriteVerdict() {
  if (_options.verdict.empty() || !_replay) return true;
  ReplayRecorder* recorder = _host->GetSystem<ReplayRecorder>();
  // What the run itself recorded: the replay's own claims are for the verifier to compare.
  const Replay* played = recorder && !recorder->Refused() ? recorder->Last() : nullptr;
  nlohmann::json v;
  v["result"] = recorder && recorder->Refused() ? "refused" : !played || !played->Ended ? "left" : played->Won ? "won" : "lost";
  v["level"] = played ? played->Level : _replay->Level;
  v["digest"] = Replay::DigestText(played ? played->Digest : 0);
  v["score"] = played ? played->Score : 0;
  v["stars"] = played ? played->Stars : 0;
  v["version"] = Replay::GameVersion();
  std::string why;
  if (TextFile::Write(_options.verdict, v.dump() + "\n", why)) return true;
  Log::Error("REPLAY: [" + _options.verdict + "] the verdict " + why);
  return false;
}

namespace {
// Keys while a replay shows in the window: S slows it to a quarter (a frame every fourth
// display frame, so the run itself does not change), Escape ends it.
constexpr int SlowMotionFactor = 4;
// Game time shown before the last throw's release: the pull and the aim.
constexpr double LeadSeconds = 1.5;
}  // namespace

double GameApp::WatchFrameTime(void* watch, double) {
  auto* x = static_cast<Watch*>(watch);
  const Window& window = *x->app->_window;
  if (window.KeyPressed('s')) x->slow = !x->slow;
  if (window.KeyPressed('\x1b')) {
    x->driver->Stop();
    return -1.0;
  }
  if (x->slow && ++x->tick % SlowMotionFactor != 0) return -1.0;
  return x->app->FrameSeconds(x->app->_host->GetClock().FrameCount() + 1);
}

int GameApp::RunWindowed() {
  _hooks = ScriptHooks();
#ifdef __EMSCRIPTEN__
  return RunInBrowser();
#else
  uint64_t limit = _options.framesGiven ? _options.frames : 0;
  const double fixedSeconds = _options.dtGiven ? _options.dt : 0;
  struct Context {
    GameApp* app;
    WindowDriver* driver;
    uint64_t limit;
    bool failed;
    bool show;
    Watch watch;
  } ctx{this, nullptr, limit, false, false, {this, nullptr, false, 0}};
  uint64_t ran = 0;
  if (_replay) {
    // A saved replay: run ahead to its last throw without drawing, then show the rest.
    Renderer2D* renderer = _host->GetSystem<Renderer2D>();
    const uint64_t showFrom = 2 + _replay->ShowFrom(LeadSeconds);
    if (renderer) renderer->SetPaused(true);
    while (_host->GetClock().FrameCount() + 1 < showFrom && StepFrame()) ++ran;
    if (renderer) renderer->SetPaused(false);
    limit = PlaybackFrames() > ran ? PlaybackFrames() - ran : 0;
    ctx.limit = 0;
  }
  for (;;) {
    WindowDriver driver(*_host, *_window);
    ctx.driver = &driver;
    if (_replay) {
      driver.SetFeedInput(false);
      ctx.watch.driver = &driver;
      driver.SetFrameTime(WatchFrameTime, &ctx.watch);
    }
    WindowDriver::Hooks hooks;
    hooks.context = &ctx;
    hooks.beforeFrame = [](void* c, uint64_t) {
      auto* x = static_cast<Context*>(c);
      GameApp& app = *x->app;
      const uint64_t frame = app.NextFrame();
      if (!app.BeforeFrame(frame, x->limit != 0 && frame == x->limit)) {
        x->failed = true;
        app._host->Quit();
      }
      if (ReplayRecorder* recorder = app._host->GetSystem<ReplayRecorder>(); recorder && recorder->TakeShowRequest()) {
        x->show = true;
        x->driver->Stop();
      }
    };
    driver.Run(limit, _replay ? 0 : fixedSeconds, hooks);
    ran += driver.Ran();
    if (!ctx.show || ctx.failed) break;
    ctx.show = false;
    if (!ShowReplayInPlace()) break;
  }
  // The counts and the digest are for tools and tests, which run headless: a player closing
  // the window gets no figures. A run that wrote error lines still says so in its status.
  return ctx.failed || _errors > 0 ? 1 : 0;
#endif
}

#ifdef __EMSCRIPTEN__
// In a browser the page owns the loop and Run does not return: the drivers are members, not
// locals, and each run's end comes through afterRun. REPLAY ends the game's loop; the watched
// replay's loop is set in its place, and the game's again after it.
int GameApp::RunInBrowser() {
  _windowLimit = _options.framesGiven ? _options.frames : 0;
  return RunGameInBrowser();
}

int GameApp::RunGameInBrowser() {
  _previousDriver = std::move(_driver);
  _driver = std::make_unique<WindowDriver>(*_host, *_window);
  WindowDriver::Hooks hooks;
  hooks.context = this;
  hooks.beforeFrame = [](void* c, uint64_t) {
    auto* app = static_cast<GameApp*>(c);
    const uint64_t frame = app->NextFrame();
    if (!app->BeforeFrame(frame, app->_windowLimit != 0 && frame == app->_windowLimit)) {
      app->_windowFailed = true;
      app->_host->Quit();
    }
    if (ReplayRecorder* recorder = app->_host->GetSystem<ReplayRecorder>(); recorder && recorder->TakeShowRequest()) {
      app->_showPending = true;
      app->_driver->Stop();
    }
  };
  hooks.afterRun = [](void* c, uint64_t ran) {
    auto* app = static_cast<GameApp*>(c);
    app->_browserRan += ran;
    if (std::exchange(app->_showPending, false) && !app->_windowFailed) {
      uint64_t left = 0;
      if (!app->StartShowing(left)) return app->RunGameInBrowser();
      if (left > 0) return app->RunWatchInBrowser(left);
      if (app->StopShowing(false)) return app->RunGameInBrowser();
    }
    app->PrintSummary(app->_browserRan);
    return app->_windowFailed || app->_errors > 0 ? 1 : 0;
  };
  return _driver->Run(_windowLimit, _options.dtGiven ? _options.dt : 0, hooks);
}

int GameApp::RunWatchInBrowser(uint64_t left) {
  _previousDriver = std::move(_driver);
  _driver = std::make_unique<WindowDriver>(*_host, *_window);
  _watch = Watch{this, _driver.get(), false, 0};
  _driver->SetFeedInput(false);
  _driver->SetFrameTime(WatchFrameTime, &_watch);
  WindowDriver::Hooks hooks;
  hooks.context = &_watch;
  hooks.beforeFrame = WatchBeforeFrame;
  // As in the window, the summary counts the game's frames, not the replay's.
  hooks.afterRun = [](void* c, uint64_t) {
    GameApp* app = static_cast<Watch*>(c)->app;
    if (app->StopShowing(app->_host->QuitRequested())) return app->RunGameInBrowser();
    app->PrintSummary(app->_browserRan);
    return app->_windowFailed || app->_errors > 0 ? 1 : 0;
  };
  return _driver->Run(left, 0, hooks);
}
#endif

bool GameApp::ShowReplayInPlace() {
  uint64_t left = 0;
  if (!StartShowing(left)) return true;
  bool closed = false;
  if (left > 0) {
    WindowDriver driver(*_host, *_window);
    Watch watch{this, &driver, false, 0};
    driver.SetFeedInput(false);
    driver.SetFrameTime(WatchFrameTime, &watch);
    WindowDriver::Hooks hooks;
    hooks.context = &watch;
    hooks.beforeFrame = WatchBeforeFrame;
    driver.Run(left, 0, hooks);
    closed = _host->QuitRequested();
  }
  return StopShowing(closed);
}

void GameApp::WatchBeforeFrame(void* watch, uint64_t) {
  auto* x = static_cast<Watch*>(watch);
  x->app->BeforeFrame(x->app->NextFrame(), false);
}

bool GameApp::StartShowing(uint64_t& left) {
  left = 0;
  ReplayRecorder* recorder = _host->GetSystem<ReplayRecorder>();
  if (!recorder || !recorder->Last()) return false;
  Shown shown{*recorder->Last(), _options, {}, _hasScript};
  if (const GameController* controller = GameController::Instance()) shown.result = controller->LastResult();
  shown.result.Won = shown.replay.Won;
  const Replay& replay = shown.replay;
  // The script waits while the replay is shown: its next frame is the restored game's first.
  _frameBase += _host->GetClock().FrameCount();
  std::string error;

  // The watched run: a fresh host on the replay's level and seed, its input the recording's.
  _host.reset();
  _options.level = replay.Level;
  _options.seed = replay.Seed;
  _options.windowWidth = replay.ScreenWidth;
  _options.windowHeight = replay.ScreenHeight;
  _options.screenshot.clear();
  _options.screenshotEvery = 0;
  _replay = replay;
  _hasScript = false;
  _shown = std::move(shown);
  if (BuildHost(error, true)) {
    Log::Info("REPLAY: showing the last throw of level " + std::to_string(replay.Level));
    Renderer2D* renderer = _host->GetSystem<Renderer2D>();
    const uint64_t showFrom = 2 + replay.ShowFrom(LeadSeconds);
    if (renderer) renderer->SetPaused(true);
    bool ok = true;
    while (ok && _host->GetClock().FrameCount() + 1 < showFrom) ok = StepFrame();
    if (renderer) renderer->SetPaused(false);
    if (_window && ok) {
      left = PlaybackFrames() - _host->GetClock().FrameCount();
    } else {
      while (ok && _host->GetClock().FrameCount() < PlaybackFrames()) ok = StepFrame();
    }
  }
  return true;
}

bool GameApp::StopShowing(bool closed) {
  // Back to the game, on the level's result screen, with the replay still there to save.
  Shown shown = std::move(*_shown);
  _shown.reset();
  std::string error;
  _host.reset();
  _options = shown.saved;
  _replay.reset();
  _hasScript = shown.script;
  _options.level = 0;
  if (!BuildHost(error, false)) return false;
  _hooks = ScriptHooks();
  if (!StepFrame()) return false;
  shown.result.Level = shown.replay.Level;
  if (GameController* controller = GameController::Instance()) controller->ShowResult(shown.result);
  if (ReplayRecorder* again = _host->GetSystem<ReplayRecorder>()) again->SetLast(shown.replay);
  return !closed;
}

bool GameApp::WriteLayout() {
  std::FILE* f = std::fopen(_options.layout.c_str(), "wb");
  const std::string lines = PlacedElementsJson();
  const bool ok = f && std::fwrite(lines.data(), 1, lines.size(), f) == lines.size();
  if (f) std::fclose(f);
  if (!ok) std::fprintf(stderr, "slingshot: cannot write the layout to '%s'\n", _options.layout.c_str());
  return ok;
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
