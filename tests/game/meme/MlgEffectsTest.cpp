// What the effect manager plays and shows for throws and destroyed targets, and how the
// effect objects end themselves.
#include <algorithm>

#include "game/meme/MlgAnim.h"
#include "platform/animation/Animation.h"
#include "tests/game/meme/MemeScene.h"

namespace {
using MlgEffectsTest = MemeTest;

bool Has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(MlgEffectsTest, ABrickGetsTheHitSoundAMarkerAndACaptionButNoSoundBite) {
  effects->OnTargetDestroyed("Brick", {3, 1, 0});
  EXPECT_EQ(Playing(), std::vector<std::string>{"sounds/hitmark.wav"});
  ASSERT_EQ(Taken(2).size(), 1u);
  EXPECT_EQ(Taken(2)[0]->Position(), Vec3(3, 1, 0));
  ASSERT_EQ(Taken(1).size(), 1u);
  const MlgTexts builtIn;
  EXPECT_TRUE(Has(builtIn.DestroyTarget, CaptionText(Taken(1)[0])));
  EXPECT_EQ(captions->LastShownText(), CaptionText(Taken(1)[0]));
  EXPECT_TRUE(effects->CanPlayEffect());
  Frames(18);  // the hit sound's 0.3 s
  EXPECT_TRUE(Taken(0).empty());
  EXPECT_TRUE(Taken(2).empty());  // the marker ended itself after 0.25 s
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(MlgEffectsTest, APigAddsASoundBiteAtOnceAndAnEffectWithinTwoSeconds) {
  effects->OnTargetDestroyed("Pig", {0, 0, 0});
  const auto sounds = Playing();
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0], "sounds/hitmark.wav");
  EXPECT_TRUE(sounds[1] == "sounds/bite1.wav" || sounds[1] == "sounds/bite2.wav") << sounds[1];
  EXPECT_EQ(effects->LastPlayedEffect(), nullptr);
  effects->OnTargetDestroyed("PIG", {0, 0, 0});  // case matters: no second bite
  effects->OnTargetDestroyed("Pig", {0, 0, 0});  // in the cool-down: no second bite
  Frames(121);
  EXPECT_NE(effects->LastPlayedEffect(), nullptr);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(MlgEffectsTest, AThrowPlaysTheShootSound) {
  effects->ShootEffect();
  EXPECT_EQ(Playing(), std::vector<std::string>{"sounds/shoot.wav"});
}

TEST_F(MlgEffectsTest, EffectsEndAfterTheirTimeAndAnEarlyEndLeavesNothingPending) {
  struct Case {
    bool useAnimation;
    float clipLength;  // 0: no animator
    float effectTime;
    int framesToEnd;   // at 60 frames a second
  };
  const Case cases[] = {
      {true, 2.0f, 5.0f, 114},   // the clip's 2 s less a tenth
      {false, 2.0f, 3.0f, 180},  // EffectTime, the clip ignored
      {true, 0.0f, 0.5f, 30},    // nothing to time: EffectTime, with an error line
  };
  for (const Case& c : cases) {
    SceneObject* fx = host->CreateObject("Anim");
    fx->SetActive(false);
    auto* anim = fx->AddComponent<MlgAnim>();
    anim->UseAnimationTime = c.useAnimation;
    anim->EffectTime = c.effectTime;
    if (c.clipLength > 0) {
      SceneObject* art = host->CreateObject("Art", fx);
      AnimationClip clip;
      clip.Name = "Spin";
      clip.Length = c.clipLength;
      art->AddComponent<Animator>()->Controller = {clip};
    }
    fx->SetActive(true);
    Frames(c.framesToEnd - 1);
    EXPECT_TRUE(fx->ActiveSelf()) << c.framesToEnd;
    Frames(1);
    EXPECT_FALSE(fx->ActiveSelf()) << c.framesToEnd;
    // Switched off early, then on again: the new play time starts at the new activation.
    fx->SetActive(true);
    Frames(c.framesToEnd / 2);
    fx->SetActive(false);
    fx->SetActive(true);
    Frames(c.framesToEnd - 1);
    EXPECT_TRUE(fx->ActiveSelf()) << c.framesToEnd;
    Frames(1);
    EXPECT_FALSE(fx->ActiveSelf()) << c.framesToEnd;
    host->Destroy(fx);
  }
  EXPECT_EQ(log.errors.size(), 3u) << log.AllErrors();  // the third case, once per activation
  EXPECT_TRUE(log.HasError("UseAnimationTime is set but there is no animator clip"));
}

TEST_F(MlgEffectsTest, ATimedEffectDeactivatedEarlyStartsCleanOnItsNextActivation) {
  SceneObject* fx = effects->Effects[0].Get();
  fx->SetActive(true);
  Frames(20);
  fx->SetActive(false);
  fx->SetActive(true);
  Frames(29);
  EXPECT_TRUE(fx->ActiveSelf());
  Frames(1);
  EXPECT_FALSE(fx->ActiveSelf());
}

}  // namespace
