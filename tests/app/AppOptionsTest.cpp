// The program's command line.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "tests/common/TestHost.h"

namespace {
int Parse(std::vector<const char*> args, AppOptions& o) {
  args.insert(args.begin(), "slingshot");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  int code = ParseAppOptions(static_cast<int>(args.size()), args.data(), o);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return code;
}

TEST(AppOptionsTest, ReadsEveryOption) {
  AppOptions o;
  EXPECT_EQ(Parse({"--headless", "--frames", "90", "--dt", "0.02", "--seed", "7", "--data-dir", "/tmp/d", "--scene",
                   "s.json", "--level", "3", "--input", "i.jsonl", "--trace", "t.jsonl", "--physics-threads", "4"},
                  o),
            -1);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 90u);
  EXPECT_DOUBLE_EQ(o.dt, 0.02);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.scene, "s.json");
  EXPECT_EQ(o.level, 3);
  EXPECT_EQ(o.input, "i.jsonl");
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_EQ(o.physicsThreads, 4);
}

// A number is one of the scene's levels; anything else is a level file (a name like 12.json too).
TEST(AppOptionsTest, EditTakesALevelNumberOrAFile) {
  struct Case {
    const char* value;
    int level;
    const char* file;
  };
  const Case cases[] = {{"12", 12, ""}, {"my-level-1.json", 0, "my-level-1.json"}, {"12.json", 0, "12.json"}, {"/tmp/a", 0, "/tmp/a"}};
  for (const Case& c : cases) {
    AppOptions o;
    EXPECT_EQ(Parse({"--edit", c.value}, o), -1) << c.value;
    EXPECT_EQ(o.editLevel, c.level) << c.value;
    EXPECT_EQ(o.editFile, c.file) << c.value;
  }
  const std::vector<std::vector<const char*>> bad = {
      {"--edit"}, {"--edit", "0"}, {"--edit", ""}, {"--edit", "3", "--level", "2"}, {"--edit", "a.json", "--replay", "r.json"}};
  for (const auto& args : bad) {
    AppOptions o;
    EXPECT_EQ(Parse(args, o), 2) << args.size() << " " << (args.size() > 1 ? args[1] : "");
  }
}

TEST(AppOptionsTest, BadOptionsStopWithTwo) {
  const std::vector<std::vector<const char*>> bad = {
      {"--frames"}, {"--frames", "2.5"}, {"--frames", "-1"}, {"--seed", "x"}, {"--dt", "0"}, {"--dt", "abc"},
      {"--level", "0"}, {"--scene", ""}, {"--fly"}, {"--physics-threads", "0"}, {"--physics-threads", "9"}, {"--frames", "99999999999999999999999"},
      {"--pictures", "shots"}, {"--walk-buttons", "--pictures", ""},
      // A verdict is of a replay played headless to its end.
      {"--verdict", "v.json"}, {"--headless", "--verdict", "v.json"}, {"--replay", "r.json", "--verdict", "v.json"},
      {"--headless", "--replay", "r.json", "--verdict", ""},
      // The people's plays and the strict checks belong to the validator's tables.
      {"--players", "10"}, {"--strict"}, {"--results", "r.json"}, {"--validate-levels", "--players", "x"},
      {"--validate-levels", "--players", "1001"}, {"--validate-levels", "--results", ""},
      {"--validate-levels", "--progress", "--levels", "3", "--strict"},
      // A set of people's seeds is for the people's plays, starts at 1, and keeps clear of
      // the search's seed, whose bird order it would replay.
      {"--player-seeds", "17001"}, {"--validate-levels", "--player-seeds", "0"},
      {"--validate-levels", "--player-seeds", "18446744073709551615"},
      {"--validate-levels", "--players", "6", "--player-seeds", "1"},
      {"--validate-levels", "--seed", "20000", "--player-seeds", "17001"}};
  for (const auto& args : bad) {
    AppOptions o;
    EXPECT_EQ(Parse(args, o), 2) << args[0] << (args.size() > 1 ? std::string(" ") + args[1] : "");
  }
  AppOptions measured;
  EXPECT_EQ(Parse({"--write-thresholds", "--players", "0", "--strict", "--results", "r.json"}, measured), -1);
  EXPECT_EQ(measured.players, 0);
  EXPECT_TRUE(measured.strict);
  EXPECT_EQ(measured.results, "r.json");
  EXPECT_EQ(measured.playerSeeds, 0u) << "the people's own seeds unless asked";
  EXPECT_EQ(Parse({"--write-thresholds", "--player-seeds", "17001", "--seed", "21001"}, measured), -1);
  EXPECT_EQ(measured.playerSeeds, 17001u);
  AppOptions o;
  EXPECT_EQ(Parse({"--verdict", "v.json", "--replay", "r.json", "--headless"}, o), -1) << "in any order";
  EXPECT_EQ(o.verdict, "v.json");
  EXPECT_EQ(Parse({"--help"}, o), 0);
  EXPECT_EQ(Parse({"--version"}, o), 0);
}
}  // namespace

namespace {
// Each option of the table is what --help shows, what docs/command-line.md explains and what
// the parser reads.
TEST(AppOptionsTest, EveryOptionOfTheTableIsListedDocumentedAndRead) {
  std::ifstream in(std::string(SLINGSHOT_SOURCE_DIR) + "/docs/command-line.md");
  const std::string docs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(docs.empty());
  for (const AppOption& option : AppOptionTable()) {
    const std::string name(option.Long);
    std::string listed = "  " + (option.Short.empty() ? std::string() : std::string(option.Short) + ", ") + name;
    if (!option.Value.empty()) listed += " " + std::string(option.Value);
    const bool shown = AppUsage().find("\n" + listed + " ") != std::string::npos || AppUsage().find("\n" + listed + "\n") != std::string::npos;
    EXPECT_TRUE(shown) << name << " is not in --help as '" << listed << "'";
    // Documented: named in code, as the table of options names them (`--frames N`).
    const bool named = docs.find("`" + name + " ") != std::string::npos || docs.find("`" + name + "`") != std::string::npos;
    EXPECT_TRUE(named) << name << " is listed by --help but not explained in docs/command-line.md";
    // Read: the parser knows it, and asks for as many values as the table says.
    AppOptions o;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ParseAppOptions(2, std::vector<const char*>{"slingshot", name.c_str()}.data(), o);
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("unrecognized option"), std::string::npos) << name << " is listed by --help but not read";
    EXPECT_EQ(err.find(" needs " + std::string(option.Wants) + "\n") != std::string::npos, option.Values > 0) << name << ": " << err;
  }
}

struct Said {
  int code;
  std::string out, err;
};
Said Answer(std::vector<const char*> args, AppOptions& o) {
  args.insert(args.begin(), "slingshot");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  Said s;
  s.code = ParseAppOptions(static_cast<int>(args.size()), args.data(), o);
  s.out = testing::internal::GetCapturedStdout();
  s.err = testing::internal::GetCapturedStderr();
  return s;
}

constexpr const char* TryHelp = "Try 'slingshot --help' for more information.\n";

// What a user of other GNU programs types: values after '=', abbreviations, "--" before the
// operands; and what such programs answer a mistake with: one line, then the way to --help.
TEST(AppOptionsTest, ReadsTheCommandLineAsGnuProgramsDo) {
  struct Case {
    std::vector<const char*> args;
    int code;
    const char* error;  // the first line on stderr; empty: none
  };
  const Case cases[] = {
      {{"--frames=10"}, -1, ""},
      {{"--frames=60", "--headless", "--"}, -1, ""},
      {{"--screenshot-every=30", "shots"}, -1, ""},
      {{"--head", "--fr", "10"}, -1, ""},
      {{"--data-dir=", "x"}, 2, "slingshot: --data-dir needs a non-empty name, not ''"},
      {{"--frames="}, 2, "slingshot: --frames needs a whole number, not ''"},
      {{"--frames=x"}, 2, "slingshot: --frames needs a whole number, not 'x'"},
      {{"--screenshot-every", "30", ""}, 2, "slingshot: --screenshot-every needs a non-empty folder name, not ''"},
      {{"--frames"}, 2, "slingshot: --frames needs a whole number"},
      {{"--screenshot-every", "30"}, 2, "slingshot: --screenshot-every needs a number of frames and a folder"},
      {{"--fly"}, 2, "slingshot: unrecognized option '--fly'"},
      {{"--fly=1"}, 2, "slingshot: unrecognized option '--fly'"},
      {{"-x"}, 2, "slingshot: invalid option -- 'x'"},
      {{"-hV"}, 2, "slingshot: unrecognized option '-hV'"},
      {{"--headless=yes"}, 2, "slingshot: option '--headless' doesn't allow an argument"},
      {{"--lev=4"}, 2, "slingshot: option '--lev' is ambiguous; possibilities: '--level' '--level-file' '--levels'"},
      {{"--s", "1"}, 2, "slingshot: option '--s' is ambiguous; possibilities: '--seed' '--scene' '--screenshot' '--screenshot-every' '--settle-levels' '--strict'"},
      {{"level.json"}, 2, "slingshot: unexpected argument 'level.json'"},
      {{"-"}, 2, "slingshot: unexpected argument '-'"},
      {{"--headless", "--", "--frames"}, 2, "slingshot: unexpected argument '--frames'"},
      {{"--", "--"}, 2, "slingshot: unexpected argument '--'"},
      {{"--pictures", "p"}, 2, "slingshot: --pictures needs --walk-buttons, whose screens it keeps"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* a : c.args) line += std::string(" ") + a;
    AppOptions o;
    const Said s = Answer(c.args, o);
    EXPECT_EQ(s.code, c.code) << line;
    EXPECT_EQ(s.out, "") << line;
    if (*c.error) EXPECT_EQ(s.err, std::string(c.error) + "\n" + TryHelp) << line;
    else EXPECT_EQ(s.err, "") << line;
  }
  AppOptions o;
  ASSERT_EQ(Answer({"--frames=10", "--screenshot-every=30", "shots", "--data-dir=/tmp/a=b", "--level=4"}, o).code, -1);
  EXPECT_EQ(o.frames, 10u);
  EXPECT_TRUE(o.framesGiven);
  EXPECT_EQ(o.screenshotEvery, 30u);
  EXPECT_EQ(o.screenshotDir, "shots");
  EXPECT_EQ(o.dataDir, "/tmp/a=b");  // only the first '=' ends the name
  EXPECT_EQ(o.level, 4) << "a whole name is never an abbreviation of a longer one (--levels, --level-file)";
}

// Answers on stdout, status 0, and nothing read past them.
TEST(AppOptionsTest, HelpAndVersionAnswerOnStdout) {
  for (const char* ask : {"--help", "-h", "--hel", "--version", "-V", "--vers"}) {
    AppOptions o;
    const Said s = Answer({ask, "--fly"}, o);
    EXPECT_EQ(s.code, 0) << ask;
    EXPECT_EQ(s.err, "") << ask;
    const bool help = std::string_view(ask).starts_with("-h") || std::string_view(ask).starts_with("--h");
    EXPECT_EQ(s.out, help ? AppUsage() : AppVersion()) << ask;
  }
  AppOptions o;
  EXPECT_EQ(Answer({"--help=x"}, o).code, 2);
}

// --version as GNU's standards have it: name and version, then the copyright and licence of
// LICENSE, then the free-software and warranty lines.
TEST(AppOptionsTest, VersionSaysTheCopyrightAndLicenceOfTheLicenseFile) {
  std::ifstream in(std::string(SLINGSHOT_SOURCE_DIR) + "/LICENSE");
  std::string first, blank, copyright;
  std::getline(in, first);
  std::getline(in, blank);
  std::getline(in, copyright);
  ASSERT_TRUE(first.ends_with(" License")) << first;
  ASSERT_TRUE(copyright.starts_with("Copyright (c) ")) << copyright;
  std::istringstream lines(AppVersion());
  std::vector<std::string> said;
  for (std::string line; std::getline(lines, line);) said.push_back(line);
  ASSERT_EQ(said.size(), 5u) << AppVersion();
  EXPECT_EQ(said[0], std::string("slingshot ") + SLINGSHOT_TEST_VERSION);
  EXPECT_EQ(said[1], "Copyright (C) " + copyright.substr(14));
  EXPECT_TRUE(said[2].starts_with("License " + first.substr(0, first.size() - 8) + ": ")) << said[2];
  EXPECT_EQ(said[3], "This is free software: you are free to change and redistribute it.");
  EXPECT_EQ(said[4], "There is NO WARRANTY, to the extent permitted by law.");
}

TEST(AppOptionsTest, ShortHelpAndVersionAndTheContentFolder) {
  AppOptions o;
  EXPECT_EQ(Parse({"-h"}, o), 0);
  EXPECT_EQ(Parse({"-V"}, o), 0);
  EXPECT_EQ(Parse({"--content", "/opt/game/content"}, o), -1);
  EXPECT_EQ(o.contentDir, "/opt/game/content");
  EXPECT_EQ(Parse({"--content", ""}, o), 2);
  EXPECT_EQ(Parse({"--content"}, o), 2);
  // No scene named: the game's, once the content folder is known.
  AppOptions d;
  EXPECT_EQ(d.scene, "");
}
}  // namespace
