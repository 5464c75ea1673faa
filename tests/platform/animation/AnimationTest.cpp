// Clips, the clip player, the animator and the video player, on game time.
#include <string>
#include <vector>

#include "platform/animation/Animation.h"
#include "platform/ui/Widgets.h"
#include "tests/common/TestHost.h"

namespace {
// The two tracks end at different times, 0.5 s for the position and 0.25 s for the alpha, so a
// test can tell the clip's length from that of its shorter track. An empty path means the object
// that carries the animation; "Shade" is the name of a child below it.
AnimationClip Slide() {
  AnimationClip clip;
  clip.Name = "ShowPopup";
  clip.Tracks.push_back({"", AnimatedProperty::UIPositionY, {{0, -400}, {0.5f, 0}}});
  clip.Tracks.push_back({"Shade", AnimatedProperty::Alpha, {{0, 0}, {0.25f, 1}}});
  return clip;
}

using AnimationTest = HostTest;

TEST_F(AnimationTest, TracksInterpolateBetweenKeysAndHoldTheEnds) {
  AnimationTrack t{"", AnimatedProperty::PositionX, {{0.5f, 10}, {1.0f, 20}, {2.0f, 0}}};
  struct Case {
    float time, value;
  };
  // 0.75 lies halfway between the keys at 0.5 and 1.0 and gives 15; 1.5 lies halfway down from 20
  // to 0 and gives 10. Times 0 and 9 fall outside the keys and take the first and the last value
  // instead of running on along the slope.
  for (const Case& c : {Case{0, 10}, Case{0.5f, 10}, Case{0.75f, 15}, Case{1.5f, 10}, Case{2, 0}, Case{9, 0}})
    EXPECT_FLOAT_EQ(t.Evaluate(c.time), c.value) << c.time;
  AnimationClip clip;
  clip.Tracks = {t};
  EXPECT_FLOAT_EQ(clip.Duration(), 2.0f) << "without a length, the last key's time";
  clip.Length = 3;
  EXPECT_FLOAT_EQ(clip.Duration(), 3.0f);
}

TEST_F(AnimationTest, PlayingAdvancesOnGameTimeAndEndsOnTheLastPose) {
  SceneObject* panel = host->CreateObject("Panel");
  auto* view = panel->AddComponent<View>();
  auto* shade = host->CreateObject("Shade", panel)->AddComponent<Image>();
  auto* anim = panel->AddComponent<Animation>();
  anim->Clips = {Slide()};
  ASSERT_TRUE(anim->Play("ShowPopup"));
  EXPECT_FLOAT_EQ(anim->State("ShowPopup")->Length, 0.5f);
  // Three frames make 0.375 s, three quarters of the slide: -400 + 0.75 * 400 = -100. The alpha
  // track ended at 0.25 s and holds its 1 while the longer track goes on.
  Frames(3, 0.125);
  EXPECT_FLOAT_EQ(view->Position.y, -100);
  EXPECT_FLOAT_EQ(shade->Color.a, 1);
  // 0.625 s is past the end of the clip. It stops by itself and leaves the last key's pose, so the
  // panel does not jump back to where it was.
  Frames(2, 0.125);
  EXPECT_FLOAT_EQ(view->Position.y, 0);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_FALSE(anim->Play("Nope"));
  EXPECT_TRUE(log.HasError("no clip named 'Nope'"));
}

TEST_F(AnimationTest, ADisabledClipMovesOnlyWhenSampled) {
  SceneObject* panel = host->CreateObject("Panel");
  auto* view = panel->AddComponent<View>();
  auto* anim = panel->AddComponent<Animation>();
  anim->Clips = {Slide()};
  anim->Play("ShowPopup");
  AnimationState* s = anim->State("ShowPopup");
  // Play alone writes no pose: the view is still at 0 after it, not at the first key's -400.
  // Switched off before any frame has run, the state then leaves the view alone.
  s->Enabled = false;
  s->Time = 0.25f;
  Frames(4);
  EXPECT_FLOAT_EQ(view->Position.y, 0) << "untouched between samples";
  // No frame runs between switching on and off, so the pose can only come from Sample. The time
  // set by hand, 0.25 s, is half of the slide and gives -200.
  s->Enabled = true;
  anim->Sample();
  s->Enabled = false;
  EXPECT_FLOAT_EQ(view->Position.y, -200);
}

TEST_F(AnimationTest, AnimatorLoopsItsFirstClipAndVideoKeepsTime) {
  SceneObject* fx = host->CreateObject("Fx");
  auto* animator = fx->AddComponent<Animator>();
  AnimationClip spin;
  spin.Name = "Spin";
  spin.Loop = true;
  spin.Tracks.push_back({"", AnimatedProperty::RotationZ, {{0, 0}, {1, 90}}});
  animator->Controller = {spin};
  auto* video = fx->AddComponent<VideoPlayer>();
  video->Clip = {"video/tutorial.ogv", 1.0f};
  // The clips were set after the components had been added. Switching the object off and on
  // enables both again with their clips in place, and the video then plays without a call to Play.
  fx->SetActive(false);
  fx->SetActive(true);
  EXPECT_TRUE(video->IsPlaying());
  Frames(6, 0.25);
  // The loop takes off one whole second and leaves 0.5 s, half of the 90 degrees. The video does
  // not loop: it stops, and its time stays at the clip's length.
  EXPECT_NEAR(fx->LocalEulerAngles().z, 45, 1e-3) << "1.5 s into a 1 s loop";
  EXPECT_FALSE(video->IsPlaying());
  EXPECT_FLOAT_EQ(video->Time(), 1.0f);
}
TEST_F(AnimationTest, AVideoShowsEveryFrameOfItsFlipBookInTurn) {
  SceneObject* screen = host->CreateObject("Tutorial");
  auto* image = screen->AddComponent<Image>();
  auto* video = screen->AddComponent<VideoPlayer>();
  video->Clip.File = "sprites/tutorial/frame_008.png";
  video->Clip.Length = 1.0f;
  video->Clip.Frames = 4;
  screen->SetActive(false);
  screen->SetActive(true);
  std::vector<std::string> shown{image->Sprite.File};
  // Four pictures in one second last 0.25 s each, so steps of 0.1 s cannot skip one, and twelve
  // steps run past the end. Only changes are noted, so a jump back to the first picture would show
  // up as a fifth entry.
  for (int i = 0; i < 12; ++i) {
    Frames(1, 0.1);
    if (image->Sprite.File != shown.back()) shown.push_back(image->Sprite.File);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"sprites/tutorial/frame_008.png", "sprites/tutorial/frame_009.png",
                                             "sprites/tutorial/frame_010.png", "sprites/tutorial/frame_011.png"}));
  EXPECT_FALSE(video->IsPlaying()) << "it ends on its last frame";

  screen->SetActive(false);
  screen->SetActive(true);
  EXPECT_EQ(image->Sprite.File, "sprites/tutorial/frame_008.png") << "shown again, it starts over";

  struct Case {
    const char *file, *frame2;
  };
  // The index is added to the number that ends the name: 9 + 2 makes 11 and grows a digit, while
  // 0099 + 2 keeps its width as 0101. The 2 in the folder's name is left alone, and a name without
  // a number stays the same for each index.
  for (const Case& c : {Case{"a/clip9.png", "a/clip11.png"}, Case{"still.png", "still.png"},
                        Case{"v2/frame_0099", "v2/frame_0101"}}) {
    VideoClip clip{c.file, 1, 3};
    EXPECT_EQ(clip.FrameFile(2), c.frame2) << c.file;
  }
}
}  // namespace
