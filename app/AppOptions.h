#pragma once
// The command line of the slingshot program.
#include <cstdint>
#include <string>
#include <vector>

struct AppOptions {
  bool headless = false;
  uint64_t frames = 600;
  bool framesGiven = false;  // in a window, frames are only limited when asked
  double dt = 1.0 / 60.0;
  bool dtGiven = false;  // in a window, frames are only fixed in length when asked
  uint64_t seed = 1;
  std::string dataDir;  // empty: the default data folder
  std::string contentDir;  // empty: looked for (ContentFolder); after ResolveContent, absolute
  std::string scene;       // relative to the current folder; empty: the game, scenes/game.json of the content
  int level = 0;  // 0: start on the start screen
  std::string levelFile;  // a level file added to the player's own levels (and opened, without --level)
  std::string input;
  std::string trace;
  std::string config;  // the services configuration; empty: offline
  bool overlay = false;
  std::string screenshot;        // the last frame, as PNG
  std::string mixdown;           // headless: the run's sound, as WAV
  uint64_t screenshotEvery = 0;  // with screenshotDir: every Nth frame, as PNG
  std::string screenshotDir;
  std::string layout;  // every interface element on screen at the end, as JSON Lines
  bool fullscreen = false;
  int windowWidth = 1280;
  int windowHeight = 720;
  bool validateLevels = false;  // prove the scene's levels winnable, then stop
  bool demo = false;            // the built-in player plays levels headless, with screenshots
  bool settleLevels = false;    // leave every level alone for a minute: does it stand?
  bool writeThresholds = false;  // validate, then write each won level's star scores to its file
  bool progress = false;        // validate one level in this process, printing the proof's lines
  bool walkButtons = false;     // walk the scene's screens clicking every button, then stop
  std::string walkPictures;     // with walkButtons: a folder for a picture of each kind of screen
  int jobs = 0;                 // worker processes of the validation; 0: one per core
  int physicsThreads = 0;       // threads of the 2D world's step; 0: its default (cores - 1)
  std::vector<int> levels;      // the levels to validate or play; empty: all (the demo: 1 to 3)
  std::string replay;           // a saved replay to play (its level, seed and input)
  std::string exportGif;        // with replay: write its last throw as an animated GIF
  std::string verdict;          // with replay, headless: how the replayed run ended, as JSON
  int editLevel = 0;            // open the editor on one of the scene's levels, as a new level
  std::string editFile;         // open the editor on a level file
};

extern const char* const AppUsage;

// Fills `options` from the arguments. Returns -1 to go on, or the exit code to stop with
// (0 after --help, -h, --version or -V, 2 after a bad option, with the reason on stderr).
int ParseAppOptions(int argc, const char* const* argv, AppOptions& options);
