// Faults a player saw in the game scene, each checked on the scene itself, in process: the
// panels' backdrops, the captions' colour, fake pictures from their first frame and on the
// pigs, the collider outlines, the slingshot's states in the trace, and one line for a level
// the scene does not have.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/LevelValidator.h"
#include "app/ScriptedPlayer.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/meme/MlgMasterRace.h"
#include "game/meme/MlgText.h"
#include "game/physics/SlingShot.h"
#include "platform/core/RemoteConfigStatus.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Overlay.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"
#include "tests/app/GameSceneApp.h"
#include "tests/common/TestHost.h"
#include "utils/ObjectPooler.h"

namespace {
class GameSceneFaultsTest : public GameSceneApp {
 protected:
  ~GameSceneFaultsTest() override {
    app.reset();
    Trace::Close();
    MlgMasterRace::MlgEnabled = false;
    RemoteConfigStatus::Set(RemoteRequestStatus::None);
  }

  // `drawn`: with a picture drawn (a headless screenshot at the end), so frames can be read.
  void Start(int level, bool overlay = false, bool drawn = false) {
    GameSceneApp::Start(level, [&](AppOptions& o) {
      o.overlay = overlay;
      if (drawn) o.screenshot = (dir.Path() / "last.png").string();
    });
  }
  SceneObject* Find(const char* path) { return app->GetHost().FindAny(path); }
};

TEST_F(GameSceneFaultsTest, PanelBackdropsKeepTheirOwnDarknessOnceShown) {
  Start(0);
  ASSERT_TRUE(Frames(2));
  struct Case {
    const char* view;
    void (*open)();
  };
  const Case cases[] = {
      {"Canvas/Confirm", [] { LevelManager::Instance()->SelectLevel(1); }},
      {"Canvas/PauseView", [] { GameController::Instance()->Pause(); }},
  };
  GameController::Instance()->Play(1);
  for (const Case& c : cases) {
    c.open();
    ASSERT_TRUE(Frames(40));  // the show clip takes 0.3 s
    const Image* backdrop = Find(c.view)->GetComponent<Image>();
    ASSERT_TRUE(Find(c.view)->ActiveInHierarchy()) << c.view;
    EXPECT_NEAR(backdrop->Color.a, 0.55f, 1e-3) << c.view << ": the game behind shows through";
    if (c.view == std::string("Canvas/Confirm")) LevelManager::Instance()->PlayLevel();
  }
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(GameSceneFaultsTest, CaptionsAreDrawnInTheScenesCaptionColour) {
  Start(1);
  ASSERT_TRUE(Frames(5));  // the level's start caption is up
  std::vector<Text*> texts;
  Find("Canvas/Captions")->GetComponentsInChildren(texts);
  ASSERT_FALSE(texts.empty());
  const Color wanted = MlgText::Instance()->FontColor;
  for (const Text* t : texts) {
    const Color drawn = Material::Tint(t->Color, t->Material.Get());
    EXPECT_EQ(drawn, wanted) << t->Value;
  }
}

TEST_F(GameSceneFaultsTest, FakeModeShowsFakePicturesFromTheFirstFrameAndOnThePigs) {
  Start(1);
  ASSERT_TRUE(Frames(5));
  RemoteConfigStatus::Set(RemoteRequestStatus::Success);  // remote settings said "mlg": false
  MlgMasterRace::MlgEnabled = false;
  ASSERT_TRUE(Frames(1));
  std::vector<SceneObject*> pigs;
  app->GetHost().FindAllWithTag("Pig", pigs);
  ASSERT_FALSE(pigs.empty());
  for (const SceneObject* pig : pigs) EXPECT_EQ(pig->GetComponent<SpriteRenderer>()->Sprite.File, "sprites/fake_pig.png");

  // Shown between two frames, as the effects are: the picture is already the fake one.
  SceneObject* marker = ObjectPooler::Instance()->Instantiate("Hitmark");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetComponent<SpriteRenderer>()->Sprite.File, "sprites/fake_hitmarker.png");
  SceneObject* effect = Find("Canvas/Effects/Fx1");
  effect->SetActive(true);
  EXPECT_EQ(effect->GetComponent<Image>()->Sprite.File, "sprites/fx_1_fake.png");

  MlgMasterRace::MlgEnabled = true;  // and back
  ASSERT_TRUE(Frames(1));
  for (const SceneObject* pig : pigs) EXPECT_EQ(pig->GetComponent<SpriteRenderer>()->Sprite.File, "sprites/pig.png");
}

TEST_F(GameSceneFaultsTest, TheOverlayOutlinesTheGameScenesColliders) {
  Start(1, true);
  ASSERT_TRUE(Frames(5));
  const Overlay* overlay = Overlay::Find();
  ASSERT_NE(overlay, nullptr);
  EXPECT_GT(overlay->Lines().size(), 4u) << "the ground and the bricks";
  EXPECT_GT(overlay->Spheres().size(), 0u) << "the pigs and birds";
}

TEST_F(GameSceneFaultsTest, TheTraceFollowsTheSlingshotsStates) {
  std::vector<std::string> states;
  Trace::OpenSink([&states](std::string_view line) {
    if (line.find(R"("machine":"slingshot")") == std::string_view::npos) return;
    const size_t at = line.find(R"("state":")") + 9;
    states.emplace_back(line.substr(at, line.find('"', at) - at));
  });
  Start(1);
  ScriptedPlayer player(*app);
  const LevelValidator::Outcome o = LevelValidator::PlayIn(player, {{{1.2f, -0.4f}, -1}});
  EXPECT_FALSE(o.Stuck);
  ASSERT_TRUE(Frames(900));  // the throw settles and the next bird comes
  EXPECT_EQ(states, (std::vector<std::string>{"UserPulling", "BirdFlying", "Idle"}));
}

TEST_F(GameSceneFaultsTest, ThePreviewDrawsNoArcForAPullThatWouldSlideBack) {
  Start(1);
  ScriptedPlayer player(*app);
  ASSERT_TRUE(player.WaitForBird(600, 30));
  SlingShot* slingshot = SlingShot::Instance();
  ASSERT_NE(slingshot, nullptr);
  const LineRenderer* arc = slingshot->TrajectoryLineRenderer.Get();
  ASSERT_NE(arc, nullptr);
  // Pulls along the throw's line, each held; the short ones let go (they slide back), the
  // last one held.
  const struct {
    float pull;
    bool throws;
  } cases[] = {{0.3f, false}, {0.7f, false}, {0.95f, false}, {1.2f, true}, {1.5f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pull);
    ASSERT_TRUE(player.WaitForBird(600, 30));
    ASSERT_TRUE(player.Pull({-c.pull, 0}));
    ASSERT_TRUE(player.Step(ScriptedPlayer::DragFrames + 2));
    ASSERT_EQ(slingshot->SlingshotState, SlingshotState::UserPulling);
    const SceneObject* bird = slingshot->BirdToThrow.Get();
    ASSERT_NE(bird, nullptr);
    const float distance = (slingshot->SlingshotMiddle() - bird->Position()).Magnitude();
    ASSERT_EQ(distance > SlingShot::MinThrowPull, c.throws) << distance;
    const bool drawn = arc->IsActiveAndEnabled() && arc->PositionCount() >= 2;
    EXPECT_EQ(drawn, c.throws) << "pulled " << distance << ", " << arc->PositionCount() << " points";
    if (c.throws) break;
    player.Release();
    ASSERT_TRUE(player.Step(3));
  }
}

TEST_F(GameSceneFaultsTest, TheGroundIsDrawnWithNoSeamBetweenItsTiles) {
  Start(1, false, true);
  Renderer2D* renderer = app->GetHost().GetSystem<Renderer2D>();
  ASSERT_NE(renderer, nullptr);
  renderer->SetDrawEveryFrame(true);
  // The opening view, then further along as the level's first look moves on.
  for (int frames : {3, 40, 80}) {
    SCOPED_TRACE(frames);
    ASSERT_TRUE(Frames(frames));
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(px, w, h));
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    // The soil rows: under the grass along the ground's top (y 0), above its underside.
    const int from = static_cast<int>(camera->WorldToScreenPoint({0, -0.25f, 0}).y);
    const int to = std::min(h, static_cast<int>(camera->WorldToScreenPoint({0, -1.0f, 0}).y));
    ASSERT_GT(to - from, 8);
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
    auto unlike = [&](int x, int y, int other) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(at(x, y)[c] - at(other, y)[c]);
      return d > 24;
    };
    // A seam is a column unlike both its neighbours the whole way down; the soil's own
    // pebbles never line up so.
    for (int x = 1; x + 1 < w; ++x) {
      int odd = 0;
      for (int y = from; y < to; ++y) odd += unlike(x, y, x - 1) && unlike(x, y, x + 1);
      EXPECT_LT(odd, (to - from) * 3 / 4) << "column " << x << " of rows " << from << " to " << to;
    }
  }
}

TEST_F(GameSceneFaultsTest, ALevelTheSceneDoesNotHaveIsOneErrorLine) {
  Start(51);
  EXPECT_FALSE(Frames(3));
  ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_NE(log.errors[0].find("--level 51: the scene has levels 1 to 50"), std::string::npos) << log.errors[0];
}
}  // namespace
