// The bus input: the single pedal's mapping, the brake lights, the reset, the stunt-finish hold,
// and the pedals driving the real bus through the automation interface.
#include <cmath>

#include "TestSupport.h"
#include "controls/VehicleStandardInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "stunt/StuntFinalPosition.h"

namespace {

using namespace engine;
using game::StuntFinalPosition;
using game::VehicleStandardInput;

// Drives the real bus in the DrivingTest scene and compares what the input component stores with
// what reaches the vehicle controller. Pedal and steer values go in through setters, automation
// calls or on-screen controls. They are stored as given, and FixedUpdate then turns them into
// throttle, brake, steer and handbrake. Some tests call FixedUpdate by hand to see the mapping
// without a physics step; the others run frames and look at the motion. The stunt-finish flag and
// the key state are static, so they outlive a scene and are cleared around each test.
class VehicleStandardInputTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StuntFinalPosition::isOver = false;
    // The bus choice must be stored before the scene loads, so that it is already in place when
    // the scene's objects start.
    Preferences::SetInt("SelectedBus", 1);
    Load("DrivingTest");
    Frames(2);
    input_ = Object("VehicleInput")->GetComponent<VehicleStandardInput>();
    bus_ = Object("Cars/Bus01");
    vehicle_ = bus_->GetComponent<VehicleController>();
  }
  void TearDown() override {
    StuntFinalPosition::isOver = false;
    // The last pedal case leaves Control held; without this reset the key would carry over into
    // the next test.
    Input::Reset();
    GameFixture::TearDown();
  }
  bool BrakeLight(const std::string& path) {
    return Object("Cars/Bus01/body/" + path)->GetComponent<LensFlare>()->IsEnabled();
  }

  VehicleStandardInput* input_ = nullptr;
  GameObject* bus_ = nullptr;
  VehicleController* vehicle_ = nullptr;
};

// With one pedal, the sign of the speed decides what the pedal means: at 5 m/s a value of -1
// becomes brake 1, while at 0.1 m/s, which still counts as standing, it becomes throttle -1. Pedal
// values of 0.1 either way are ignored. With separate pedals the speed plays no part, and Control
// turns the brake pedal into reverse.
TEST_F(VehicleStandardInputTest, OnePedalMapsToThrottleAndBrakeByDirectionOfTravel) {
  struct Case {
    const char* name;
    bool continuous;
    bool control;  // a Control key held
    float speed;   // forward m/s
    float race;    // pedal value
    float throttle, brake;
  };
  const Case cases[] = {
      {"accelerating forwards", true, false, 5, 1, 1, 0},
      {"brake pedal brakes while rolling forwards", true, false, 5, -1, 0, 1},
      {"half brake", true, false, 5, -0.5f, 0, 0.5f},
      {"released while rolling", true, false, 3, 0, 0, 0},
      {"brake pedal at 0.1 m/s drives backwards", true, false, 0.1f, -1, -1, 0},
      {"brake pedal at rest drives backwards", true, false, 0, -0.8f, -0.8f, 0},
      {"brake pedal while reversing keeps reversing", true, false, -2, -1, -1, 0},
      {"accelerator stops a bus rolling backwards", true, false, -2, 1, 0, 1},
      {"accelerator at -0.1 m/s drives forwards", true, false, -0.1f, 1, 1, 0},
      {"accelerator at rest", true, false, 0, 0.8f, 0.8f, 0},
      {"a touch of 0.1 on the brake does nothing", true, false, 0, -0.1f, 0, 0},
      {"a touch of 0.1 on the accelerator does nothing", true, false, 0, 0.1f, 0, 0},
      {"separate pedals: brake", false, false, 0, -1, 0, 1},
      {"separate pedals: throttle", false, false, -2, 0.6f, 0.6f, 0},
      {"separate pedals, Control held: brake pedal reverses", false, true, 3, -1, -1, 0},
      {"separate pedals, Control held: accelerator does nothing", false, true, 3, 1, 0, 0},
  };
  auto* body = bus_->GetComponent<Rigidbody>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input_->continuousForwardAndReverse = c.continuous;
    Input::SetKey(Key::LeftControl, c.control);
    Frames(1);  // the key takes effect with the next frame
    // The velocity is set after the frame, because a physics step in between would change it and
    // could move a case such as 0.1 m/s across the threshold.
    body->SetVelocity(bus_->GetTransform().GetForward() * c.speed);
    ASSERT_NEAR(vehicle_->GetSpeed(), c.speed, 1e-3f);
    input_->SetRaceInput(c.race);
    // Called directly, so the inputs are read before a physics step can alter the speed they were
    // chosen for.
    input_->FixedUpdate();
    EXPECT_FLOAT_EQ(vehicle_->throttleInput, c.throttle);
    EXPECT_FLOAT_EQ(vehicle_->brakeInput, c.brake);
    EXPECT_EQ(vehicle_->handbrakeInput, 0.0f);
  }
}

TEST_F(VehicleStandardInputTest, SteeringIsClampedOnTheWayToTheBusNotWhenStored) {
  Object("Canvas/Controls/Steering")->SetActive(false);
  // 3.0 is stored as 3.0 but reaches the bus as 1, and -7.5 reaches it as -1; 0.25 passes
  // unchanged.
  for (float steer : {3.0f, -7.5f, 0.25f}) {
    input_->SetSteerInput(steer);
    EXPECT_EQ(input_->MySteerInput, steer);
    input_->FixedUpdate();
    EXPECT_EQ(vehicle_->steerInput, std::clamp(steer, -1.0f, 1.0f));
  }
}

TEST_F(VehicleStandardInputTest, BrakeLightsGlowWhileTheBrakePedalIsHeld) {
  const struct {
    float race;
    bool lit;
  } cases[] = {{-1, true}, {0, false}, {-0.3f, true}, {0.5f, false}, {-1, true}, {1, false}};
  // No frame runs between the call and the check, so SetRaceInput itself must switch the lamps.
  // Each case flips them from the state before, which shows both switching on and switching off.
  for (const auto& c : cases) {
    input_->SetRaceInput(c.race);
    EXPECT_EQ(BrakeLight("BackLightFlare"), c.lit) << c.race;
    EXPECT_EQ(BrakeLight("BackLightFlare/BackLightFlareRight"), c.lit) << c.race;
  }
  // Without lights, or without a bus, the pedal value is still taken.
  Object("Cars/Bus01/body")->SetName("chassis");
  input_->SetRaceInput(-1);
  EXPECT_EQ(input_->MyRaceInput, -1.0f);
  input_->target = nullptr;
  input_->SetRaceInput(0.75f);
  EXPECT_EQ(input_->MyRaceInput, 0.75f);
  // With no target there is no bus to write to; the step must return without logging an error.
  input_->FixedUpdate();
  EXPECT_TRUE(DrainErrors().empty());
}

TEST_F(VehicleStandardInputTest, ResetPutsATippedBusBackOnItsWheelsAtTheNextStep) {
  Transform& t = bus_->GetTransform();
  t.SetEulerAngles({0, 30, 95});  // on its side, heading 30 degrees
  Frames(30);
  // Below 0.5 means more than 60 degrees from upright. A bus that had righted itself would make
  // the reset prove nothing.
  ASSERT_LT(t.GetUp().y, 0.5f);
  input_->ResetCar();
  EXPECT_TRUE(input_->m_doReset);
  // ResetCar only raises the flag; the physics step in this frame rights the bus and lowers the
  // flag again.
  Frames(1);
  EXPECT_FALSE(input_->m_doReset);
  EXPECT_GT(t.GetUp().y, 0.999f) << "upright";
  EXPECT_NEAR(DeltaAngle(t.GetEulerAngles().y, 30.0f), 0.0f, 1.0f) << "same heading";
  // Three more seconds show that the bus rests where it was put, neither bouncing, tipping again
  // nor rolling off.
  Seconds(3);
  EXPECT_GT(t.GetUp().y, 0.99f);
  EXPECT_EQ(vehicle_->GetGroundedWheelCount(), 4);
  EXPECT_LT(std::abs(vehicle_->GetSpeed()), 0.05f);

  // The reset key does the same.
  Ok("key press Return");
  EXPECT_TRUE(input_->m_doReset);
}

TEST_F(VehicleStandardInputTest, FinishedStuntCourseHoldsFullLeftLockWithHandbrake) {
  Ok("call @VehicleStandardInput VehicleStandardInput SetRaceInput 1");
  Seconds(3);
  // The bus has to be moving, or the standstill checked later would say nothing about the
  // handbrake.
  ASSERT_GT(vehicle_->GetSpeed(), 2.0f);
  // The player steers right on the wheel; the finish overrides it.
  Ok("call @VehicleStandardInput VehicleStandardInput SetSteerInput 1");
  // An active wheel sends its own value every frame and would replace the 1 just stored, which the
  // end of this test expects to find again.
  Object("Canvas/Controls/Steering")->SetActive(false);
  StuntFinalPosition::isOver = true;
  Frames(2);
  EXPECT_EQ(Ok("field @VehicleController VehicleController steerInput")["value"], -1.0);
  EXPECT_EQ(Ok("field @VehicleController VehicleController handbrakeInput")["value"], 1.0);
  // The steer input jumps to -1 at once, but the wheels need time to turn, so their angle is
  // checked a second later.
  Seconds(1);
  EXPECT_LT(vehicle_->GetSteerAngle(), -10.0f) << "the front wheels turn left";
  Seconds(4);
  // The accelerator value is still 1 here, so the handbrake has to stop the bus against a held
  // pedal.
  EXPECT_LT(std::abs(vehicle_->GetSpeed()), 0.5f) << "the handbrake holds the bus";
  EXPECT_EQ(vehicle_->steerInput, -1.0f);

  // A stunt finish starting in the next level clears the flag.
  GameObject* finish = GetEngine().GetActiveScene()->CreateObject("FinishZone");
  finish->AddComponent<StuntFinalPosition>();
  Frames(1);
  EXPECT_FALSE(StuntFinalPosition::isOver);
  // The first frame clears the flag and the second carries the stored values to the bus again. The
  // steer value of 1 comes back because the finish replaced only what was sent, not what was
  // stored.
  Frames(1);
  EXPECT_EQ(vehicle_->steerInput, 1.0f);
  EXPECT_EQ(vehicle_->handbrakeInput, 0.0f);
}

/// The pedals played through the automation interface, as a tester would.
TEST_F(VehicleStandardInputTest, HeldAcceleratorDrivesForwardAndBrakeFromRestReverses) {
  const auto z = [&] { return Ok("get Cars/Bus01")["position"][2].get<float>(); };
  const float start = z();
  Ok("call @VehicleStandardInput VehicleStandardInput SetRaceInput 1");
  Ok("seconds 5");
  EXPECT_GT(z(), start + 5.0f);
  const float forward = Ok("pref get BusSpeed")["value"].get<float>();
  EXPECT_GT(forward, 2.0f);
  EXPECT_FALSE(BrakeLight("BackLightFlare"));
  Ok("frames 1");
  // The meter shows three times the speed with the fraction cut off: 9.7 gives 29.1 and the text
  // 29. The speed is read again here because the bus has gone on accelerating since the last
  // reading.
  EXPECT_EQ(Ok("get Canvas/Controls/SpeedMeter/SpeedText")["text"],
            std::to_string(static_cast<int>(3.0f * Ok("pref get BusSpeed")["value"].get<float>())));

  // Brake to a standstill, then keep the pedal down: the bus reverses with its lights on.
  Ok("call @VehicleStandardInput VehicleStandardInput SetRaceInput -1");
  EXPECT_TRUE(BrakeLight("BackLightFlare"));
  EXPECT_TRUE(BrakeLight("BackLightFlare/BackLightFlareRight"));
  Ok("seconds 8");
  const float speed = Ok("pref get BusSpeed")["value"].get<float>();
  EXPECT_LT(speed, -2.0f);
  // The mark is taken once the bus is already reversing, so the distance it rolled forwards while
  // braking does not count.
  const float reversedFrom = z();
  Ok("seconds 2");
  EXPECT_LT(z(), reversedFrom - 3.0f);
  // In reverse the pedal acts as negative throttle and no longer as brake, yet the lamps stay lit
  // because they follow the pedal.
  EXPECT_TRUE(BrakeLight("BackLightFlare"));

  // Let go: the lights go out and nothing drives the bus any more.
  Ok("call @VehicleStandardInput VehicleStandardInput SetRaceInput 0");
  EXPECT_FALSE(BrakeLight("BackLightFlare"));
  EXPECT_FALSE(BrakeLight("BackLightFlare/BackLightFlareRight"));
}

TEST_F(VehicleStandardInputTest, AutomationSetMovesTheDrivingBusWithItsBody) {
  Ok("call @VehicleStandardInput VehicleStandardInput SetRaceInput 1");
  Ok("seconds 4");
  const float speed = vehicle_->GetSpeed();
  ASSERT_GT(speed, 2.0f);
  Ok("set Cars/Bus01 position 60 0 500");
  Ok("frames 1");
  const Json p = Ok("get Cars/Bus01")["position"];
  EXPECT_NEAR(p[0].get<float>(), 60.0f, 0.05f);
  // The bus drives along z, so z gets a wider tolerance than x for the distance covered in the
  // frame after the move.
  EXPECT_NEAR(p[2].get<float>(), 500.0f, 0.5f) << "the body went with it";
  EXPECT_NEAR(vehicle_->GetSpeed(), speed, 0.5f) << "still driving at its speed";
  Ok("seconds 1");
  EXPECT_GT(Ok("get Cars/Bus01")["position"][2].get<float>(), 501.0f);
  EXPECT_EQ(vehicle_->GetGroundedWheelCount(), 4);
}

TEST_F(VehicleStandardInputTest, OnScreenPedalsAndButtonsDriveTheBus) {
  // A finger on the accelerator: down drives, up lets go.
  Ok("down Canvas/Controls/Accelerator");
  EXPECT_EQ(input_->MyRaceInput, 1.0f);
  Ok("seconds 3");
  EXPECT_GT(vehicle_->GetSpeed(), 2.0f);
  Ok("up Canvas/Controls/Accelerator");
  EXPECT_EQ(input_->MyRaceInput, 0.0f);
  Ok("down Canvas/Controls/Brake");
  EXPECT_EQ(input_->MyRaceInput, -1.0f);
  EXPECT_TRUE(BrakeLight("BackLightFlare"));
  Ok("up Canvas/Controls/Brake");
  EXPECT_EQ(input_->MyRaceInput, 0.0f);
  EXPECT_FALSE(BrakeLight("BackLightFlare"));

  // The button scheme: the wheel is hidden, the left and right buttons steer while held.
  Object("Canvas/Controls/Steering")->SetActive(false);
  Object("Canvas/Controls/LeftButton")->SetActive(true);
  Object("Canvas/Controls/RightButton")->SetActive(true);
  Ok("down Canvas/Controls/LeftButton");
  EXPECT_EQ(input_->MySteerInput, -1.0f);
  Ok("up Canvas/Controls/LeftButton");
  EXPECT_EQ(input_->MySteerInput, 0.0f);
  Ok("down Canvas/Controls/RightButton");
  EXPECT_EQ(input_->MySteerInput, 1.0f);
  // The steer value reaches the bus only in a fixed step, so frames must pass; the hidden wheel
  // cannot overwrite it meanwhile.
  Ok("frames 2");
  EXPECT_EQ(vehicle_->steerInput, 1.0f);
  Ok("up Canvas/Controls/RightButton");
  EXPECT_EQ(input_->MySteerInput, 0.0f);

  Ok("tap op:VehicleStandardInput.ResetCar");
  EXPECT_TRUE(input_->m_doReset);
  EXPECT_TRUE(DrainErrors().empty());
}

}  // namespace
