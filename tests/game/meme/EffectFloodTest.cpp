// Many targets destroyed at once: hit markers, smoke, captions and their sounds stay within
// their caps per frame and on at once, and effects show as ever once the flood is over.
#include <algorithm>

#include "tests/game/DamageScene.h"
#include "tests/game/meme/MemeScene.h"
#include "utils/AudioUtility.h"

namespace {
using EffectFloodTest = MemeTest;

// The pool entries of MemeScene: 0 sounds, 1 captions, 2 hit markers, 3 smoke.
constexpr size_t Sounds = 0, Hitmarks = 2, Smoke = 3;

TEST_F(EffectFloodTest, ABurstInOneFrameShowsOneFramesWorthOfEachEffect) {
  for (int i = 0; i < 500; ++i) {
    effects->OnTargetDestroyed("Brick", {static_cast<float>(i % 20), 0, 0});
    effects->SpawnParticles({0, static_cast<float>(i % 20), 0});
  }
  EXPECT_EQ(static_cast<int>(Taken(Hitmarks).size()), effects->HitmarkCap().PerFrame);
  EXPECT_EQ(static_cast<int>(Taken(Smoke).size()), effects->SmokeCap().PerFrame);
  EXPECT_EQ(captions->OnScreen(), captions->Cap().PerFrame);
  EXPECT_EQ(static_cast<int>(Playing().size()), AudioUtility::Instance()->SoundCap().PerFrame);
  // The pools hold as many as may be on at once, made before the first frame, and the burst
  // made no more (it asked for fifteen times as many).
  EXPECT_EQ(static_cast<int>(scene.pool->PooledObjects(Hitmarks).size()), effects->HitmarkCap().Alive);
  EXPECT_EQ(static_cast<int>(scene.pool->PooledObjects(Smoke).size()), effects->SmokeCap().Alive);
  EXPECT_EQ(static_cast<int>(scene.pool->PooledObjects(1).size()), captions->Cap().Alive);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(EffectFloodTest, AFloodOverManyFramesKeepsEachEffectUnderItsCapAndNormalOnesFollowIt) {
  int most[4] = {};
  for (int frame = 0; frame < 120; ++frame) {
    for (int i = 0; i < 100; ++i) {
      effects->OnTargetDestroyed("Brick", {0, 0, 0});
      effects->SpawnParticles({0, 0, 0});
    }
    const int on[4] = {static_cast<int>(Taken(Sounds).size()), captions->OnScreen(),
                       static_cast<int>(Taken(Hitmarks).size()), static_cast<int>(Taken(Smoke).size())};
    for (int k = 0; k < 4; ++k) most[k] = std::max(most[k], on[k]);
    Frames(1);
  }
  // Each cap is reached, and never passed.
  EXPECT_EQ(most[Sounds], AudioUtility::Instance()->SoundCap().Alive);
  EXPECT_EQ(most[1], captions->Cap().Alive);
  EXPECT_EQ(most[Hitmarks], effects->HitmarkCap().Alive);
  EXPECT_EQ(most[Smoke], effects->SmokeCap().Alive);
  // A caption skipped takes no pick: the last text shown stays the last one picked.
  const std::string last = captions->LastShownText();
  effects->OnTargetDestroyed("Brick", {0, 0, 0});
  EXPECT_EQ(captions->LastShownText(), last);

  Frames(240);  // every effect of the flood has ended
  ASSERT_EQ(captions->OnScreen(), 0);
  ASSERT_TRUE(Taken(Hitmarks).empty());
  effects->OnTargetDestroyed("Brick", {3, 1, 0});
  effects->SpawnParticles({5, 1, 0});
  ASSERT_EQ(Taken(Hitmarks).size(), 1u);
  EXPECT_EQ(Taken(Hitmarks)[0]->Position(), Vec3(3, 1, 0));
  ASSERT_EQ(Taken(Smoke).size(), 1u);
  EXPECT_EQ(captions->OnScreen(), 1);
  EXPECT_NE(captions->LastShownText(), last);
  EXPECT_EQ(Playing(), std::vector<std::string>{"sounds/hitmark.wav"});
}

TEST_F(EffectFloodTest, TheThrowSoundAndAPigsBiteStillPlayInAFrameFullOfOtherSounds) {
  const int cap = AudioUtility::Instance()->SoundCap().PerFrame;
  for (int i = 0; i + 3 < cap; ++i) effects->OnTargetDestroyed("Brick", {0, 0, 0});
  effects->ShootEffect();
  effects->OnTargetDestroyed("Pig", {0, 0, 0});  // its hit marker's sound and a bite: the last two
  const std::vector<std::string> playing = Playing();
  ASSERT_EQ(static_cast<int>(playing.size()), cap);
  EXPECT_EQ(std::count(playing.begin(), playing.end(), "sounds/shoot.wav"), 1);
  EXPECT_EQ(std::count(playing.begin(), playing.end(), "sounds/bite1.wav") +
                std::count(playing.begin(), playing.end(), "sounds/bite2.wav"),
            1);
  effects->ShootEffect();  // one more in the same frame is not played
  EXPECT_EQ(static_cast<int>(Playing().size()), cap);
}

using BlastFloodTest = DamageTest;

TEST_F(BlastFloodTest, ABlastThroughHundredsOfTargetsDestroysThemAllWithinTheEffectCaps) {
  std::vector<SceneObject*> targets;
  for (int x = 0; x < 15; ++x)
    for (int y = 0; y < 15; ++y)
      targets.push_back(Target("T" + std::to_string(x) + "_" + std::to_string(y), "Brick",
                               {static_cast<float>(x) * 1.2f - 8.4f, static_cast<float>(y) * 1.2f - 8.4f}));
  explosion->MakeExplosion({0, 0}, explosion->Power, 20);
  // This field's markers and smoke never end by themselves: what is on only grows.
  int markers = 0, smoke = 0, mostNewMarkers = 0, mostNewSmoke = 0;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    const int m = static_cast<int>(Active("Hitmark").size()), s = static_cast<int>(Active("Smoke").size());
    mostNewMarkers = std::max(mostNewMarkers, m - markers);
    mostNewSmoke = std::max(mostNewSmoke, s - smoke);
    markers = m, smoke = s;
  }
  // The game goes on as before: every target is gone.
  EXPECT_EQ(std::count_if(targets.begin(), targets.end(), [](SceneObject* o) { return o->ActiveSelf(); }), 0);
  // All were reported in one frame and removed in one frame: one frame's worth of each then.
  EXPECT_EQ(mostNewMarkers, effects->HitmarkCap().PerFrame);
  EXPECT_EQ(mostNewSmoke, effects->SmokeCap().PerFrame);
  EXPECT_LE(markers, effects->HitmarkCap().Alive);
  EXPECT_LE(smoke, effects->SmokeCap().Alive);
}
}  // namespace
