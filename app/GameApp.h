#pragma once
// The program around the game: builds the host with every facility the game uses, loads the
// scene, and runs it in a window or headless with an optional input script, trace and
// screenshots.
#include <memory>
#include <string>

#include "AppOptions.h"
#include "Host.h"
#include "InputScript.h"
#include "Window.h"

// Makes every component class known to content.
void RegisterAllClasses();

// Finds the content folder (ContentFolder) unless `options` names an absolute one already,
// and gives an unset scene its default, the game. False with one error line in `error`.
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
  // Runs in the window opened by Start, until it is closed or --frames ran out; the exit
  // code as RunHeadless's.
  int RunWindowed();

  // One headless frame as RunHeadless runs it (the --level start, screenshots, then the
  // frame); for drivers that decide each frame's input themselves. False to stop.
  bool StepFrame();

  Host& GetHost() { return *_host; }
  const AppOptions& Options() const { return _options; }
  int ErrorLines() const { return _errors; }

 private:
  InputScript::Hooks MakeHooks();
  // Opens a level as if it had been selected on its map and confirmed.
  bool StartLevel(int level);
  // Scripted input and screenshots due at the start of `frame`; false to stop the run.
  bool BeforeFrame(uint64_t frame, bool lastFrame);
  void PrintSummary(uint64_t ran);

  AppOptions _options;
  std::unique_ptr<Host> _host;
  std::unique_ptr<Window> _window;  // destroyed after the host, whose renderer draws into it
  InputScript _script;
  InputScript::Hooks _hooks;
  bool _hasScript = false;
  int _errors = 0;
  int _logSink = 0;
};
