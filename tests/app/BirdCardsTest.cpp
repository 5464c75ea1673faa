// The special birds' cards on the game's own levels: the first level that gives a kind opens
// with its card (and only that card) until the tap that brings the first bird, which goes
// through the card to the game; the card is then remembered as seen, across runs, and never
// shows again; later levels with the same kind, and a level opened with no new kind, show none.
#include <string>

#include "app/GameApp.h"
#include "game/flow/BirdIntroduction.h"
#include "game/flow/Level.h"
#include "game/physics/SlingShot.h"
#include "game/state/PlayState.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Widgets.h"
#include "tests/app/GameSceneApp.h"
#include "tests/common/TestHost.h"

namespace {
const char* const Kinds[] = {"Sanic", "Nuke", "Doritos"};

class BirdCardsTest : public GameSceneApp {
 protected:
  SceneObject* Card(const char* kind) { return app->GetHost().Find(std::string("Canvas/GameView/Intro/") + kind); }
  // The kind whose card is on screen, "" for none; "several" when more than one is.
  std::string Shown() {
    std::string shown;
    for (const char* kind : Kinds)
      if (const SceneObject* card = Card(kind); card && card->ActiveInHierarchy()) shown = shown.empty() ? kind : "several";
    return shown;
  }
  // A tap on the middle of the card's panel, or low on the field when none is shown.
  void TapOn(const std::string& kind) {
    Vec2 at{640, 650};
    if (!kind.empty()) at = Card(kind.c_str())->GetComponent<Image>()->ScreenRect().Center();
    Input::Find()->QueuePointer(PointerAction::Down, at);
    Input::Find()->QueuePointer(PointerAction::Up, at);
  }
  bool BirdComes() {
    for (int i = 0; i < 300; ++i) {
      if (PlayState::Current() == GameState::Playing && SlingShot::Instance()->BirdToThrow.Get()) return true;
      if (!Frames(1)) return false;
    }
    return false;
  }
};

TEST_F(BirdCardsTest, EachSpecialBirdsFirstLevelShowsItsCardOnceAndTheTapGoesThrough) {
  struct Case {
    int level;
    const char* card;  // shown at the opening; "" for none
  } cases[] = {
      {1, ""},         // the plain bird needs no card
      {7, ""},         // speed-up birds, but level 6 is theirs
      {6, "Sanic"},
      {6, ""},         // seen: not again
      {9, "Doritos"},  // the first splitting birds
      {12, "Nuke"},    // the first bomb
      {12, ""},
      {9, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // A fresh run each time on the same data folder: "seen" is the settings store's.
    Start(c.level);
    ASSERT_TRUE(Frames(40));
    EXPECT_EQ(Shown(), c.card);
    if (*c.card) {
      // The first level of its kind, as the content has it.
      const auto kind = static_cast<BirdKind>(std::string(c.card) == "Sanic" ? 1 : std::string(c.card) == "Nuke" ? 2 : 3);
      EXPECT_EQ(BirdIntroduction::FirstLevelWith(kind), c.level);
      EXPECT_FALSE(BirdIntroduction::Seen(kind));
      // Still there when the look is over: only the tap takes it away.
      ASSERT_TRUE(Frames(200));
      EXPECT_EQ(Shown(), c.card);
    }
    TapOn(c.card);
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(Shown(), "");
    EXPECT_NE(PlayState::Current(), GameState::Start) << "the card caught the tap";
    ASSERT_TRUE(BirdComes());
    if (*c.card) {
      EXPECT_EQ(SettingsStore::Instance()->GetInt(std::string("Intro.") + c.card + ".Seen"), 1);
    }
    app.reset();
  }
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(BirdCardsTest, ACardLeftUnreadByLeavingTheLevelShowsAgain) {
  Start(6);
  ASSERT_TRUE(Frames(40));
  ASSERT_EQ(Shown(), "Sanic");
  Input::Find()->QueuePauseKey();
  ASSERT_TRUE(Frames(2));
  EXPECT_EQ(Shown(), "") << "the card stayed over the pause panel";
  app.reset();
  Start(6);
  ASSERT_TRUE(Frames(40));
  EXPECT_EQ(Shown(), "Sanic");
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}
}  // namespace
