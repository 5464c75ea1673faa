// The sounds of play: a thrown bird's own cry, the blast, the cluster split, and the knock of
// a hit, chosen by what the target is made of and kept from piling up.
#include <string>
#include <vector>

#include "game/physics/HitSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Trace.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/game/physics/ThrowTest.h"

namespace {
class GameSoundsTest : public ThrowTest {
 protected:
  GameSoundsTest() {
    Trace::OpenSink([this](std::string_view line) {
      const size_t at = line.find("\"clip\":\"");
      if (line.find("\"type\":\"sound\"") != std::string_view::npos && at != std::string_view::npos)
        heard.emplace_back(line.substr(at + 8, line.find('"', at + 8) - at - 8));
    });
  }
  ~GameSoundsTest() override { Trace::Close(); }

  std::vector<std::string> heard;
};

TEST_F(GameSoundsTest, AThrownBirdCriesWithItsOwnSourceAndBlastsAndSplitsAreHeard) {
  SceneObject* bird = ReadyBird("Doritos");
  bird->AddComponent<AudioSource>()->Clip = {"sounds/cry_doritos.wav", 0.4f};
  scene.birds->SplitSound = {"sounds/pop.wav", 0.1f};
  scene.explosion->Sound = {"sounds/explosion.wav", 1.4f};
  PullAndRelease(ThrowScene::Middle.XY() + Vec2{-1.2f, -0.3f});
  EXPECT_EQ(heard, (std::vector<std::string>{"sounds/cry_doritos.wav"})) << "the throw";
  Tap();
  EXPECT_EQ(heard.back(), "sounds/pop.wav") << "the split";
  scene.explosion->MakeExplosion({6, 0}, 0.0f);
  Frames(2);
  EXPECT_EQ(heard.back(), "sounds/explosion.wav");
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(GameSoundsTest, AHitKnocksByWhatTheTargetIsMadeOfFastEnoughAndNotTooOften) {
  HitSounds* sounds = host->CreateObject("Sounds")->AddComponent<HitSounds>();
  sounds->Sounds = {{"stone", {"sounds/hit_2.wav", 0.3f}}, {"glass", {"sounds/hit_3.wav", 0.3f}},
                    {"", {"sounds/hit_1.wav", 0.3f}}};
  struct Case {
    const char* picture;
    float speed;
    float after;  // seconds since the previous case
    const char* heard;  // null: silent
  };
  const Case cases[] = {
      {"sprites/brick_stone.png", 5, 1, "sounds/hit_2.wav"},
      {"sprites/brick_glass.png", 5, 0.02f, nullptr},  // too soon after the last knock
      {"sprites/brick_glass.png", 5, 0.2f, "sounds/hit_3.wav"},
      {"sprites/pig.png", 5, 0.2f, "sounds/hit_1.wav"},  // anything else knocks like wood
      {"sprites/brick_wood.png", 1, 0.2f, nullptr},      // a body settling, not a hit
  };
  SceneObject* target = scene.bricks[0];
  auto* picture = target->AddComponent<SpriteRenderer>();
  for (const Case& c : cases) {
    Frames(static_cast<uint64_t>(c.after / 0.02f + 0.5f), 0.02);
    picture->Sprite.File = c.picture;
    heard.clear();
    sounds->OnHit(*target, c.speed);
    Frames(1);
    EXPECT_EQ(heard, c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{}) << c.picture << " " << c.after;
  }
}
}  // namespace
