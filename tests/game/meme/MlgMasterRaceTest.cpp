// The real and fake content switch: nothing changes before the remote service has
// answered; after it, objects are hidden by their flags and given their picture every frame.
#include "game/GameClasses.h"
#include "game/meme/MlgMasterRace.h"
#include "platform/core/RemoteConfigStatus.h"
#include "platform/core/SceneObject.h"
#include "tests/common/TestHost.h"

namespace {

class MlgMasterRaceTest : public HostTest {
 protected:
  MlgMasterRaceTest() { RegisterGameClasses(); }
  MlgMasterRace* Switched(bool objectOnly, bool fake, bool withSprite = true, bool withImage = false) {
    SceneObject* o = host->CreateObject("Meme");
    if (withSprite) o->AddComponent<SpriteRenderer>()->Sprite = Scene;
    if (withImage) o->AddComponent<Image>()->Sprite = Scene;
    auto* m = o->AddComponent<MlgMasterRace>();
    m->IsObjectOnly = objectOnly;
    m->IsFakeObject = fake;
    m->Content = {Real, Fake};
    return m;
  }
  static const Sprite& SpriteOf(const MlgMasterRace* m) { return m->GetComponent<SpriteRenderer>()->Sprite; }
  inline static const Sprite Scene{"sprites/scene.png", {1, 1}};
  inline static const Sprite Real{"sprites/real.png", {1, 1}};
  inline static const Sprite Fake{"sprites/fake.png", {1, 1}};
};

TEST_F(MlgMasterRaceTest, BeforeASuccessfulAnswerNothingIsHiddenOrChanged) {
  for (RemoteRequestStatus status : {RemoteRequestStatus::None, RemoteRequestStatus::Pending, RemoteRequestStatus::Failed}) {
    RemoteConfigStatus::Set(status);
    for (bool mlg : {false, true}) {
      MlgMasterRace::MlgEnabled = mlg;
      MlgMasterRace* realOnly = Switched(true, false);
      MlgMasterRace* fakeOnly = Switched(false, true);
      Frames(2);
      EXPECT_TRUE(realOnly->Owner().ActiveSelf()) << RemoteConfigStatus::Name(status);
      EXPECT_TRUE(fakeOnly->Owner().ActiveSelf()) << RemoteConfigStatus::Name(status);
      EXPECT_EQ(SpriteOf(realOnly), Scene);
      host->Destroy(&realOnly->Owner());
      host->Destroy(&fakeOnly->Owner());
    }
  }
}

TEST_F(MlgMasterRaceTest, AfterTheAnswerTheFlagsDecideWhatIsShownAndThePictureFollowsTheSwitch) {
  struct Case {
    bool objectOnly, fake, mlg;
    bool shown;
  };
  const Case cases[] = {
      {false, false, true, true}, {false, false, false, true}, {true, false, true, true},   {true, false, false, false},
      {false, true, true, false}, {false, true, false, true},  {true, true, true, true},    {true, true, false, true},
  };
  RemoteConfigStatus::Set(RemoteRequestStatus::Success);
  for (const Case& c : cases) {
    MlgMasterRace::MlgEnabled = c.mlg;
    MlgMasterRace* m = Switched(c.objectOnly, c.fake);
    Frames(1);
    EXPECT_EQ(m->Owner().ActiveSelf(), c.shown) << c.objectOnly << c.fake << c.mlg;
    // The picture is given even in the frame that hides the object.
    EXPECT_EQ(SpriteOf(m), c.mlg ? Real : Fake) << c.objectOnly << c.fake << c.mlg;
    host->Destroy(&m->Owner());
  }
}

TEST_F(MlgMasterRaceTest, PicturesAreGivenEveryFrameToSpriteAndImageButOnlyWhenBothAreSet) {
  RemoteConfigStatus::Set(RemoteRequestStatus::Success);
  MlgMasterRace::MlgEnabled = true;
  MlgMasterRace* both = Switched(false, false, true, true);
  MlgMasterRace* half = Switched(false, false);
  half->Content.Fake = {};
  MlgMasterRace* neither = Switched(true, false, false, false);
  Frames(1);
  EXPECT_EQ(SpriteOf(both), Real);
  EXPECT_EQ(both->GetComponent<Image>()->Sprite, Real);
  EXPECT_EQ(SpriteOf(half), Scene);
  both->GetComponent<SpriteRenderer>()->Sprite = Scene;  // undone on the next frame
  MlgMasterRace::MlgEnabled = false;
  Frames(1);
  EXPECT_EQ(SpriteOf(both), Fake);
  EXPECT_EQ(both->GetComponent<Image>()->Sprite, Fake);
  EXPECT_FALSE(neither->Owner().ActiveSelf());  // the visibility rule holds without pictures
  // Hidden stays hidden when the switch turns back.
  MlgMasterRace::MlgEnabled = true;
  Frames(1);
  EXPECT_FALSE(neither->Owner().ActiveSelf());
}

}  // namespace
