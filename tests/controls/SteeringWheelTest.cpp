// The on-screen steering wheel, turned with real pointer events on the DrivingTest HUD.
#include <cmath>
#include <vector>

#include "TestSupport.h"
#include "controls/SteeringWheel.h"
#include "controls/VehicleStandardInput.h"

namespace {

using namespace engine;
using game::SteeringWheel;
using game::VehicleStandardInput;

/// Pointer direction from the centre, in degrees from screen up: atan of x over y.
float Deg(float x, float y) {
  return glm::degrees(std::atan2(std::abs(x), y));
}

class SteeringWheelTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Preferences::SetInt("SelectedBus", 1);
    Load("DrivingTest");
    Frames(1);
    wheel_ = Object("Canvas/Controls/Steering")->GetComponent<SteeringWheel>();
  }
  /// A pointer event at an offset from the wheel's centre.
  void Pointer(const char* kind, Vec2 offset) {
    const Vec2 p = wheel_->centerPoint + offset;
    Ok(std::string("pointer ") + kind + " " + std::to_string(p.x) + " " + std::to_string(p.y));
  }
  /// The wheel image's turn about z, degrees in 0 .. 360.
  float RollOfImage() { return Object("Canvas/Controls/Steering/Wheel")->GetTransform().GetLocalEulerAngles().z; }
  SteeringWheel* wheel_ = nullptr;
};

TEST_F(SteeringWheelTest, CentreIsTheMiddleOfTheWheelImageOnScreen) {
  // The wheel image fills "Steering": 290 px square, 50 px from the left, 30 px up.
  EXPECT_EQ(wheel_->centerPoint, Vec2(50 + 145, 30 + 145));
  EXPECT_EQ(wheel_->rectT, Object("Canvas/Controls/Steering/Wheel")->GetComponent<RectTransform>());
  EXPECT_EQ(Ok("pointer down 195 300")["hit"], "Canvas/Controls/Steering/Wheel") << "the wheel takes the touch";
}

TEST_F(SteeringWheelTest, DragsTurnTheWheelByTheChangeOfFingerDirection) {
  struct Event {
    const char* kind;  // "down", "drag" or "up"
    Vec2 offset;       // from the centre, pixels
    float angle;       // wheelAngle afterwards
  };
  struct Case {
    const char* name;
    std::vector<Event> events;
  };
  const float a = Deg(10, -100);  // just off the bottom, 174.3 degrees
  const std::vector<Case> cases = {
      {"a press does not jump to the finger", {{"down", {100, 0}, 0}}},
      {"clockwise on the right half", {{"down", {0, 100}, 0}, {"drag", {100, 0}, 90}, {"drag", {10, -100}, a}}},
      {"crossing below the centre causes no jump",
       {{"down", {0, 100}, 0}, {"drag", {100, 0}, 90}, {"drag", {10, -100}, a}, {"drag", {-10, -100}, a}}},
      {"counter-clockwise on the left half",
       {{"down", {0, 100}, 0}, {"drag", {-100, 0}, -90}, {"drag", {-100, -100}, -135}}},
      {"crossing above the centre causes no jump",
       {{"down", {-50, 100}, 0}, {"drag", {50, 100}, 0}, {"drag", {100, 0}, 90 - Deg(50, 100)}}},
      {"the centre line counts as the left half", {{"down", {50, 100}, 0}, {"drag", {0, 100}, Deg(50, 100)}}},
      {"the dead zone keeps the angle but takes the direction",
       {{"down", {0, 100}, 0}, {"drag", {5, 5}, 0}, {"drag", {100, 0}, 45}}},
      {"dead zone edge: 20 px is still inside",
       {{"down", {0, 100}, 0}, {"drag", {20, 0}, 0}, {"drag", {21, -1}, Deg(21, -1) - 90}}},
      {"full lock clockwise stops at +200",
       {{"down", {0, 100}, 0},
        {"drag", {100, 0}, 90},
        {"drag", {10, -100}, a},
        {"drag", {-100, 0}, 200},
        {"drag", {-1, 100}, 200}}},
      {"full lock counter-clockwise stops at -200",
       {{"down", {0, 100}, 0}, {"drag", {-100, 0}, -90}, {"drag", {-10, -100}, -a}, {"drag", {100, 0}, -200}}},
      {"a release turns like a last drag", {{"down", {0, 100}, 0}, {"up", {100, 0}, 90}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wheel_->wheelAngle = 0.0f;
    wheel_->wheelBeingHeld = false;
    for (const Event& e : c.events) {
      Pointer(e.kind, e.offset);
      EXPECT_NEAR(wheel_->wheelAngle, e.angle, 0.01f) << e.kind << " at " << e.offset.x << ", " << e.offset.y;
      EXPECT_NEAR(wheel_->wheelPrevAngle, Deg(e.offset.x, e.offset.y), 0.01f) << "the finger's direction is kept";
    }
    EXPECT_EQ(wheel_->wheelBeingHeld, std::string(c.events.back().kind) != "up");
    Pointer("up", c.events.back().offset);
  }
}

TEST_F(SteeringWheelTest, FullLockSendsExactlyOneAndReleasedWheelLandsOnZero) {
  auto* input = Object("VehicleInput")->GetComponent<VehicleStandardInput>();
  const Vec2 path[] = {{0, 100}, {100, 0}, {10, -100}, {-100, 0}};
  Pointer("down", path[0]);
  for (size_t i = 1; i < 4; ++i) Pointer("drag", path[i]);
  ASSERT_EQ(wheel_->wheelAngle, 200.0f);
  Frames(1);
  EXPECT_EQ(input->MySteerInput, 1.0f) << "full lock is exactly +1";
  EXPECT_EQ(wheel_->GetClampedValue(), 1.0f);
  EXPECT_NEAR(RollOfImage(), 360.0f - 200.0f, 0.01f) << "turned clockwise on screen";

  // Let go: back at 200 degrees per second, never past the centre.
  Pointer("up", path[3]);
  float lowest = wheel_->wheelAngle;
  int frames = 0;
  while (wheel_->wheelAngle != 0.0f && frames < 200) {
    Frames(1);
    ++frames;
    lowest = std::min(lowest, wheel_->wheelAngle);
  }
  EXPECT_EQ(wheel_->wheelAngle, 0.0f) << "lands exactly on the centre";
  EXPECT_GE(lowest, 0.0f) << "no overshoot";
  EXPECT_NEAR(frames * kFrameTime, 1.0f, 2.0f * kFrameTime) << "about a second from full lock";
  EXPECT_EQ(input->MySteerInput, 0.0f);

  // Idle, it still sends its value every frame.
  input->MySteerInput = 0.7f;
  Frames(1);
  EXPECT_EQ(input->MySteerInput, 0.0f);
  EXPECT_TRUE(DrainErrors().empty());
}

TEST_F(SteeringWheelTest, PressDuringReturnTakesOverFromCurrentAngle) {
  Pointer("down", {0, 100});
  Pointer("drag", {100, 0});
  Pointer("up", {100, 0});
  Seconds(0.25f);
  const float returning = wheel_->wheelAngle;
  ASSERT_GT(returning, 30.0f);
  ASSERT_LT(returning, 60.0f);
  Pointer("down", {100, 0});
  Seconds(0.5f);
  EXPECT_EQ(wheel_->wheelAngle, returning) << "held: no return";
  Pointer("drag", {100, -100});
  EXPECT_NEAR(wheel_->wheelAngle, returning + 45.0f, 0.01f);
}

TEST_F(SteeringWheelTest, WheelWithoutReceiverStillTurnsAndSendsNothing) {
  wheel_->InputController = nullptr;
  auto* input = Object("VehicleInput")->GetComponent<VehicleStandardInput>();
  Pointer("down", {0, 100});
  Pointer("drag", {100, 0});
  input->MySteerInput = 0.25f;
  Frames(2);
  EXPECT_EQ(wheel_->wheelAngle, 90.0f);
  EXPECT_EQ(input->MySteerInput, 0.25f);
  EXPECT_TRUE(DrainErrors().empty());
}

// The input object the wheel sends to is destroyed under it (a scene script, a hostile scene):
// the wheel's reference reads as null and nothing is sent into freed memory.
TEST_F(SteeringWheelTest, DestroyedReceiverReadsAsNull) {
  GameObject::Destroy(Object("VehicleInput"));
  Frames(1);
  EXPECT_EQ(wheel_->InputController.Get(), nullptr);
  Pointer("down", {0, 100});
  Pointer("drag", {100, 0});
  Frames(2);
  EXPECT_EQ(wheel_->wheelAngle, 90.0f);
}

}  // namespace
