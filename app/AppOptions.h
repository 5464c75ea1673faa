#pragma once
// The command line of the slingshot program. One table (AppOptionTable) lists every option:
// --help is printed from it, the parser reads by it, and the docs test checks it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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
  int players = -1;             // people who play each level after the search; -1: 10 with writeThresholds, else 0
  uint64_t playerSeeds = 0;     // the first seed of the people's plays; 0: PlayerSample's own (7001)
  bool strict = false;          // validation fails also on a level whose stars or difficulty fail their checks
  std::string results;          // the validation's figures of every level, as JSON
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

// One option of the command line.
struct AppOption {
  // Why a value was refused: what it should be, and which of the option's values it was.
  struct Refusal {
    const char* Need = nullptr;  // null: taken
    int Value = 0;
  };
  using Reader = Refusal (*)(AppOptions& options, const char* const* values);

  std::string_view Long;   // "--frames"
  std::string_view Short;  // "-h", or empty
  std::string_view Value;  // as --help names it ("N", "N DIR"); empty for a switch
  int Values;              // how many arguments it takes: 0, 1 or 2
  std::string_view Wants;  // what is missing when they are not given ("a whole number")
  std::string_view Help;   // its lines in --help, '\n' between them
  Reader Read;
};

std::span<const AppOption> AppOptionTable();

// The text of --help.
const std::string& AppUsage();
// The text of --version: the version, the copyright and the licence, as GNU programs say them.
std::string AppVersion();

// The exit status of a bad command line.
inline constexpr int BadCommandLine = 2;

// Fills `options` from the arguments, as GNU programs read theirs: `--name=value` or
// `--name value`, a unique abbreviation of a long name, and `--` ending the options. Returns
// -1 to go on, or the exit code to stop with: 0 after --help, -h, --version or -V (printed
// on stdout), BadCommandLine after a bad one, with one line saying why and one pointing to
// --help on stderr.
int ParseAppOptions(int argc, const char* const* argv, AppOptions& options);
