// Keys and the game controller as the game reads them: one binding table, keyboard and pad
// merged into the same keys, SDL's codes mapped, window points turned into UI points.
#include <gtest/gtest.h>

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_scancode.h>

#include "platform/input/DeviceInput.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/input/SdlInputMap.h"

namespace engine {
namespace {

// Feeds simulated devices into the input layer and checks what the game would read back. A test
// sets keys, pad controls, triggers or the stick on a DeviceInput, NextFrame passes them on to the
// static Input state, and InputBindings answers from there in terms of controls. Input outlives
// each DeviceInput, so the fixture resets it around every test, and loops over cases either reset
// it again or let go of what they pressed. The two tests without the fixture check the window
// point conversion and the binding table, which need no frames.
class DesktopInputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  // What a frame sees after the window fed its devices.
  static void NextFrame(DeviceInput& devices) {
    // The devices hand over their changes before the frame begins, so a press set before this call
    // already counts as going down when it returns.
    devices.Apply();
    Input::BeginFrame();
  }
};

TEST_F(DesktopInputTest, EachKeyActsOnItsControl) {
  struct Case {
    int scancode;
    InputAction action;
  };
  const Case cases[] = {
      {SDL_SCANCODE_UP, InputAction::Accelerate},    {SDL_SCANCODE_W, InputAction::Accelerate},
      {SDL_SCANCODE_DOWN, InputAction::Brake},       {SDL_SCANCODE_S, InputAction::Brake},
      {SDL_SCANCODE_LEFT, InputAction::SteerLeft},   {SDL_SCANCODE_A, InputAction::SteerLeft},
      {SDL_SCANCODE_RIGHT, InputAction::SteerRight}, {SDL_SCANCODE_D, InputAction::SteerRight},
      {SDL_SCANCODE_LSHIFT, InputAction::Nitro},     {SDL_SCANCODE_RSHIFT, InputAction::Nitro},
      {SDL_SCANCODE_P, InputAction::Pause},          {SDL_SCANCODE_ESCAPE, InputAction::Back},
      {SDL_SCANCODE_AC_BACK, InputAction::Back},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scancode);
    const auto key = KeyFromScancode(c.scancode);
    ASSERT_TRUE(key.has_value());
    DeviceInput devices;
    devices.SetKeyboardKey(*key, true);
    NextFrame(devices);
    // Walks through every action, not just the expected one, so a key that also triggers a second
    // control fails here.
    for (int a = 0; a < static_cast<int>(InputAction::Count); ++a) {
      const auto action = static_cast<InputAction>(a);
      EXPECT_EQ(InputBindings::IsHeld(action), action == c.action) << InputBindings::ActionName(action);
      EXPECT_EQ(InputBindings::WentDown(action), action == c.action) << InputBindings::ActionName(action);
    }
    // Nothing changed on the device since the last frame: the hold must carry over while the press
    // must not repeat.
    NextFrame(devices);
    EXPECT_TRUE(InputBindings::IsHeld(c.action));
    EXPECT_FALSE(InputBindings::WentDown(c.action));  // only on the frame it went down
    devices.SetKeyboardKey(*key, false);
    NextFrame(devices);
    EXPECT_FALSE(InputBindings::IsHeld(c.action));
  }
  // F11 and Q map to keys although no case above ties them to a control; F5 has no mapping and
  // gives an empty optional instead of some fallback key.
  EXPECT_EQ(KeyFromScancode(SDL_SCANCODE_F11), Key::F11);
  EXPECT_EQ(KeyFromScancode(SDL_SCANCODE_Q), Key::Q);
  EXPECT_FALSE(KeyFromScancode(SDL_SCANCODE_F5).has_value());
}

// Presses and releases shorter than a frame: each press is seen once, held for one frame and
// released in the next, whichever device it came from.
TEST_F(DesktopInputTest, APressBetweenTwoFramesIsSeenOnceAndNoneIsLost) {
  struct Case {
    const char* name;
    int taps;  // down and up again, all between two frames
    bool pad;  // the pad's Start rather than the P key
  };
  const Case cases[] = {{"a key tap", 1, false}, {"a pad tap", 1, true}, {"two quick key taps", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input::Reset();
    DeviceInput devices;
    // No frame runs inside this loop, so the final state is simply "up". The taps can only be seen
    // if the device keeps the order of the changes and not just the last one.
    for (int i = 0; i < c.taps; ++i) {
      for (bool down : {true, false}) {
        if (c.pad) {
          devices.SetPadControl(PadControl::Start, down);
        } else {
          devices.SetKeyboardKey(Key::P, down);
        }
      }
    }
    int presses = 0, releases = 0;
    // A tap takes two frames, one down and one up. Two taps therefore need four of the six frames
    // run here, and the two left over would expose a repeated press or release.
    for (int frame = 0; frame < 2 * c.taps + 2; ++frame) {
      NextFrame(devices);
      if (InputBindings::WentDown(InputAction::Pause)) {
        ++presses;
        EXPECT_TRUE(InputBindings::IsHeld(InputAction::Pause)) << "held in the frame it went down";
      }
      // Also counts for the pad case, because Start reaches the game as the P key.
      if (Input::GetKeyUp(Key::P)) ++releases;
    }
    EXPECT_EQ(presses, c.taps);
    EXPECT_EQ(releases, c.taps);
    EXPECT_FALSE(InputBindings::IsHeld(InputAction::Pause));
    EXPECT_EQ(Input::GetPad(PadControl::Start), false);
  }
}

TEST_F(DesktopInputTest, APadActsThroughTheSameKeysAndBothDevicesMustLetGo) {
  struct Case {
    int button;
    InputAction action;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, InputAction::Accelerate},
      {SDL_CONTROLLER_BUTTON_X, InputAction::Brake},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, InputAction::SteerLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, InputAction::SteerRight},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, InputAction::Nitro},
      {SDL_CONTROLLER_BUTTON_START, InputAction::Pause},
      {SDL_CONTROLLER_BUTTON_B, InputAction::Back},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(InputBindings::ActionName(c.action));
    const auto control = PadControlFromButton(c.button);
    ASSERT_TRUE(control.has_value());
    DeviceInput devices;
    devices.SetPadControl(*control, true);
    NextFrame(devices);
    EXPECT_TRUE(InputBindings::IsHeld(c.action));
    EXPECT_TRUE(InputBindings::WentDown(c.action));
    // The keyboard joins in and lets go first: the pad still holds the control.
    const Key key = InputBindings::PrimaryKey(c.action);
    // Pad and keyboard now hold the same key, so the keyboard's release alone must not clear it;
    // the key goes up only when the pad control is released too.
    devices.SetKeyboardKey(key, true);
    NextFrame(devices);
    devices.SetKeyboardKey(key, false);
    NextFrame(devices);
    EXPECT_TRUE(InputBindings::IsHeld(c.action));
    devices.SetPadControl(*control, false);
    NextFrame(devices);
    EXPECT_FALSE(InputBindings::IsHeld(c.action));
  }
  // Triggers press beyond their threshold.
  DeviceInput devices;
  devices.SetTrigger(PadControl::RightTrigger, kTriggerThreshold * 0.5f);
  NextFrame(devices);
  EXPECT_FALSE(InputBindings::IsHeld(InputAction::Accelerate));
  devices.SetTrigger(PadControl::RightTrigger, 0.9f);
  devices.SetTrigger(PadControl::LeftTrigger, 0.9f);
  NextFrame(devices);
  EXPECT_TRUE(InputBindings::IsHeld(InputAction::Accelerate));
  EXPECT_TRUE(InputBindings::IsHeld(InputAction::Brake));
  // One call lets go of both triggers, with no need to set each back to zero.
  devices.ReleaseAll();
  NextFrame(devices);
  EXPECT_FALSE(InputBindings::IsHeld(InputAction::Accelerate));
  EXPECT_FALSE(InputBindings::IsHeld(InputAction::Brake));
}

TEST_F(DesktopInputTest, SteeringTakesTheKeysOverTheStickWithADeadZone) {
  struct Case {
    float stick;
    bool left, right;
    float steering;
  };
  // The stick's travel beyond the dead zone, stretched to the full range so that steering grows
  // from zero at the zone's edge instead of jumping. Halfway through that travel gives 0.5, and a
  // reading past the end, such as -1.2, is clamped to -1.
  const float live = 1.0f - kStickDeadZone;
  const Case cases[] = {
      {0.0f, false, false, 0.0f},
      {kStickDeadZone * 0.9f, false, false, 0.0f},
      {-kStickDeadZone * 0.9f, false, false, 0.0f},
      {kStickDeadZone + live * 0.5f, false, false, 0.5f},
      {-(kStickDeadZone + live * 0.25f), false, false, -0.25f},
      {1.0f, false, false, 1.0f},
      {-1.2f, false, false, -1.0f},
      {0.5f, true, false, -1.0f},  // a key gives full lock whatever the stick does
      {-0.5f, false, true, 1.0f},
      {0.5f + kStickDeadZone * 0.5f, true, true,
       (0.5f + kStickDeadZone * 0.5f - kStickDeadZone) / live},  // both keys cancel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stick << " " << c.left << c.right);
    // A case may end with its keys still down, and the next one starts with a new DeviceInput that
    // knows nothing of them, so the shared state has to be cleared.
    Input::Reset();
    DeviceInput devices;
    devices.SetStick(c.stick);
    devices.SetKeyboardKey(Key::Left, c.left);
    devices.SetKeyboardKey(Key::Right, c.right);
    NextFrame(devices);
    // With both keys down the stick decides: for a dead zone d the last case is (0.5 - 0.5d) / (1
    // - d), which is 0.5 whatever d is.
    EXPECT_NEAR(InputBindings::GetSteering(), c.steering, 1e-5f);
  }
}

TEST_F(DesktopInputTest, KeysSetByTheAutomationStayUntilTheDevicesChange) {
  DeviceInput devices;
  NextFrame(devices);
  Input::SetKey(Key::Up, true);  // as `key down Up` does
  // The device has no change to report for Up, so applying it must leave the key alone; copying
  // the device's whole state each frame would release it.
  NextFrame(devices);
  NextFrame(devices);
  EXPECT_TRUE(Input::GetKey(Key::Up));
  // The real key going down and up ends it.
  devices.SetKeyboardKey(Key::Up, true);
  NextFrame(devices);
  devices.SetKeyboardKey(Key::Up, false);
  NextFrame(devices);
  EXPECT_FALSE(Input::GetKey(Key::Up));
}

TEST(WindowPointTest, WindowPointsBecomeUiPointsFromTheBottomLeft) {
  struct Case {
    Vec2 window, windowSize, drawable, expected;
  };
  // Points are taken at the pixel's centre, scaled to the drawable and flipped vertically. In the
  // last case x is (640 + 0.5) * 2 = 1281 and y is 1440 - (360 + 0.5) * 2 = 719.
  const Case cases[] = {
      {{0, 0}, {1280, 720}, {1280, 720}, {0.5f, 719.5f}},  // top-left pixel
      {{1279, 719}, {1280, 720}, {1280, 720}, {1279.5f, 0.5f}},
      {{640, 360}, {1280, 720}, {2560, 1440}, {1281, 719}},  // a high-density screen doubles
  };
  for (const Case& c : cases) {
    const Vec2 p = WindowPointToScreen(c.window, c.windowSize, c.drawable);
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
  }
}

TEST(InputBindingsTableTest, EveryControlHasAKeyAndNoKeyServesTwo) {
  for (int a = 0; a < static_cast<int>(InputAction::Count); ++a) {
    const auto action = static_cast<InputAction>(a);
    // Key::Count stands for "no key" here, so an action without a binding shows up as that value.
    EXPECT_NE(InputBindings::PrimaryKey(action), Key::Count) << InputBindings::ActionName(action);
  }
  for (const KeyBinding& b : kKeyBindings) {
    // Looks each row up again by its key: if two rows gave one key to different actions, the
    // lookup could match only one of them and the other row would fail.
    EXPECT_EQ(InputBindings::ActionOf(b.key), b.action) << KeyName(b.key);
  }
  EXPECT_FALSE(InputBindings::ActionOf(Key::Return).has_value());
}

}  // namespace
}  // namespace engine
