// Episode backgrounds switched when a level opens.
#include <string>

#include "game/GameClasses.h"
#include "game/camera/BackgroundController.h"
#include "game/flow/GameController.h"
#include "tests/common/TestHost.h"

namespace {

// Three episodes' scenery; "Sun" is listed under episodes 1 and 2, episode 4 has no record.
const char* BackgroundScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "GameController"}]},
  {"name": "Scenery", "components": [{"type": "BackgroundController", "Episodes": [
      {"Episode": 1, "Background": ["Sky/Day", "Sky/Sun", "Hills/Green"]},
      {"Episode": 2, "Background": ["Sky/Night", "Sky/Sun"]},
      {"Episode": 3, "Background": ["Hills/Sand"]}]}]},
  {"name": "Sky", "children": [{"name": "Day"}, {"name": "Night"}, {"name": "Sun"}]},
  {"name": "Hills", "children": [{"name": "Green"}, {"name": "Sand"}]}
]})";

class BackgroundTest : public HostTest {
 protected:
  BackgroundTest() {
    RegisterGameClasses();
    EXPECT_TRUE(host->LoadScene(dir.Write("scenery.json", BackgroundScene))) << log.AllErrors();
    Frames(1);
  }
  // The scenery objects shown, in a fixed order.
  std::string Shown() {
    std::string shown;
    for (const char* path : {"Sky/Day", "Sky/Night", "Sky/Sun", "Hills/Green", "Hills/Sand"})
      if (host->FindAny(path)->ActiveSelf()) shown += std::string(shown.empty() ? "" : " ") + path;
    return shown;
  }
  void Open(int episode, int level) {
    GameController::Instance()->SetCurrentEpisode(episode);
    BackgroundController::Instance()->OpenLevel(level);
  }
  TempDir dir;
};

TEST_F(BackgroundTest, TheCurrentEpisodeDecidesWhatIsShown) {
  struct Case {
    int episode, level;
    const char* shown;
  } cases[] = {
      {2, 26, "Sky/Night Sky/Sun"},
      {1, 1, "Sky/Day Hills/Green"},  // Sun: see below
      {3, 3, "Hills/Sand"},  // the level number plays no part
      {4, 76, ""},           // no record: no background at all
      {1, 60, "Sky/Day Hills/Green"},
  };
  for (const auto& c : cases) {
    Open(c.episode, c.level);
    EXPECT_EQ(Shown(), c.shown) << "episode " << c.episode;
  }
}

TEST_F(BackgroundTest, AnObjectUnderTwoEpisodesEndsAsTheLaterRecordSays) {
  Open(1, 1);
  EXPECT_FALSE(host->FindAny("Sky/Sun")->ActiveSelf());  // episode 2's record hides it again
  Open(2, 26);
  EXPECT_TRUE(host->FindAny("Sky/Sun")->ActiveSelf());
}

}  // namespace
