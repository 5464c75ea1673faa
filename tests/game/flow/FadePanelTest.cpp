// Panels shown and hidden with clips driven on real frame time, capped by the host's maximum
// frame duration.
#include <string>

#include "game/GameClasses.h"
#include "game/flow/FadePanel.h"
#include "platform/animation/Animation.h"
#include "tests/common/TestHost.h"
#include "utils/AppRuntime.h"

namespace {

// The show clip slides the panel from x 0 to 10 in 0.5 s; the hide clip back to 0 in 0.25 s.
const char* PanelScene = R"({"objects": [
  {"name": "Pause", "active": false, "components": [
    {"type": "Animation", "Clips": [
      {"Name": "ShowPopup", "Tracks": [{"Property": "PositionX", "Keys": [[0, 0], [0.5, 10]]}]},
      {"Name": "HidePopup", "Tracks": [{"Property": "PositionX", "Keys": [[0, 10], [0.25, 0]]}]}]},
    {"type": "FadePanel"}]}
]})";

class FadePanelTest : public HostTest {
 protected:
  FadePanelTest() {
    RegisterGameClasses();
    EXPECT_TRUE(host->LoadScene(dir.Write("panel.json", PanelScene))) << log.AllErrors();
    object = host->FindAny("Pause");
    panel = object->GetComponent<FadePanel>();
  }
  float X() const { return object->Position().x; }
  float ClipTime(const char* clip) { return object->GetComponent<Animation>()->State(clip)->Time; }

  TempDir dir;
  SceneObject* object = nullptr;
  FadePanel* panel = nullptr;
};

TEST_F(FadePanelTest, ShowsAndHidesThroughTheirClips) {
  panel->SetActive(true);
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_EQ(panel->CurrentClip(), "ShowPopup");
  Frames(15, 1.0 / 60);
  EXPECT_NEAR(X(), 5, 1e-3);
  Frames(15, 1.0 / 60);
  EXPECT_NEAR(X(), 10, 1e-3);
  EXPECT_EQ(panel->CurrentClip(), "");
  Frames(5);
  EXPECT_TRUE(object->ActiveSelf());

  panel->SetActive(false);
  EXPECT_TRUE(object->ActiveSelf());  // until the hide clip ends
  Frames(14, 1.0 / 60);
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_NEAR(X(), 10.0 / 0.25 * (0.25 - 14.0 / 60), 1e-3);
  Frames(1, 1.0 / 60);
  EXPECT_FALSE(object->ActiveSelf());
  EXPECT_NEAR(X(), 0, 1e-3);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(FadePanelTest, ClipsRunOnRealTimeCappedByTheLongestFrame) {
  host->GetClock().SetTimeScale(0);  // game time stands still; panels move anyway
  panel->SetActive(true);
  Frames(6, 0.05);
  EXPECT_NEAR(ClipTime("ShowPopup"), 0.3, 1e-4);
  EXPECT_NEAR(X(), 6, 1e-3);

  // A stalled frame of 0.4 s advances it by the longest frame only, not past its end.
  host->GetClock().SetMaxDeltaTime(0.1f);
  Frames(1, 0.4);
  EXPECT_NEAR(ClipTime("ShowPopup"), 0.4, 1e-4);
  EXPECT_EQ(panel->CurrentClip(), "ShowPopup");
}

TEST_F(FadePanelTest, AskingForTheStateItHasDoesNothing) {
  panel->SetActive(false);
  EXPECT_FALSE(object->ActiveSelf());
  EXPECT_EQ(panel->CurrentClip(), "");

  panel->SetActive(true);
  Frames(12, 1.0 / 60);
  panel->SetActive(true);  // already shown: the show clip runs on from where it was
  EXPECT_NEAR(ClipTime("ShowPopup"), 0.2, 1e-4);
  Frames(1, 1.0 / 60);
  EXPECT_NEAR(X(), 13.0 / 60 * 20, 1e-3);
}

TEST_F(FadePanelTest, HidingDuringTheShowClipRestartsFromTheHideClipsStart) {
  panel->SetActive(true);
  Frames(10, 1.0 / 60);
  panel->SetActive(false);
  EXPECT_EQ(panel->CurrentClip(), "HidePopup");
  EXPECT_FLOAT_EQ(ClipTime("HidePopup"), 0);
  Frames(1, 1.0 / 60);
  EXPECT_NEAR(X(), 10 - 40.0 / 60, 1e-3);  // the hide clip's pose, not the show clip's
  Frames(14, 1.0 / 60);
  EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(FadePanelTest, ShowingDuringTheHideClipLetsItEndHidden) {
  panel->SetActive(true);
  Frames(40);
  panel->SetActive(false);
  Frames(5);
  panel->SetActive(true);
  EXPECT_EQ(panel->CurrentClip(), "HidePopup");
  Frames(15);
  EXPECT_FALSE(object->ActiveSelf());
  EXPECT_EQ(panel->CurrentClip(), "");
}

TEST_F(FadePanelTest, WithoutClipNamesItShowsAndHidesAtOnce) {
  panel->ShowAnimName = "";
  panel->HideAnimName = "";
  panel->SetActive(true);
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_EQ(panel->CurrentClip(), "");
  Frames(3);
  EXPECT_FLOAT_EQ(X(), 0);  // nothing played
  panel->SetActive(false);
  EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(FadePanelTest, AMissingHideClipHidesAtOnceRatherThanNever) {
  panel->HideAnimName = "Vanish";
  panel->SetActive(true);
  Frames(40);
  panel->SetActive(false);
  EXPECT_TRUE(log.HasError("no clip named 'Vanish'")) << log.AllErrors();
  EXPECT_FALSE(object->ActiveSelf());
  EXPECT_EQ(panel->CurrentClip(), "");

  log.Clear();
  panel->ShowAnimName = "Appear";
  panel->SetActive(true);
  EXPECT_TRUE(log.HasError("no clip named 'Appear'"));
  EXPECT_TRUE(object->ActiveSelf());
}

}  // namespace
