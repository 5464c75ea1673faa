#include "app/AppOptions.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "app/PlayerSample.h"

namespace {
using Refusal = AppOption::Refusal;

bool WholeNumber(std::string_view text, uint64_t max, uint64_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out <= max;
}
// "1,5,26-28": levels from 1, ranges ascending.
bool LevelList(std::string_view text, std::vector<int>& out) {
  out.clear();
  while (!text.empty()) {
    const size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    const size_t dash = item.find('-');
    uint64_t first = 0, last = 0;
    if (!WholeNumber(item.substr(0, dash), 1000000, first) || first == 0) return false;
    last = first;
    if (dash != std::string_view::npos && (!WholeNumber(item.substr(dash + 1), 1000000, last) || last < first)) return false;
    for (uint64_t n = first; n <= last; ++n) out.push_back(static_cast<int>(n));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) return false;
  }
  return !out.empty();
}

constexpr Refusal Taken{};

// A switch that turns one field on (and, for the runs that have no window, headless too).
template <bool AppOptions::*Field, bool Headless = false>
Refusal Switch(AppOptions& o, const char* const*) {
  o.*Field = true;
  if (Headless) o.headless = true;
  return Taken;
}

// A file or folder name, which may not be empty.
template <std::string AppOptions::*Field>
Refusal Name(AppOptions& o, const char* const* v) {
  if (*v[0] == '\0') return {"a non-empty name"};
  o.*Field = v[0];
  return Taken;
}

template <int AppOptions::*Field, uint64_t Max>
Refusal Count(AppOptions& o, const char* const* v) {
  uint64_t n = 0;
  if (!WholeNumber(v[0], Max, n) || n == 0) return {Max == 8 ? "a number of threads from 1 to 8" : "a number of processes from 1 to 1024"};
  o.*Field = static_cast<int>(n);
  return Taken;
}

Refusal Frames(AppOptions& o, const char* const* v) {
  if (!WholeNumber(v[0], UINT64_MAX, o.frames)) return {"a whole number"};
  o.framesGiven = true;
  return Taken;
}

Refusal Seed(AppOptions& o, const char* const* v) {
  return WholeNumber(v[0], UINT64_MAX, o.seed) ? Taken : Refusal{"a whole number"};
}

Refusal Level(AppOptions& o, const char* const* v) {
  uint64_t n = 0;
  if (!WholeNumber(v[0], 1000000, n) || n == 0) return {"a level number from 1"};
  o.level = static_cast<int>(n);
  return Taken;
}

Refusal Dt(AppOptions& o, const char* const* v) {
  char* end = nullptr;
  const double d = std::strtod(v[0], &end);
  if (!end || end == v[0] || *end != '\0' || !(d > 0) || d > 10) return {"a number of seconds above 0 and at most 10"};
  o.dt = d;
  o.dtGiven = true;
  return Taken;
}

// Thresholds come from the validation's plays, so it validates too.
Refusal WriteThresholds(AppOptions& o, const char* const*) {
  o.writeThresholds = o.validateLevels = o.headless = true;
  return Taken;
}

Refusal Players(AppOptions& o, const char* const* v) {
  uint64_t n = 0;
  if (!WholeNumber(v[0], 1000, n)) return {"a number of players from 0 to 1000"};
  o.players = static_cast<int>(n);
  return Taken;
}

// Seeds of a set of people's plays: from 1, and the whole set within the seeds there are.
Refusal PlayerSeeds(AppOptions& o, const char* const* v) {
  uint64_t n = 0;
  if (!WholeNumber(v[0], UINT64_MAX - PlayerSample::SeedSpan, n) || n == 0) return {"a first seed from 1"};
  o.playerSeeds = n;
  return Taken;
}

Refusal Levels(AppOptions& o, const char* const* v) {
  return LevelList(v[0], o.levels) ? Taken : Refusal{"a list of levels like 1,5,26-28"};
}

Refusal ScreenshotEvery(AppOptions& o, const char* const* v) {
  uint64_t every = 0;
  if (!WholeNumber(v[0], UINT64_MAX, every) || every == 0) return {"a number of frames from 1"};
  if (*v[1] == '\0') return {"a non-empty folder name", 1};
  o.screenshotEvery = every;
  o.screenshotDir = v[1];
  return Taken;
}

Refusal WindowSize(AppOptions& o, const char* const* v) {
  const std::string_view s = v[0];
  const size_t x = s.find('x');
  uint64_t w = 0, h = 0;
  if (x == std::string_view::npos || !WholeNumber(s.substr(0, x), 16384, w) || !WholeNumber(s.substr(x + 1), 16384, h) ||
      w < 64 || h < 64)
    return {"a size like 1280x720, each side from 64 to 16384"};
  o.windowWidth = static_cast<int>(w);
  o.windowHeight = static_cast<int>(h);
  return Taken;
}

// A GIF is drawn headless, whatever else the line asks.
Refusal Export(AppOptions& o, const char* const* v) {
  const Refusal r = Name<&AppOptions::exportGif>(o, v);
  if (!r.Need) o.headless = true;
  return r;
}

// A number is one of the scene's levels; anything else is a level file (a name like 12.json too).
Refusal Edit(AppOptions& o, const char* const* v) {
  if (*v[0] == '\0') return {"a level number or a level file"};
  uint64_t n = 0;
  if (!WholeNumber(v[0], 1000000, n)) {
    o.editFile = v[0];
    return Taken;
  }
  if (n == 0) return {"a level number from 1"};
  o.editLevel = static_cast<int>(n);
  return Taken;
}

// --help and --version are answered by the parser itself.
Refusal Answered(AppOptions&, const char* const*) { return Taken; }

constexpr std::string_view HelpName = "--help", VersionName = "--version";

constexpr auto Table = std::to_array<AppOption>({
    {"--headless", "", "", 0, "", "run without a window or sound device", Switch<&AppOptions::headless>},
    {"--frames", "", "N", 1, "a whole number", "run N frames, then stop (headless; default 600)", Frames},
    {"--dt", "", "SECONDS", 1, "a number of seconds",
     "game time of a headless frame (default 1/60); in a window,\n"
     "every frame counts as that long, so scripted runs repeat",
     Dt},
    {"--seed", "", "N", 1, "a whole number", "seed of the random generator (default 1)", Seed},
    {"--data-dir", "", "DIR", 1, "a folder",
     "where progress, analytics and your own levels are kept\n"
     "(default $XDG_DATA_HOME/slingshot or ~/.local/share/slingshot)",
     Name<&AppOptions::dataDir>},
    {"--scene", "", "FILE", 1, "a file name",
     "the scene to run, relative to the current folder\n"
     "(default: the game, scenes/game.json in the content folder)",
     Name<&AppOptions::scene>},
    {"--content", "", "DIR", 1, "a folder",
     "the content folder (default: $SLINGSHOT_CONTENT, else the one next to\n"
     "the program, in its install prefix's share/slingshot or in $XDG_DATA_DIRS)",
     Name<&AppOptions::contentDir>},
    {"--level", "", "N", 1, "a level number", "start in level N, as if it had been selected and confirmed", Level},
    {"--level-file", "", "FILE", 1, "a file name",
     "add FILE to your own levels (MY LEVELS) and open it, unless --level\n"
     "says otherwise; with --validate-levels, validate that level only",
     Name<&AppOptions::levelFile>},
    {"--input", "", "SCRIPT", 1, "a file name", "drive the pointer from a JSON Lines script", Name<&AppOptions::input>},
    {"--trace", "", "FILE", 1, "a file name", "write what happens, one JSON object a line", Name<&AppOptions::trace>},
    {"--config", "", "FILE", 1, "a file name", "the services configuration (JSON); without one the game plays offline",
     Name<&AppOptions::config>},
    {"--overlay", "", "", 0, "", "run with the editor overlay on (F1 in the window)", Switch<&AppOptions::overlay>},
    {"--screenshot", "", "FILE", 1, "a file name", "write the last frame as PNG", Name<&AppOptions::screenshot>},
    {"--mixdown", "", "FILE", 1, "a file name", "headless: write what the run sounded like as a WAV file",
     Name<&AppOptions::mixdown>},
    {"--screenshot-every", "", "N DIR", 2, "a number of frames and a folder",
     "write every Nth frame as PNG into DIR (frame-000120.png)", ScreenshotEvery},
    {"--layout", "", "FILE", 1, "a file name", "write every interface element on screen at the end (JSON Lines)",
     Name<&AppOptions::layout>},
    {"--window", "", "WxH", 1, "a size like 1280x720", "the window's size (default 1280x720)", WindowSize},
    {"--fullscreen", "", "", 0, "", "start in full screen (F11 or Alt+Enter switches)", Switch<&AppOptions::fullscreen>},
    {"--validate-levels", "", "", 0, "", "play every level headless and prove it winnable; prints a table",
     Switch<&AppOptions::validateLevels, true>},
    {"--settle-levels", "", "", 0, "",
     "leave every level alone for 60 s of game time and check that no\n"
     "piece moves more than 0.1 m or breaks; prints a table",
     Switch<&AppOptions::settleLevels, true>},
    {"--write-thresholds", "", "", 0, "",
     "validate the levels (as --validate-levels) and write the star\n"
     "scores proposed from the plays into the level files",
     WriteThresholds},
    {"--players", "", "N", 1, "a number of players",
     "with --validate-levels: after the search, N people play each level, on\n"
     "bird orders of their own, with a person's hand (and 2N random first\n"
     "throws), for the star scores and the difficulty (default 10 with\n"
     "--write-thresholds, else 0)",
     Players},
    {"--player-seeds", "", "N", 1, "a first seed from 1",
     "with --players: the people play on seeds N and on, their random first\n"
     "throws on N+2000 and on (default 7001), so that levels tuned on one\n"
     "set of seeds can be measured on another, 4000 or more away",
     PlayerSeeds},
    {"--strict", "", "", 0, "",
     "with --validate-levels: fail also when a level's stars are not 10 %\n"
     "apart or not all earned by plays of one bird count, or a level is\n"
     "easier than the one five before it",
     Switch<&AppOptions::strict>},
    {"--results", "", "FILE", 1, "a file name", "with --validate-levels: every level's figures as JSON",
     Name<&AppOptions::results>},
    {"--progress", "", "", 0, "",
     "with --validate-levels and one level (--level-file or --levels N):\n"
     "prove it in this process, printing PROGRESS and RESULT lines\n"
     "for a program to read (the editor's Prove)",
     Switch<&AppOptions::progress>},
    {"--jobs", "", "N", 1, "a number of processes",
     "processes for --validate-levels and --settle-levels (default: one per core)", Count<&AppOptions::jobs, 1024>},
    {"--physics-threads", "", "N", 1, "a number of threads",
     "threads that step the 2D world, 1 to 8; 1 keeps it on the main\n"
     "thread (default: the cores but one, at most 8; 1 for each process of\n"
     "--validate-levels). The game plays the same with any number",
     Count<&AppOptions::physicsThreads, 8>},
    {"--levels", "", "LIST", 1, "a list of levels like 1,5,26-28",
     "the levels to validate, settle or play, like 1,5,26-28 (default: all)", Levels},
    {"--demo", "", "", 0, "",
     "the built-in player plays levels 1 to 3 (or --levels) headless and\n"
     "writes screenshots (every 30 frames, or --screenshot-every N DIR)\n"
     "and the replay of each win",
     Switch<&AppOptions::demo, true>},
    {"--walk-buttons", "", "", 0, "",
     "walk every screen of the scene headless, clicking every button at\n"
     "least once (a level won, one lost); names the buttons never clicked\n"
     "and every fault seen on a screen (at the size of --window)",
     Switch<&AppOptions::walkButtons, true>},
    {"--pictures", "", "DIR", 1, "a folder", "with --walk-buttons: a picture of each kind of screen into DIR",
     Name<&AppOptions::walkPictures>},
    {"--replay", "", "FILE", 1, "a file name", "play a saved replay: its level, from its start, with its input",
     Name<&AppOptions::replay>},
    {"--export", "", "OUT.gif", 1, "a file name",
     "with --replay: write the replay's last throw as an animated GIF\n"
     "(30 frames a second, the size of --window; headless)",
     Export},
    {"--verdict", "", "FILE", 1, "a file name",
     "with --replay, headless: write how the replayed run ended (its level,\n"
     "digest, result, score, stars and the game's version) as JSON",
     Name<&AppOptions::verdict>},
    {"--edit", "", "N|FILE", 1, "a level number or a level file",
     "open the level editor on level N of the scene (saved as a new level\n"
     "of the player's) or on a level file (saved back to it)",
     Edit},
    {HelpName, "-h", "", 0, "", "this text", Answered},
    {VersionName, "-V", "", 0, "", "the version, the copyright and the licence", Answered},
});

// Where the explanations of --help begin.
constexpr size_t HelpColumn = 22;

std::string MakeUsage() {
  std::string out = "Usage: slingshot [OPTION]...\n";
  for (const AppOption& option : Table) {
    std::string left = "  ";
    if (!option.Short.empty()) left.append(option.Short).append(", ");
    left.append(option.Long);
    if (!option.Value.empty()) left.append(" ").append(option.Value);
    // A name too long for its column gets a line of its own.
    out += left.size() < HelpColumn ? left + std::string(HelpColumn - left.size(), ' ') : left + "\n" + std::string(HelpColumn, ' ');
    for (char c : option.Help) out += c == '\n' ? "\n" + std::string(HelpColumn, ' ') : std::string(1, c);
    out += '\n';
  }
  out +=
      "\n"
      "Exit status: 0 when the run wrote no error line; 1 when the scene, the content or the script\n"
      "could not be loaded, or the run wrote error lines (a level not won, for --validate-levels and\n"
      "--demo); 2 for a bad command line.\n";
  return out;
}

// The one line of a bad command line, and GNU's pointer to --help after it.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "slingshot: %s\nTry 'slingshot --help' for more information.\n", why.c_str());
  return BadCommandLine;
}

// The option `name` (without any "=value") names: exactly, or as the one long name it begins.
// Null, after its line on stderr, when none or several do.
const AppOption* Lookup(std::string_view name, int& code) {
  code = -1;
  const bool isLong = name.starts_with("--");
  for (const AppOption& option : Table)
    if (isLong ? option.Long == name : option.Short == name) return &option;
  if (!isLong || name.size() == 2) {
    code = Refuse(name.size() == 2 ? "invalid option -- '" + std::string(name.substr(1)) + "'"
                                   : "unrecognized option '" + std::string(name) + "'");
    return nullptr;
  }
  const AppOption* found = nullptr;
  int matches = 0;
  std::string possibilities;
  for (const AppOption& option : Table) {
    if (!option.Long.starts_with(name)) continue;
    possibilities.append(" '").append(option.Long).append("'");
    found = &option;
    ++matches;
  }
  if (matches == 1) return found;
  code = Refuse(possibilities.empty() ? "unrecognized option '" + std::string(name) + "'"
                                      : "option '" + std::string(name) + "' is ambiguous; possibilities:" + possibilities);
  return nullptr;
}

// Options that cannot go together, or need another: the reason, or empty.
std::string Conflict(const AppOptions& o) {
  if (o.progress && (!o.validateLevels || o.writeThresholds || (o.levelFile.empty() && o.levels.size() != 1)))
    return "--progress proves one level: it needs --validate-levels and --level-file FILE or --levels N";
  if ((o.players >= 0 || o.playerSeeds || o.strict || !o.results.empty()) && (!o.validateLevels || o.progress))
    return "--players, --player-seeds, --strict and --results need --validate-levels (or --write-thresholds), whose "
           "tables they add to";
  // The search plays on --seed: a person on the same seed would replay its bird order.
  if (o.playerSeeds && o.seed >= o.playerSeeds && o.seed - o.playerSeeds < PlayerSample::SeedSpan)
    return "--player-seeds: the people's seeds (N to N+3999) must not include the search's --seed";
  if (!o.walkPictures.empty() && !o.walkButtons) return "--pictures needs --walk-buttons, whose screens it keeps";
  // A replay brings its own level and input.
  if (!o.exportGif.empty() && o.replay.empty()) return "--export needs --replay FILE, the replay to export";
  if (!o.verdict.empty() && (o.replay.empty() || !o.headless || !o.exportGif.empty()))
    return "--verdict needs --headless --replay FILE, the replay to judge";
  if ((o.editLevel > 0 || !o.editFile.empty()) && (o.level > 0 || !o.replay.empty()))
    return "--edit opens the editor; it cannot go with --level or --replay";
  if (!o.replay.empty() && (!o.input.empty() || o.level > 0))
    return "--replay plays its own level and input; it cannot go with --input or --level";
  return {};
}
}  // namespace

std::span<const AppOption> AppOptionTable() { return Table; }

const std::string& AppUsage() {
  static const std::string usage = MakeUsage();
  return usage;
}

std::string AppVersion() {
  return std::string("slingshot ") + SLINGSHOT_VERSION + "\n" + SLINGSHOT_COPYRIGHT + "\nLicense " + SLINGSHOT_LICENSE +
         ": see the LICENSE file of the sources or the copyright file installed with the game.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

int ParseAppOptions(int argc, const char* const* argv, AppOptions& o) {
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnd && arg == "--") {
      optionsEnd = true;
      continue;
    }
    // The program takes no operands: a lone "-" is one too.
    if (optionsEnd || arg.size() < 2 || arg[0] != '-') return Refuse("unexpected argument '" + std::string(arg) + "'");
    const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    int code = -1;
    const AppOption* option = Lookup(arg.substr(0, equals), code);
    if (!option) return code;
    const std::string name(option->Long);
    std::array<std::string, 2> values;
    int given = 0;
    if (equals != std::string_view::npos) {
      if (option->Values == 0) return Refuse("option '" + name + "' doesn't allow an argument");
      values[given++] = arg.substr(equals + 1);
    }
    for (; given < option->Values; ++given) {
      if (i + 1 >= argc) return Refuse(name + " needs " + std::string(option->Wants));
      values[given] = argv[++i];
    }
    if (option->Long == HelpName) {
      std::fputs(AppUsage().c_str(), stdout);
      return 0;
    }
    if (option->Long == VersionName) {
      std::fputs(AppVersion().c_str(), stdout);
      return 0;
    }
    const std::array<const char*, 2> pointers = {values[0].c_str(), values[1].c_str()};
    if (const Refusal r = option->Read(o, pointers.data()); r.Need)
      return Refuse(name + " needs " + r.Need + ", not '" + values[r.Value] + "'");
  }
  if (const std::string why = Conflict(o); !why.empty()) return Refuse(why);
  return -1;
}
