#pragma once
// The program around the game: builds the host with every facility the game uses, loads the
// scene, and runs it headless with an optional input script and trace.
#include <memory>
#include <string>

#include "AppOptions.h"
#include "Host.h"
#include "InputScript.h"

// Makes every component class known to content.
void RegisterAllClasses();

class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();

  // Sets up the host, the data folder, the trace, the script and the scene. On failure
  // `error` holds the reason (already written to the log).
  bool Start(std::string& error);
  // Runs the frames; returns the process exit code (0, or 1 after an error line).
  int RunHeadless();

  Host& GetHost() { return *_host; }
  int ErrorLines() const { return _errors; }

 private:
  InputScript::Hooks MakeHooks();
  // Opens a level as if it had been selected on its map and confirmed.
  bool StartLevel(int level);

  AppOptions _options;
  std::unique_ptr<Host> _host;
  InputScript _script;
  bool _hasScript = false;
  int _errors = 0;
  int _logSink = 0;
};
