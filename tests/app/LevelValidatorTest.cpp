// The level validator: the level lists it takes, a level it proves winnable by a plan that
// wins again when replayed, and a level no throw can win, which fails the run.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/LevelValidator.h"
#include "app/PlayerSample.h"
#include "app/ValidatorCommands.h"
#include "tests/common/TestHost.h"

namespace {
const std::string TestScene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/test.json";

int Parse(std::vector<const char*> args, AppOptions& o) {
  args.insert(args.begin(), "slingshot");
  testing::internal::CaptureStderr();
  const int code = ParseAppOptions(static_cast<int>(args.size()), args.data(), o);
  testing::internal::GetCapturedStderr();
  return code;
}

TEST(LevelValidatorOptionsTest, LevelListsAndJobs) {
  struct Case {
    const char* list;
    std::vector<int> levels;  // empty: refused
  };
  const Case cases[] = {
      {"7", {7}},       {"1,5,26-28", {1, 5, 26, 27, 28}}, {"3-3", {3}}, {"0", {}},  {"5-2", {}},
      {"1,,2", {}},     {"1,", {}},                         {"a", {}},    {"-4", {}}, {"2-", {}},
  };
  for (const Case& c : cases) {
    AppOptions o;
    const int code = Parse({"--validate-levels", "--levels", c.list}, o);
    if (c.levels.empty()) {
      EXPECT_EQ(code, 2) << c.list;
    } else {
      EXPECT_EQ(code, -1) << c.list;
      EXPECT_EQ(o.levels, c.levels) << c.list;
      EXPECT_TRUE(o.validateLevels && o.headless);
    }
  }
  AppOptions o;
  EXPECT_EQ(Parse({"--settle-levels", "--levels", "2-4"}, o), -1);
  EXPECT_TRUE(o.settleLevels && o.headless);
  EXPECT_EQ(o.levels, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(Parse({"--validate-levels", "--jobs", "3"}, o), -1);
  EXPECT_EQ(o.jobs, 3);
  EXPECT_EQ(Parse({"--jobs", "0"}, o), 2);
}

class LevelValidatorTest : public ::testing::Test {
 protected:
  AppOptions Base(const std::string& scene) {
    AppOptions o;
    o.headless = true;
    o.scene = scene;
    o.dataDir = (dir.Path() / "data").string();
    return o;
  }
  // The test scene with its level 1 holding one bird and one pig that contacts cannot hurt,
  // too heavy to be pushed off the ground.
  std::string UnwinnableScene() {
    std::ifstream in(TestScene);
    nlohmann::json scene = nlohmann::json::parse(in);
    for (auto& root : scene["objects"]) {
      if (root["name"] != "Levels") continue;
      nlohmann::json& level = root["children"][0]["children"][0];
      level["components"] = nlohmann::json::array({{{"type", "Level"}, {"MtnDews", 1}}});
      level["children"] = nlohmann::json::array({{{"name", "Pig1"},
                                                  {"tag", "Pig"},
                                                  {"position", {6.75, -1.1}},
                                                  {"components",
                                                   {{{"type", "Rigidbody2D"}, {"Mass", 80}},
                                                    {{"type", "CircleCollider2D"}, {"Radius", 0.4}},
                                                    {{"type", "Health"}, {"Destroyable", false}}}}}});
    }
    return dir.Write("unwinnable.json", scene.dump(1));
  }
  TempDir dir;
};

TEST_F(LevelValidatorTest, AWinnableLevelGivesAPlanThatWinsAgain) {
  LogCapture quiet;
  LevelValidator v(Base(TestScene));
  EXPECT_EQ(v.LevelCount(), 3);
  const LevelValidator::Report r = v.Validate(1);
  EXPECT_EQ(r.BirdsGiven, 3);
  ASSERT_GE(r.BirdsNeeded, 1);
  EXPECT_LE(r.BirdsNeeded, r.BirdsGiven);
  ASSERT_EQ(static_cast<int>(r.Plan.size()), r.BirdsNeeded);
  EXPECT_EQ(r.FirstThrows, static_cast<int>(LevelValidator::Candidates("Default").size()));
  // Every attempt starts afresh, so the plan found wins when played once more.
  const LevelValidator::Outcome again = v.Play(1, r.Plan);
  EXPECT_TRUE(again.Won);
  EXPECT_EQ(again.Thrown, r.BirdsNeeded);
  // The plan's own last throw is one of the last bird's throws counted, so at least one wins
  // and the difficulty lies below the birds needed.
  EXPECT_GE(r.LastThrowWins, 1);
  EXPECT_GT(r.LastThrows, 0);
  if (r.BirdsNeeded == 1) {
    EXPECT_EQ(r.LastThrowWins, r.FirstThrowWins);
  }
  EXPECT_LT(r.Difficulty(), r.BirdsNeeded);
  EXPECT_GE(r.Difficulty(), r.BirdsNeeded - 1);
}

// A person's hand: a look before the press, a slow drag and a hold at full stretch still throw
// each bird, as the quickest hand does.
TEST_F(LevelValidatorTest, ASlowHandThrowsEveryBirdOfThePlan) {
  LogCapture log;
  LevelValidator v(Base(TestScene));
  struct Case {
    int wait, drag, hold;
  } cases[] = {{0, ScriptedPlayer::DragFrames, 0}, {60, 10, 0}, {10, 3, 20}, {30, 10, 20}};
  for (const Case& c : cases) {
    // Three short, flat throws that fall far short of level 1's pig: all three birds go.
    std::vector<LevelValidator::Throw> plan(3, LevelValidator::Throw{{-1.3f, 0.0f}, -1});
    for (auto& t : plan) t.WaitFrames = c.wait, t.DragFrames = c.drag, t.HoldFrames = c.hold;
    const LevelValidator::Outcome o = v.Play(1, plan);
    EXPECT_FALSE(o.Stuck) << c.drag << " " << c.hold;
    EXPECT_EQ(o.Thrown, 3) << c.drag << " " << c.hold;
  }
  EXPECT_FALSE(log.HasError("did not take the bird")) << log.AllErrors();
}

// People play a level the search won: each on a seed of its own, a few tries a bird. (The
// test scene keeps no score, so the wins' scores are not looked at here.)
TEST_F(LevelValidatorTest, PeoplesSessionsStopAtTheirFirstWinAndCountTheirTries) {
  LogCapture quiet;
  LevelValidator v(Base(TestScene), true);
  const LevelValidator::Report r = v.Validate(2);
  ASSERT_TRUE(r.Won());
  ASSERT_EQ(r.WinPlans.size(), r.WinScores.size());
  ASSERT_FALSE(r.WinPlans.empty());
  const PlayerSample::Result p = PlayerSample::Play(v, Base(TestScene), 2, r.WinPlans, r.BirdsGiven, 3, 4);
  EXPECT_GT(p.Pigs, 0);
  EXPECT_EQ(p.Sessions, 3);
  EXPECT_EQ(p.FirstThrows, 4);
  EXPECT_LE(p.SessionsWon, p.Sessions);
  EXPECT_GE(static_cast<int>(p.Wins.size()), p.SessionsWon);
  EXPECT_GE(p.Plays, p.Sessions) << "every session tries at least once";
  EXPECT_LE(p.Plays, p.Sessions * PlayerSample::TriesPerBird * r.BirdsGiven);
  for (const StarScores::Win& w : p.Wins) {
    EXPECT_GE(w.Birds, 1);
    EXPECT_LE(w.Birds, r.BirdsGiven);
  }
  EXPECT_GE(p.FirstCleared, 0.0);
  EXPECT_LE(p.FirstCleared, 1.0);
}

TEST_F(LevelValidatorTest, ProgressCountsEveryAttemptAgainstAnEstimateThatOnlyHelpsItOn) {
  LogCapture quiet;
  // A level one bird wins, with the sampling for the stars (its follow-ups), and one that
  // takes two (the follow-ups, the last bird's throws counted): every part of the search.
  for (int level : {1, 2}) {
    LevelValidator v(Base(TestScene), level == 1);
    std::vector<std::pair<int, int>> seen;
    v.OnProgress([&](int attempts, int estimate) { seen.emplace_back(attempts, estimate); });
    const LevelValidator::Report r = v.Validate(level);
    ASSERT_TRUE(r.Won());
    EXPECT_EQ(r.BirdsNeeded, level);
    ASSERT_FALSE(seen.empty());
    // The first figure, made before anything was learnt, bounds the whole search.
    EXPECT_GE(seen.front().second, v.Attempts()) << "level " << level;
    EXPECT_GT(seen.front().second, seen.front().first) << "level " << level;
    for (size_t i = 1; i < seen.size(); ++i) {
      const auto [a0, e0] = seen[i - 1];
      const auto [a1, e1] = seen[i];
      EXPECT_TRUE(a1 == a0 || a1 == a0 + 1) << "level " << level << " at " << i;
      EXPECT_GE(e1, a1) << "level " << level << " at " << i;
      EXPECT_GE(static_cast<double>(a1) / e1, static_cast<double>(a0) / e0 - 1e-12) << "level " << level << " at " << i;
    }
    EXPECT_EQ(seen.back(), std::make_pair(v.Attempts(), v.Attempts())) << "level " << level;
    EXPECT_EQ(v.Estimate(), v.Attempts()) << "level " << level;
  }
  // A level that does not open reports nothing: there is nothing to measure progress by.
  LevelValidator none(Base(TestScene));
  int calls = 0;
  none.OnProgress([&](int, int) { ++calls; });
  EXPECT_EQ(none.Validate(9).BirdsGiven, 0);
  EXPECT_EQ(calls, 0);
}

TEST_F(LevelValidatorTest, ALevelNoThrowWinsFailsTheRun) {
  LogCapture quiet;
  const std::string scene = UnwinnableScene();
  LevelValidator v(Base(scene));
  const LevelValidator::Report r = v.Validate(1);
  EXPECT_EQ(r.BirdsGiven, 1);
  EXPECT_EQ(r.BirdsNeeded, 0);
  EXPECT_EQ(r.FirstThrowWins, 0);

  AppOptions o = Base(scene);
  o.validateLevels = true;
  o.levels = {1, 2};
  o.jobs = 2;
  testing::internal::CaptureStdout();
  const int code = RunLevelValidation(o);
  const std::string table = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  EXPECT_NE(table.find("NOT WON"), std::string::npos) << table;
  EXPECT_NE(table.find("2 levels, 1 won, 1 not won"), std::string::npos) << table;
}

TEST_F(LevelValidatorTest, WriteThresholdsSetsOnlyTheStarScoresOfEachLevelFile) {
  LogCapture quiet;
  // The test scene with a score keeper, and its level 1 in a file of its own, as the game's are.
  std::ifstream in(TestScene);
  nlohmann::ordered_json scene = nlohmann::ordered_json::parse(in);
  nlohmann::ordered_json original;
  for (auto& root : scene["objects"]) {
    if (root["name"] == "Game") root["components"].push_back({{"type", "ScoreKeeper"}});
    if (root["name"] != "Levels") continue;
    original = root["children"][0]["children"][0];
    root["children"][0]["children"][0] = {{"include", "levels/001.json"}};
  }
  ASSERT_FALSE(original.is_null());
  const std::string levelFile = dir.Write("levels/001.json", original.dump(1) + "\n");
  AppOptions o = Base(dir.Write("scene.json", scene.dump(1)));
  o.writeThresholds = o.validateLevels = true;
  o.levels = {1};
  o.jobs = 1;
  o.players = 6;  // a few of a person's plays, as the thresholds are set from them
  testing::internal::CaptureStdout();
  const int code = RunLevelValidation(o);
  const std::string table = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0) << table;
  EXPECT_NE(table.find("star scores written to 1 level files"), std::string::npos) << table;

  std::ifstream written(levelFile);
  nlohmann::ordered_json level = nlohmann::ordered_json::parse(written);
  nlohmann::ordered_json& component = level["components"][0];
  ASSERT_TRUE(component.contains("TwoStarScore") && component.contains("ThreeStarScore")) << level.dump(1);
  const int two = component["TwoStarScore"], three = component["ThreeStarScore"];
  EXPECT_GT(two, 0);
  EXPECT_GE(three, two);
  component.erase("TwoStarScore");
  component.erase("ThreeStarScore");
  EXPECT_EQ(level.dump(1), original.dump(1)) << "nothing else changed, not even the order";

  // Validated again without writing, the table judges the level by the thresholds it has now.
  o.writeThresholds = false;
  testing::internal::CaptureStdout();
  RunLevelValidation(o);
  const std::string again = testing::internal::GetCapturedStdout();
  EXPECT_NE(again.find(std::to_string(two)), std::string::npos) << again;
  EXPECT_EQ(again.find("NO THRESHOLDS"), std::string::npos) << again;

  // Strict, the run fails exactly when the stars' verdict on its level does.
  o.strict = true;
  testing::internal::CaptureStdout();
  const int strict = RunLevelValidation(o);
  const std::string judged = testing::internal::GetCapturedStdout();
  const bool shared = judged.find("1-3 in the commonest bird count") != std::string::npos;
  EXPECT_EQ(strict, shared ? 0 : 1) << judged;
  EXPECT_NE(judged.find(shared ? "1 levels whose stars" : "0 levels whose stars"), std::string::npos) << judged;
}

TEST(LevelValidatorCandidatesTest, TapBirdsGetTapsAndEveryPullThrows) {
  const auto plain = LevelValidator::Candidates("Bomb");
  const auto taps = LevelValidator::Candidates("Cluster");
  EXPECT_EQ(LevelValidator::Candidates("SpeedUp").size(), taps.size());
  EXPECT_GT(taps.size(), plain.size());
  for (const auto& t : plain) EXPECT_EQ(t.TapFrames, -1);
  for (const auto& t : taps) EXPECT_GE(t.TapFrames, 0);
  // The slingshot throws only beyond a pull of 1.0 and holds the bird within its full pull;
  // the launch speed (the pull squared) runs from half the fastest to nearly the fastest.
  for (float full : {1.5f, 4.25f}) {
    float shortest = full, longest = 0;
    for (const auto& t : LevelValidator::Candidates("Cluster", full)) {
      const float d = std::sqrt(t.Pull.x * t.Pull.x + t.Pull.y * t.Pull.y);
      EXPECT_GT(d, 1.0f) << full;
      EXPECT_LE(d, full) << full;
      shortest = std::min(shortest, d), longest = std::max(longest, d);
    }
    EXPECT_NEAR(shortest * shortest / (full * full), 0.5f, 1e-4) << full;
    EXPECT_NEAR(longest * longest / (full * full), 0.95f, 1e-4) << full;
  }
}

TEST_F(LevelValidatorTest, TheSettlingCheckTellsAStandingLevelFromOneThatFalls) {
  LogCapture quiet;
  // The heavy pig rests on the ground; a brick put up in the air falls.
  std::ifstream in(UnwinnableScene());
  nlohmann::json scene = nlohmann::json::parse(in);
  nlohmann::json* pieces = nullptr;
  for (auto& root : scene["objects"])
    if (root["name"] == "Levels") pieces = &root["children"][0]["children"][1]["children"];
  ASSERT_NE(pieces, nullptr);
  *pieces = nlohmann::json::array({{{"name", "Brick1"},
                                    {"tag", "Brick"},
                                    {"position", {6.75, 3}},
                                    {"components",
                                     {{{"type", "Rigidbody2D"}, {"Mass", 1}},
                                      {{"type", "BoxCollider2D"}, {"Size", {0.5, 0.5}}},
                                      {{"type", "Health"}, {"Destroyable", false}}}}}});
  const std::string file = dir.Write("falls.json", scene.dump(1));
  LevelValidator v(Base(file));
  const LevelValidator::Settling stands = v.Settle(1, 5);
  EXPECT_TRUE(stands.Ran);
  EXPECT_EQ(stands.Pieces, 1);
  EXPECT_LT(stands.MostMoved, 0.01f);
  EXPECT_TRUE(stands.Stands());
  const LevelValidator::Settling falls = v.Settle(2, 5);
  EXPECT_EQ(falls.Pieces, 1);
  EXPECT_GT(falls.MostMoved, 1.0f);
  EXPECT_EQ(falls.Mover, "Brick1");
  EXPECT_FALSE(falls.Stands());

  AppOptions o = Base(file);
  o.settleLevels = true;
  o.levels = {1, 2};
  o.jobs = 2;
  testing::internal::CaptureStdout();
  const int code = RunSettleCheck(o);
  const std::string table = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  EXPECT_NE(table.find("2 levels, 1 stand, 1 do not"), std::string::npos) << table;
}
}  // namespace
