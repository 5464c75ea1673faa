#include "app/AppOptions.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

const char* const AppUsage =
    "Usage: slingshot [options]\n"
    "  --headless          run without a window or sound device\n"
    "  --frames N          run N frames, then stop (headless; default 600)\n"
    "  --dt SECONDS        game time of a headless frame (default 1/60); in a window,\n"
    "                      every frame counts as that long, so scripted runs repeat\n"
    "  --seed N            seed of the random generator (default 1)\n"
    "  --data-dir DIR      where progress and analytics are kept\n"
    "                      (default $XDG_DATA_HOME/slingshot or ~/.local/share/slingshot)\n"
    "  --scene FILE        the scene to run, relative to the current folder\n"
    "                      (default: the game, scenes/game.json in the content folder)\n"
    "  --content DIR       the content folder (default: $SLINGSHOT_CONTENT, else the one next to\n"
    "                      the program, in its install prefix's share/slingshot or in $XDG_DATA_DIRS)\n"
    "  --level N           start in level N, as if it had been selected and confirmed\n"
    "  --level-file FILE   add FILE to your own levels (MY LEVELS) and open it, unless --level\n"
    "                      says otherwise; with --validate-levels, validate that level only\n"
    "  --input SCRIPT      drive the pointer from a JSON Lines script\n"
    "  --trace FILE        write what happens, one JSON object a line\n"
    "  --config FILE       the services configuration (JSON); without one the game plays offline\n"
    "  --overlay           run with the editor overlay on (F1 in the window)\n"
    "  --screenshot FILE   write the last frame as PNG\n"
    "  --mixdown FILE      headless: write what the run sounded like as a WAV file\n"
    "  --screenshot-every N DIR\n"
    "                      write every Nth frame as PNG into DIR (frame-000120.png)\n"
    "  --layout FILE       write every interface element on screen at the end (JSON Lines)\n"
    "  --window WxH        the window's size (default 1280x720)\n"
    "  --fullscreen        start in full screen (F11 or Alt+Enter switches)\n"
    "  --validate-levels   play every level headless and prove it winnable; prints a table\n"
    "  --settle-levels     leave every level alone for 60 s of game time and check that no\n"
    "                      piece moves more than 0.1 m or breaks; prints a table\n"
    "  --write-thresholds  validate the levels (as --validate-levels) and write the star\n"
    "                      scores proposed from the plays into the level files\n"
    "  --progress          with --validate-levels and one level (--level-file or --levels N):\n"
    "                      prove it in this process, printing PROGRESS and RESULT lines\n"
    "                      for a program to read (the editor's Prove)\n"
    "  --jobs N            processes for --validate-levels and --settle-levels (default: one per core)\n"
    "  --physics-threads N threads that step the 2D world, 1 to 8; 1 keeps it on the main\n"
    "                      thread (default: the cores but one, at most 8; 1 for each process of\n"
    "                      --validate-levels). The game plays the same with any number\n"
    "  --levels LIST       the levels to validate, settle or play, like 1,5,26-28 (default: all)\n"
    "  --demo              the built-in player plays levels 1 to 3 (or --levels) headless and\n"
    "                      writes screenshots (every 30 frames, or --screenshot-every N DIR)\n"
    "  --walk-buttons      walk every screen of the scene headless, clicking every button at\n"
    "                      least once (a level won, one lost); names the buttons never clicked\n"
    "                      and every fault seen on a screen (at the size of --window)\n"
    "  --pictures DIR      with --walk-buttons: a picture of each kind of screen into DIR\n"
    "  --replay FILE       play a saved replay: its level, from its start, with its input\n"
    "  --export OUT.gif    with --replay: write the replay's last throw as an animated GIF\n"
    "                      (30 frames a second, the size of --window; headless)\n"
    "  --verdict FILE      with --replay, headless: write how the replayed run ended (its level,\n"
    "                      digest, result, score, stars and the game's version) as JSON\n"
    "  --edit N|FILE       open the level editor on level N of the scene (saved as a new level\n"
    "                      of the player's) or on a level file (saved back to it)\n"
    "  -h, --help          this text\n"
    "  -V, --version       the version\n"
    "\n"
    "Exit status: 0 when the run wrote no error line; 1 when the scene, the content or the script\n"
    "could not be loaded, or the run wrote error lines (a level not won, for --validate-levels and\n"
    "--demo); 2 for a bad command line.\n";

namespace {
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
}  // namespace

int ParseAppOptions(int argc, const char* const* argv, AppOptions& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "slingshot: %s needs %s\n%s", argv[i], what, AppUsage);
        return nullptr;
      }
      return argv[++i];
    };
    auto bad = [&](const char* v, const char* what) {
      std::fprintf(stderr, "slingshot: %s needs %s, not '%s'\n", argv[i - 1], what, v);
      return 2;
    };
    if (a == "--help" || a == "-h") {
      std::fputs(AppUsage, stdout);
      return 0;
    } else if (a == "--version" || a == "-V") {
      std::printf("slingshot %s\n", SLINGSHOT_VERSION);
      return 0;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--validate-levels") {
      o.validateLevels = true;
      o.headless = true;
    } else if (a == "--settle-levels") {
      o.settleLevels = true;
      o.headless = true;
    } else if (a == "--write-thresholds") {
      // Thresholds come from the validation's plays, so it validates too.
      o.writeThresholds = true;
      o.validateLevels = true;
      o.headless = true;
    } else if (a == "--progress") {
      o.progress = true;
    } else if (a == "--demo") {
      o.demo = true;
      o.headless = true;
    } else if (a == "--walk-buttons") {
      o.walkButtons = true;
      o.headless = true;
    } else if (a == "--pictures") {
      const char* v = value("a folder");
      if (!v) return 2;
      if (*v == '\0') return bad(v, "a non-empty folder name");
      o.walkPictures = v;
    } else if (a == "--jobs") {
      const char* v = value("a number of processes");
      if (!v) return 2;
      uint64_t n = 0;
      if (!WholeNumber(v, 1024, n) || n == 0) return bad(v, "a number of processes from 1 to 1024");
      o.jobs = static_cast<int>(n);
    } else if (a == "--physics-threads") {
      const char* v = value("a number of threads");
      if (!v) return 2;
      uint64_t n = 0;
      if (!WholeNumber(v, 8, n) || n == 0) return bad(v, "a number of threads from 1 to 8");
      o.physicsThreads = static_cast<int>(n);
    } else if (a == "--levels") {
      const char* v = value("a list of levels like 1,5,26-28");
      if (!v) return 2;
      if (!LevelList(v, o.levels)) return bad(v, "a list of levels like 1,5,26-28");
    } else if (a == "--overlay") {
      o.overlay = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--screenshot-every") {
      const char* n = value("a number of frames and a folder");
      if (!n) return 2;
      uint64_t every = 0;
      if (!WholeNumber(n, UINT64_MAX, every) || every == 0) return bad(n, "a number of frames from 1");
      const char* dir = value("a folder");
      if (!dir) return 2;
      if (*dir == '\0') return bad(dir, "a non-empty folder name");
      o.screenshotEvery = every;
      o.screenshotDir = dir;
    } else if (a == "--window") {
      const char* v = value("a size like 1280x720");
      if (!v) return 2;
      std::string_view s = v;
      const size_t x = s.find('x');
      uint64_t w = 0, h = 0;
      if (x == std::string_view::npos || !WholeNumber(s.substr(0, x), 16384, w) || !WholeNumber(s.substr(x + 1), 16384, h) ||
          w < 64 || h < 64)
        return bad(v, "a size like 1280x720, each side from 64 to 16384");
      o.windowWidth = static_cast<int>(w);
      o.windowHeight = static_cast<int>(h);
    } else if (a == "--frames" || a == "--seed" || a == "--level") {
      const char* v = value("a whole number");
      if (!v) return 2;
      uint64_t n = 0;
      uint64_t max = a == "--level" ? 1000000 : UINT64_MAX;
      if (!WholeNumber(v, max, n) || (a == "--level" && n == 0)) return bad(v, a == "--level" ? "a level number from 1" : "a whole number");
      if (a == "--frames") {
        o.frames = n;
        o.framesGiven = true;
      }
      else if (a == "--seed") o.seed = n;
      else o.level = static_cast<int>(n);
    } else if (a == "--dt") {
      const char* v = value("a number of seconds");
      if (!v) return 2;
      char* end = nullptr;
      double d = std::strtod(v, &end);
      if (!end || *end != '\0' || !(d > 0) || d > 10) return bad(v, "a number of seconds above 0 and at most 10");
      o.dt = d;
      o.dtGiven = true;
    } else if (a == "--level-file") {
      const char* v = value("a file name");
      if (!v) return 2;
      if (*v == '\0') return bad(v, "a non-empty name");
      o.levelFile = v;
    } else if (a == "--verdict") {
      const char* v = value("a file name");
      if (!v) return 2;
      if (*v == '\0') return bad(v, "a non-empty name");
      o.verdict = v;
    } else if (a == "--replay" || a == "--export") {
      const char* v = value("a file name");
      if (!v) return 2;
      if (*v == '\0') return bad(v, "a non-empty name");
      if (a == "--replay") o.replay = v;
      else {
        o.exportGif = v;
        o.headless = true;
      }
    } else if (a == "--edit") {
      const char* v = value("a level number or a level file");
      if (!v) return 2;
      if (*v == '\0') return bad(v, "a level number or a level file");
      uint64_t n = 0;
      if (WholeNumber(v, 1000000, n)) {
        if (n == 0) return bad(v, "a level number from 1");
        o.editLevel = static_cast<int>(n);
      } else {
        o.editFile = v;
      }
    } else if (a == "--data-dir" || a == "--content" || a == "--scene" || a == "--input" || a == "--trace" || a == "--config" ||
               a == "--screenshot" || a == "--layout" || a == "--mixdown") {
      const char* v = value(a == "--data-dir" || a == "--content" ? "a folder" : "a file name");
      if (!v) return 2;
      if (*v == '\0') return bad(v, "a non-empty name");
      if (a == "--data-dir") o.dataDir = v;
      else if (a == "--content") o.contentDir = v;
      else if (a == "--scene") o.scene = v;
      else if (a == "--input") o.input = v;
      else if (a == "--screenshot") o.screenshot = v;
      else if (a == "--layout") o.layout = v;
      else if (a == "--mixdown") o.mixdown = v;
      else if (a == "--config") o.config = v;
      else o.trace = v;
    } else {
      std::fprintf(stderr, "slingshot: unknown option '%s'\n%s", argv[i], AppUsage);
      return 2;
    }
  }
  if (o.progress && (!o.validateLevels || o.writeThresholds || (o.levelFile.empty() && o.levels.size() != 1))) {
    std::fprintf(stderr, "slingshot: --progress proves one level: it needs --validate-levels and --level-file FILE or --levels N\n");
    return 2;
  }
  if (!o.walkPictures.empty() && !o.walkButtons) {
    std::fprintf(stderr, "slingshot: --pictures needs --walk-buttons, whose screens it keeps\n");
    return 2;
  }
  // A replay brings its own level and input.
  if (!o.exportGif.empty() && o.replay.empty()) {
    std::fprintf(stderr, "slingshot: --export needs --replay FILE, the replay to export\n");
    return 2;
  }
  if (!o.verdict.empty() && (o.replay.empty() || !o.headless || !o.exportGif.empty())) {
    std::fprintf(stderr, "slingshot: --verdict needs --headless --replay FILE, the replay to judge\n");
    return 2;
  }
  if ((o.editLevel > 0 || !o.editFile.empty()) && (o.level > 0 || !o.replay.empty())) {
    std::fprintf(stderr, "slingshot: --edit opens the editor; it cannot go with --level or --replay\n");
    return 2;
  }
  if (!o.replay.empty() && (!o.input.empty() || o.level > 0)) {
    std::fprintf(stderr, "slingshot: --replay plays its own level and input; it cannot go with --input or --level\n");
    return 2;
  }
  return -1;
}
