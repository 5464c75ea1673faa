#pragma once
// The program around the game: builds the host with every facility the game uses, loads the
// scene, and runs it in a window or headless with an optional input script, trace and
// screenshots.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/InputScript.h"
#include "game/flow/GameController.h"
#include "platform/core/Host.h"
#include "platform/input/Replay.h"
#include "platform/render/Window.h"
#include "platform/render/WindowDriver.h"

// Makes every component class known to content.
void RegisterAllClasses();

// Finds the content folder (ContentFolder; `options.contentDir` is --content) and makes it
// absolute, and gives an unset scene its default, the game. False with one error line in
// `error`.
bool ResolveContent(AppOptions& options, std::string& error);

class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();

  // Sets up the host, the data folder, the trace, the script and the scene. On failure
  // `error` holds the reason (already written to the log).
  bool Start(std::string& error);
  // Runs the frames; returns the process exit code (0, or 1 after an error line).
  int RunHeadless();
  // Runs in the window opened by Start, until it is closed or --frames ran out; with --dt
  // each frame is that long in game time. In a browser this does not return (see WindowDriver).
  // The exit code as RunHeadless's.
  int RunWindowed();

  // One headless frame as RunHeadless runs it (the --level start, screenshots, then the
  // frame); for drivers that decide each frame's input themselves. False to stop.
  bool StepFrame();

  Host& GetHost() { return *_host; }
  const AppOptions& Options() const { return _options; }
  int ErrorLines() const { return _errors; }
  // The replay this run plays (--replay), or null.
  const Replay* Playing() const { return _replay ? &*_replay : nullptr; }
  // Frames a replay run takes: the one before the level, then the level's own.
  uint64_t PlaybackFrames() const { return _replay ? 1 + _replay->Frames.size() : 0; }
  // Plays a replay from `options` (its own frames and times, no window) to its end,
  // calling `after` after each frame with the frame's number. False on an error line.
  bool RunReplayFrames(const std::function<bool(uint64_t frame)>& after);
  // How a script finds what it acts on (an element's centre, the waiting bird); the
  // ScriptedPlayer finds them the same way.
  InputScript::Hooks ScriptHooks();

 private:
  // The host with every facility, and the scene; `watching`: a replay shown inside the game,
  // which keeps no progress and talks to no service.
  bool BuildHost(std::string& error, bool watching);
  // What a game killed in the middle of a save or a proof left behind in the data folder and
  // the system's temporary folder.
  static void RemoveLeftovers(const std::string& dataDir);
  // The player's own levels: the data folder's levels/, then --level-file.
  void LoadMyLevels(const std::string& dataDir);
  // The frame time of a frame: a replay's own, else --dt.
  double FrameSeconds(uint64_t frame) const;
  // The last throw shown again in a run of its own (the REPLAY button), then the game
  // brought back to the level's result screen. False when the window was closed meanwhile.
  bool ShowReplayInPlace();
  // Its two halves, for a loop that cannot wait in between (the browser's): the watched host
  // built and run ahead undrawn to the last throw, with `left` frames to show in the window
  // (false: no replay to show, nothing changed); then the game's host back on the result
  // screen (false when it cannot be, or `closed`).
  bool StartShowing(uint64_t& left);
  bool StopShowing(bool closed);
  static void WatchBeforeFrame(void* watch, uint64_t frame);
#ifdef __EMSCRIPTEN__
  int RunInBrowser();
  // The game's loop, and the watched replay's, each set as the browser's loop in turn.
  int RunGameInBrowser();
  int RunWatchInBrowser(uint64_t left);
#endif
  // A replay shown in the window: its frames run with the recorded times, S slows it down,
  // Escape stops it (WindowDriver's frame time callback).
  struct Watch {
    GameApp* app;
    WindowDriver* driver;
    bool slow;
    int tick;
  };
  static double WatchFrameTime(void* watch, double realSeconds);
  // Frames of the script and of screenshots count on across the runs of ShowReplayInPlace.
  uint64_t NextFrame() const;
  // Opens a level as if it had been selected on its map and confirmed.
  // --edit: the editor opens on the level or file asked for.
  bool StartEditor();
  bool StartLevel(int level);
  // Scripted input and screenshots due at the start of `frame`; false to stop the run.
  bool BeforeFrame(uint64_t frame, bool lastFrame);
  // Writes --layout's file; false (said on stderr) when it cannot be written.
  bool WriteLayout();
  // --verdict: how the replayed run ended, as this run saw it. False when it cannot be written.
  bool WriteVerdict();
  void PrintSummary(uint64_t ran);

  AppOptions _options;
  std::unique_ptr<Host> _host;
  std::unique_ptr<Window> _window;  // destroyed after the host, whose renderer draws into it
  InputScript _script;
  InputScript::Hooks _hooks;
  std::unique_ptr<WindowDriver> _driver;
  // The driver whose loop the current one replaced: its last callback may still be on the
  // stack when the switch is made.
  std::unique_ptr<WindowDriver> _previousDriver;
  Watch _watch{this, nullptr, false, 0};
  uint64_t _browserRan = 0;
  bool _showPending = false;
  // What StartShowing keeps for StopShowing.
  struct Shown {
    Replay replay;
    AppOptions saved;
    GameController::Result result;
    bool script = false;
  };
  std::optional<Shown> _shown;
  uint64_t _windowLimit = 0;
  bool _windowFailed = false;
  bool _hasScript = false;
  std::optional<Replay> _replay;
  uint64_t _frameBase = 0;
  bool _watching = false;
  int _errors = 0;
  int _logSink = 0;
  int _levelFileNumber = 0;  // the number --level-file's level got; 0 without one
};
