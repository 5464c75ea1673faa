// The tutorial that hides the interface while its video plays.
#include "game/GameClasses.h"
#include "game/flow/Tutorial.h"
#include "tests/common/TestHost.h"

namespace {

const char* TutorialScene = R"({"objects": [
  {"name": "Canvas", "children": [{"name": "PauseBtn"}, {"name": "Hint"}]},
  {"name": "Tutorial", "active": false, "components": [
    {"type": "VideoPlayer", "Clip": {"File": "tutorial.webm", "Length": 12.5}},
    {"type": "Tutorial", "UiObjects": ["Canvas/PauseBtn", "Canvas/Hint"]}]}
]})";

class TutorialTest : public HostTest {
 protected:
  TutorialTest() {
    RegisterGameClasses();
    EXPECT_TRUE(host->LoadScene(dir.Write("tutorial.json", TutorialScene))) << log.AllErrors();
    tutorial = host->FindAny("Tutorial");
    Frames(1);
  }
  bool UiShown() {
    return host->FindAny("Canvas/PauseBtn")->ActiveSelf() && host->FindAny("Canvas/Hint")->ActiveSelf();
  }
  bool UiHidden() {
    return !host->FindAny("Canvas/PauseBtn")->ActiveSelf() && !host->FindAny("Canvas/Hint")->ActiveSelf();
  }
  // Runs frames of 0.1 s until `seconds` of game time have passed since `since`.
  void RunUntil(double since, double seconds) {
    while (host->GetClock().Time() < since + seconds - 1e-6) Frames(1, 0.1);
  }

  TempDir dir;
  SceneObject* tutorial = nullptr;
};

TEST_F(TutorialTest, HidesTheInterfaceUntilTheVideoAndTheDelayHavePassed) {
  const double shown = host->GetClock().Time();
  tutorial->SetActive(true);
  EXPECT_TRUE(UiHidden());
  RunUntil(shown, 13.4);
  EXPECT_TRUE(tutorial->ActiveSelf());
  EXPECT_TRUE(UiHidden());
  RunUntil(shown, 13.6);
  EXPECT_FALSE(tutorial->ActiveSelf());
  EXPECT_TRUE(UiShown());
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(TutorialTest, ClosingEarlyShowsTheInterfaceAndTheFirstCloseStillComes) {
  const double first = host->GetClock().Time();
  tutorial->SetActive(true);
  RunUntil(first, 5);
  tutorial->SetActive(false);
  EXPECT_TRUE(UiShown());

  tutorial->SetActive(true);  // its own close would be 13.5 s from now
  EXPECT_TRUE(UiHidden());
  RunUntil(first, 13.6);
  EXPECT_FALSE(tutorial->ActiveSelf());
  EXPECT_TRUE(UiShown());
}

}  // namespace
