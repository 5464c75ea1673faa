// Input: queued raw events become each frame's pointer and touch state; world points go
// through the main camera; the interface answers whether the pointer is over it.
#include "platform/input/Input.h"

#include "platform/render/Camera.h"
#include "tests/common/TestHost.h"

namespace {

// Events are queued on the system's own instance, while the answers are read through Input's
// static functions. Queued events take effect when a frame runs, so the tests queue first, then
// run a frame, then look.
class InputTest : public HostTest {
 protected:
  InputTest() : input(host->AddSystem<Input>()) {}
  Input& input;
};

TEST_F(InputTest, PointerIsPressedHeldAndReleasedFrameByFrame) {
  // The steps run one after another on the same input, and each builds on the state left by the
  // one before: the empty step after the first Down expects the pointer to be held still. Moving
  // or removing a step changes what the later ones must expect.
  struct Step {
    std::vector<PointerAction> events;
    bool pressed, held, released;
  } steps[] = {
      {{}, false, false, false},
      {{PointerAction::Down}, true, true, false},
      {{}, false, true, false},
      {{PointerAction::Move}, false, true, false},
      {{PointerAction::Up}, false, false, true},
      {{}, false, false, false},
      {{PointerAction::Down, PointerAction::Up}, true, false, true},  // a tap inside one frame
      {{PointerAction::Up}, false, false, false},                     // up without a down
      {{PointerAction::Down, PointerAction::Down}, true, true, false},
  };
  float x = 0;
  for (size_t i = 0; i < std::size(steps); ++i) {
    // The x grows by 10 with each event and never repeats, so the position checked after the loop
    // can only be that of the last of the eight events, 80.
    for (PointerAction a : steps[i].events) input.QueuePointer(a, {x += 10, 5});
    Frames(1);
    EXPECT_EQ(Input::PointerPressed(), steps[i].pressed) << "step " << i;
    EXPECT_EQ(Input::PointerHeld(), steps[i].held) << "step " << i;
    EXPECT_EQ(Input::PointerReleased(), steps[i].released) << "step " << i;
  }
  EXPECT_EQ(Input::PointerPosition(), Vec2(x, 5));  // the last event's position
}

TEST_F(InputTest, WorldPointsGoThroughTheMainCameraWhenTaken) {
  input.QueuePointerAtWorld(PointerAction::Down, {1, 1});
  Frames(1);
  // Without a main camera the point cannot be turned into a screen position. The event is then
  // reported as an error and gives no press, rather than a press at a made-up place.
  EXPECT_FALSE(Input::PointerPressed());
  EXPECT_TRUE(log.HasError("INPUT: [pointer] an event at world point (1.000000, 1.000000) needs a main camera"));

  SceneObject* camObject = host->CreateObject("Camera");
  auto* cam = camObject->AddComponent<Camera>();
  cam->OrthographicSize = 5;
  input.QueuePointerAtWorld(PointerAction::Down, {3, 2});
  camObject->SetPosition({1, 2, -10});  // moved after queueing: the event follows it
  Frames(1);
  EXPECT_TRUE(Input::PointerPressed());
  // Turning the screen position back into the world gives (3, 2) only if the event was placed with
  // the camera where it stands now. Placed with the camera's earlier position, it would come back
  // shifted by (1, 2).
  Vec3 world = Input::ScreenToWorld(Input::PointerPosition());
  EXPECT_NEAR(world.x, 3, 1e-4f);
  EXPECT_NEAR(world.y, 2, 1e-4f);
  // The point and the camera share the same y, so the event lands at half the screen's height.
  EXPECT_NEAR(Input::PointerPosition().y, 360, 1e-3f);
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
  input.QueueTouch(TouchAction::Down, 7, {100, 100});
  input.QueueTouch(TouchAction::Down, 3, {500, 100});
  Frames(1);
  ASSERT_EQ(Input::TouchCount(), 2);
  // Touches are listed in the order the fingers went down, not by finger id: 7 comes before 3.
  EXPECT_EQ(Input::GetTouch(0).FingerId, 7);
  EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).FingerId, 3);

  input.QueueTouch(TouchAction::Move, 7, {110, 90});
  input.QueueTouch(TouchAction::Move, 7, {120, 95});  // movements in a frame add up
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).Position, Vec2(120, 95));
  // The movement is measured from the last frame's position, (100, 100), to the last event's,
  // (120, 95), and not from the first event of this frame.
  EXPECT_EQ(Input::GetTouch(0).DeltaPosition, Vec2(20, -5));
  EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Stationary);

  input.QueueTouch(TouchAction::Up, 7, {130, 95});
  input.QueueTouch(TouchAction::Cancel, 3, {});
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);
  // Lifting the finger also moves it: from x 120 to 130 gives a last movement of 10 in the frame
  // that ends the touch.
  EXPECT_EQ(Input::GetTouch(0).DeltaPosition, Vec2(10, 0));
  EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Cancelled);
  // The point that came with the cancel, (0, 0), is ignored, and the touch keeps the last place it
  // was seen at.
  EXPECT_EQ(Input::GetTouch(1).Position, Vec2(500, 100));

  // An ended or cancelled touch is visible for exactly one frame, so code that reads touches has
  // that frame to notice the end.
  Frames(1);
  EXPECT_EQ(Input::TouchCount(), 0);
  input.QueueTouch(TouchAction::Move, 9, {1, 1});  // a finger never seen going down
  Frames(1);
  EXPECT_EQ(Input::TouchCount(), 0);
  // An index past the end gives a neutral touch and an error in the log, not a crash. Its finger
  // id 0 can also be a real finger's, so callers must go by TouchCount.
  EXPECT_EQ(Input::GetTouch(0).FingerId, 0);
  EXPECT_TRUE(log.HasError("INPUT: [GetTouch] touch 0 asked for, but there are 0 touches"));
}

TEST_F(InputTest, ScriptedTouchesAreTakenAsGivenThenStandStill) {
  // Phase and movement are taken as written, with no earlier position to work them out from: the
  // movement of (-5, 0) belongs to a finger that was not there before.
  input.SetNextFrameTouches({{0, TouchPhase::Moved, {600, 300}, {-5, 0}}, {1, TouchPhase::Ended, {10, 10}, {}}});
  Frames(1);
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).DeltaPosition, Vec2(-5, 0));
  EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Ended);
  Frames(1);
  // With nothing new scripted, the ended touch is gone, while the other stays in place with its
  // movement set back to zero. It would remain down until an event or script ends it.
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).DeltaPosition, Vec2());
  EXPECT_EQ(Input::GetTouch(0).Position, Vec2(600, 300));
}

TEST_F(InputTest, PointerOverUIAsksTheRegisteredInterface) {
  EXPECT_FALSE(Input::IsPointerOverUI());
  int panel = input.AddUIHitTest([](Vec2 p) { return p.x < 100; });
  input.QueuePointer(PointerAction::Move, {50, 50});
  Frames(1);
  EXPECT_TRUE(Input::IsPointerOverUI());
  input.QueuePointer(PointerAction::Move, {150, 50});
  Frames(1);
  EXPECT_FALSE(Input::IsPointerOverUI());
  input.AddUIHitTest([](Vec2 p) { return p.x > 140; });
  // No frame has run since the second test was added, so the tests are asked at the moment of the
  // call. At x 150 the panel says no and the new one yes: a single yes is enough.
  EXPECT_TRUE(Input::IsPointerOverUI());
  input.RemoveUIHitTest(panel);
  input.QueuePointer(PointerAction::Move, {50, 50});
  Frames(1);
  // At x 50 only the removed panel would have said yes; the test that remains wants x above 140.
  EXPECT_FALSE(Input::IsPointerOverUI());
}

// A pad's buttons go down and up frame by frame like the pointer; nothing counts before a pad
// is plugged in; the last pad pulled out leaves nothing held and no release behind it (no
// throw, no click), and its axes at rest.
TEST_F(InputTest, PadsArePluggedInPressedAndPulledOut) {
  input.QueuePadButton(PadButton::A, true);
  input.QueuePadAxis(PadAxis::LeftX, -1);
  Frames(1);
  EXPECT_FALSE(Input::PadConnected());
  EXPECT_FALSE(Input::PadButtonHeld(PadButton::A)) << "no pad: its events are not taken";
  EXPECT_EQ(Input::PadAxisValue(PadAxis::LeftX), 0);

  input.QueuePadAdded();
  input.QueuePadAdded();  // two pads feed one state
  input.QueuePadButton(PadButton::A, true);
  input.QueuePadAxis(PadAxis::LeftX, -1.2f);
  input.QueuePadAxis(PadAxis::RightTrigger, -0.5f);
  Frames(1);
  EXPECT_TRUE(Input::PadConnected());
  EXPECT_TRUE(Input::PadButtonPressed(PadButton::A) && Input::PadButtonHeld(PadButton::A));
  EXPECT_FALSE(Input::PadButtonPressed(PadButton::B));
  EXPECT_EQ(Input::PadAxisValue(PadAxis::LeftX), -1) << "clamped to the stick's travel";
  EXPECT_EQ(Input::PadAxisValue(PadAxis::RightTrigger), 0) << "a trigger runs from 0";
  Frames(1);
  EXPECT_FALSE(Input::PadButtonPressed(PadButton::A));
  EXPECT_TRUE(Input::PadButtonHeld(PadButton::A));
  EXPECT_EQ(Input::PadAxisValue(PadAxis::LeftX), -1) << "an axis stays until moved";
  input.QueuePadButton(PadButton::A, false);
  input.QueuePadButton(PadButton::Start, true);
  input.QueuePadButton(PadButton::Start, false);
  Frames(1);
  EXPECT_TRUE(Input::PadButtonReleased(PadButton::A));
  EXPECT_TRUE(Input::PadButtonPressed(PadButton::Start) && Input::PadButtonReleased(PadButton::Start))
      << "down and up within one frame: both seen";

  input.QueuePadButton(PadButton::X, true);
  input.QueuePadRemoved();
  Frames(1);
  EXPECT_TRUE(Input::PadConnected()) << "one pad is left";
  EXPECT_TRUE(Input::PadButtonHeld(PadButton::X));
  input.QueuePadRemoved();
  input.QueuePadRemoved();  // one more than there were: nothing
  Frames(1);
  EXPECT_FALSE(Input::PadConnected());
  EXPECT_FALSE(Input::PadButtonHeld(PadButton::X));
  EXPECT_FALSE(Input::PadButtonReleased(PadButton::X));
  EXPECT_EQ(Input::PadAxisValue(PadAxis::LeftX), 0);
  EXPECT_EQ(input.Taken().devices.size(), 2u) << "what the frame took, for replays";
}

// The keys of play are held and let go, with the modifiers held as each went down; the
// shoulder buttons zoom as the wheel does while held.
TEST_F(InputTest, PlayKeysAreHeldAndShouldersZoom) {
  input.QueueKey(PlayKey::Tab, true, ModShift);
  input.QueueKey(PlayKey::Left, true, 0);
  Frames(1);
  uint8_t mods = 0;
  EXPECT_TRUE(Input::KeyPressed(PlayKey::Tab, &mods));
  EXPECT_EQ(mods, ModShift);
  EXPECT_TRUE(Input::KeyHeld(PlayKey::Left));
  EXPECT_FALSE(Input::KeyHeld(PlayKey::Right));
  input.QueueKey(PlayKey::Left, false, 0);
  Frames(1);
  EXPECT_TRUE(Input::KeyReleased(PlayKey::Left));
  EXPECT_FALSE(Input::KeyHeld(PlayKey::Left));
  EXPECT_FALSE(Input::KeyPressed(PlayKey::Tab));

  input.QueuePadAdded();
  input.QueuePadButton(PadButton::RightShoulder, true);
  Frames(1, 0.5);
  EXPECT_FLOAT_EQ(Input::WheelDelta(), Input::ShoulderZoomSteps * 0.5f);
  EXPECT_EQ(input.Taken().wheel, 0) << "a recording keeps the button, not the steps it made";
  input.QueuePadButton(PadButton::LeftShoulder, true);
  Frames(1);
  EXPECT_EQ(Input::WheelDelta(), 0) << "both shoulders: no zoom";
  input.QueuePadButton(PadButton::RightShoulder, false);
  Frames(1, 0.25);
  EXPECT_FLOAT_EQ(Input::WheelDelta(), -Input::ShoulderZoomSteps * 0.25f);
}

TEST(InputWithoutSystem, AnswersNeutrally) {
  LogCapture log;
  Host host;
  host.RunFrame(1.0 / 60);
  EXPECT_FALSE(Input::PointerPressed());
  EXPECT_FALSE(Input::PointerHeld());
  EXPECT_FALSE(Input::IsPointerOverUI());
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_EQ(Input::ScreenToWorld({1, 1}), Vec3());
  EXPECT_FALSE(Input::PadConnected() || Input::PadButtonHeld(PadButton::A) || Input::KeyHeld(PlayKey::Space));
  EXPECT_EQ(Input::PadAxisValue(PadAxis::LeftY), 0);
  EXPECT_TRUE(log.HasError("INPUT: [ScreenToWorld] there is no main camera"));
}

}  // namespace
