// The effect manager: hit markers and smoke, and a pig's full-screen effect with its
// cool-down and no repeats.
#include "tests/game/DamageScene.h"

using MlgManagerTest = DamageTest;

namespace {
std::vector<SceneObject*> MakeEffects(Host& host, MlgManager& m, int n) {
  std::vector<SceneObject*> out;
  for (int i = 0; i < n; ++i) {
    SceneObject* e = host.CreateObject("Effect" + std::to_string(i));
    e->SetActive(false);
    m.Effects.push_back(e);
    out.push_back(e);
  }
  return out;
}
int ActiveCount(const std::vector<SceneObject*>& objects) {
  int n = 0;
  for (SceneObject* o : objects) n += o->ActiveSelf();
  return n;
}
}  // namespace

TEST_F(MlgManagerTest, SetsTheTargetFrameRate) { EXPECT_EQ(Time::TargetFrameRate(), 120); }

TEST_F(MlgManagerTest, BrickGetsAHitMarkerOnlyAndSmokeGoesWhereAsked) {
  auto list = MakeEffects(*host, *effects, 2);
  effects->OnTargetDestroyed("Brick", {1, 2, 0});
  effects->OnTargetDestroyed("pig", {1, 2, 0});  // the tag is compared exactly
  ASSERT_EQ(Active("Hitmark").size(), 2u);
  EXPECT_EQ(Active("Hitmark")[0]->Position(), Vec3(1, 2, 0));
  EXPECT_TRUE(effects->CanPlayEffect());
  effects->SpawnParticles({-4, 0, 0});
  ASSERT_EQ(Active("Smoke").size(), 1u);
  EXPECT_EQ(Active("Smoke")[0]->Position(), Vec3(-4, 0, 0));
  Seconds(2.5f);
  EXPECT_EQ(ActiveCount(list), 0);
}

TEST_F(MlgManagerTest, PigEffectFollowsWithinTwoSecondsAndPigsInTheCoolDownGetNone) {
  auto list = MakeEffects(*host, *effects, 3);
  effects->OnTargetDestroyed("Pig", {0, 0, 0});
  EXPECT_FALSE(effects->CanPlayEffect());
  Seconds(0.48f);
  EXPECT_EQ(ActiveCount(list), 0);
  effects->OnTargetDestroyed("Pig", {0, 0, 0});  // within the second: no second effect
  Seconds(0.6f);
  EXPECT_TRUE(effects->CanPlayEffect());
  Seconds(1.0f);
  ASSERT_EQ(ActiveCount(list), 1);
  SceneObject* first = effects->LastPlayedEffect();
  first->SetActive(false);  // it ends itself
  effects->OnTargetDestroyed("Pig", {0, 0, 0});
  Seconds(2.1f);
  ASSERT_EQ(ActiveCount(list), 1);
  EXPECT_NE(effects->LastPlayedEffect(), first);
}

TEST_F(MlgManagerTest, NeverTheSameEffectTwiceInARowButASingleOneStillPlays) {
  auto list = MakeEffects(*host, *effects, 2);
  SceneObject* last = nullptr;
  for (int i = 0; i < 20; ++i) {
    effects->PlayRandomEffect();
    EXPECT_NE(effects->LastPlayedEffect(), last);
    last = effects->LastPlayedEffect();
  }
  effects->Effects.resize(1);
  list[0]->SetActive(false);
  effects->PlayRandomEffect();
  effects->PlayRandomEffect();
  EXPECT_TRUE(list[0]->ActiveSelf());
  effects->Effects.clear();
  effects->PlayRandomEffect();
  EXPECT_TRUE(log.HasError("MLG: [MlgManager on 'Effects'] Effects is empty")) << log.AllErrors();
}
