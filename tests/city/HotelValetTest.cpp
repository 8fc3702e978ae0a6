// The hotel valet level: the hotel bay's gauge (reset by leaving, completing once on the frame it
// is full; every bus stopped in its place fills it, none driven through at speed), the attendant's
// zone closed until the objective is confirmed, the key change (the valet's key 1.2 s and control 3
// s after the attendant's OK), and the final bay that completes the level once, 6 s after the bus
// first stood in it for 1 s, circling the camera.
#include <algorithm>
#include <cmath>

#include "city/OnFootLevel.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"

using namespace engine;

namespace game {
namespace {

const engine::Vec3 kHotelBay{3, 0, 152};
const engine::Vec3 kFinalBay{3, 0, 184};
const engine::Vec3 kAttendant{9.6f, 0, 158};

class HotelValetTest : public OnFootLevel {
 protected:
  float HotelGauge() { return Fill("OnFootHUD/HotelGauge"); }
  bool HotelGaugeShown() { return Object("OnFootHUD/HotelGauge")->GetComponent<engine::Image>()->IsEnabled(); }
  /// Runs frames until the hotel bay's objective dialog opens; how many, or -1 after 3 s.
  int UntilBayComplete() {
    for (int i = 1; i <= 180; ++i) {
      Frames(1);
      if (IsActive("OnFootHUD/hotelparkingobjectivedialouge")) return i;
    }
    return -1;
  }
  /// Parks at the hotel, confirms its objective, gets out and hands over the key; returns the
  /// game time of the attendant dialog's OK.
  double HandOverTheKey() {
    PlaceBus(kHotelBay);
    EXPECT_GT(UntilBayComplete(), 0);
    Ok("tap OnFootHUD/hotelparkingobjectivedialouge/Panel/OkButton");
    Ok("tap OnFootHUD/exitCarButton");
    Frames(2);
    PlaceWalker(kAttendant);
    EXPECT_GT(UntilActive("OnFootHUD/parkingboydialouge", 2), 0.0);
    Ok("tap OnFootHUD/parkingboydialouge/Panel/OkButton");
    return GameTime();
  }
};

TEST_F(HotelValetTest, LeavingTheHotelBayEarlyResetsItAndAFullGaugeCompletesItOnce) {
  Begin("Level5");
  EXPECT_TRUE(IsActive("HotelGuide"));
  EXPECT_FALSE(HotelGaugeShown());
  PlaceBus(kHotelBay);
  Frames(30);
  EXPECT_TRUE(HotelGaugeShown());
  EXPECT_NEAR(HotelGauge(), 30.0f / 60.0f, 0.03f);
  // Out of the bay before it is full: the gauge empties and the guide leads back to the bay.
  PlaceBus({3, 0, 120});
  Frames(3);
  EXPECT_EQ(HotelGauge(), 0.0f);
  EXPECT_FALSE(HotelGaugeShown());
  EXPECT_TRUE(IsActive("HotelGuide"));
  EXPECT_TRUE(IsActive("HotelBay/Marker"));
  EXPECT_FALSE(IsActive("ParkingboyGuide"));
  EXPECT_FALSE(IsActive("OnFootHUD/hotelparkingobjectivedialouge"));

  PlaceBus(kHotelBay);
  const int frames = UntilBayComplete();
  EXPECT_NEAR(frames, 60, 2) << "one second in the bay";
  EXPECT_EQ(HotelGauge(), 1.0f);
  EXPECT_TRUE(BusLocked());
  EXPECT_FALSE(IsActive("HUD/Controls"));
  EXPECT_FALSE(HotelGaugeShown());
  EXPECT_FALSE(IsActive("HotelBay/Marker"));
  EXPECT_FALSE(IsActive("HotelGuide"));
  EXPECT_TRUE(IsActive("ParkingboyGuide"));
  EXPECT_TRUE(IsActive("OnFootHUD/exitCarButton"));
  // Once: closed, it does not open again while the bus stands there.
  Ok("tap OnFootHUD/hotelparkingobjectivedialouge/Panel/OkButton");
  Frames(120);
  EXPECT_FALSE(IsActive("OnFootHUD/hotelparkingobjectivedialouge"));
}

struct BayBus {
  int bus;
  const char* what;
};
// The shortest, the first and the longest bus.
const BayBus kBayBuses[] = {{6, "minibus"}, {1, "city bus"}, {4, "articulated bus"}};

TEST_F(HotelValetTest, TheHotelBayCatchesEveryBusStoppedInItsPlaceButNotOneDrivenThroughAtThirtyMph) {
  constexpr float kThirtyMph = 13.41f;
  for (const BayBus& kind : kBayBuses) {
    SCOPED_TRACE(kind.what);
    StartEngine();
    Begin("Level5", kind.bus);
    // From 25 m before the bay, the throttle floored, straight along the lane through it.
    PlaceBus(kHotelBay - engine::Vec3(0, 0, 25), kind.bus);
    Bus(kind.bus)->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, kThirtyMph});
    Ok("key down Up");
    float mostGauge = 0.0f;
    for (int i = 0; i < 240 && BusPosition(kind.bus).z < kHotelBay.z + 30.0f; ++i) {
      Frames(1);
      mostGauge = std::max(mostGauge, HotelGauge());
      ASSERT_FALSE(BusLocked(kind.bus)) << "caught at " << BusPosition(kind.bus).z - kHotelBay.z << " m";
    }
    Ok("key up Up");
    EXPECT_GT(BusPosition(kind.bus).z, kHotelBay.z + 20.0f) << "it drove through the bay";
    EXPECT_LT(mostGauge, 0.5f);
    EXPECT_FALSE(IsActive("OnFootHUD/hotelparkingobjectivedialouge"));

    // Stopped in its place, the same bus is caught within a second.
    PlaceBus(kHotelBay, kind.bus);
    EXPECT_NEAR(UntilBayComplete(), 60, 2);
    EXPECT_TRUE(BusLocked(kind.bus));
  }
}

TEST_F(HotelValetTest, AWalkerPushedIntoTheHotelWallForFiveSecondsStaysOutside) {
  Begin("Level5");
  PlaceBus(kHotelBay);
  ASSERT_GT(UntilBayComplete(), 0);
  Ok("tap OnFootHUD/hotelparkingobjectivedialouge/Panel/OkButton");
  Ok("tap OnFootHUD/exitCarButton");
  // The hotel's block: its west wall stands at x = 15, from z = 140 to 174.
  PlaceWalker({13.6f, 0.0f, 146.0f});
  Frames(10);
  float nearest = 0.0f;
  for (int i = 0; i < 300; ++i) {
    WalkTowards({1, 0, 0}, 1);
    nearest = std::max(nearest, WalkerPosition().x);
  }
  // Contacts carry a few centimetres of margin (more at a running walker's first touch, as he now
  // walks straight at the wall under a camera that keeps still); the capsule (radius 0.3) never
  // gets further in.
  EXPECT_LT(nearest, 15.0f - 0.3f + 0.15f) << "the capsule never gets into the wall";
  EXPECT_LT(WalkerPosition().y, 0.05f) << "and never climbs it";
  EXPECT_GT(WalkerPosition().x, 14.4f) << "it did walk up to the wall";
}

TEST_F(HotelValetTest, TheAttendantsZoneIsClosedUntilTheObjectiveIsConfirmed) {
  Begin("Level5");
  PlaceBus(kHotelBay);
  ASSERT_GT(UntilBayComplete(), 0);
  Ok("call #Driver ExitCarScript ExitCarClicked");
  Frames(2);
  PlaceWalker(kAttendant);
  Frames(30);
  EXPECT_FALSE(IsActive("OnFootHUD/parkingboydialouge"));
  EXPECT_FALSE(IsActive("ParkingBoy/arrow"));

  PlaceWalker({6, 0, 150});
  Frames(5);
  Ok("tap OnFootHUD/hotelparkingobjectivedialouge/Panel/OkButton");
  EXPECT_TRUE(IsActive("ParkingBoy/arrow"));
  EXPECT_TRUE(Object("ParkingBoy")->GetComponent<engine::BoxCollider>()->IsEnabled());
  PlaceWalker(kAttendant);
  Frames(3);
  EXPECT_TRUE(IsActive("OnFootHUD/parkingboydialouge"));
}

TEST_F(HotelValetTest, TheValetHasTheKeyAfterOnePointTwoSecondsAndTheControlAfterThree) {
  Begin("Level5");
  const double ok = HandOverTheKey();
  EXPECT_TRUE(IsActive("ParkingCamera"));
  EXPECT_FALSE(IsActive("Main Camera"));
  EXPECT_TRUE(IsActive("ParkingCharacters/ShotDriver/businessmankey"));
  EXPECT_FALSE(IsActive("ParkingCharacters/ShotValet/valletboykey"));
  EXPECT_FALSE(IsActive("Player"));
  EXPECT_FALSE(IsActive("ParkingBoy/fakeparkingboy"));
  EXPECT_FALSE(Object("HotelBay")->GetComponent<engine::BoxCollider>()->IsEnabled());

  const double key = UntilActive("ParkingCharacters/ShotValet/valletboykey", 5);
  EXPECT_NEAR(key - ok, 1.2, 0.05);
  EXPECT_FALSE(IsActive("ParkingCharacters/ShotDriver/businessmankey"));
  EXPECT_FALSE(IsActive("Valet"));

  const double control = UntilActive("Valet", 5);
  EXPECT_NEAR(control - ok, 3.0, 0.05);
  EXPECT_TRUE(IsActive("Main Camera"));
  EXPECT_FALSE(IsActive("ParkingCamera"));
  EXPECT_FALSE(IsActive("ParkingCharacters"));
  EXPECT_TRUE(IsActive("FinalGuide"));
  EXPECT_EQ(CameraTarget(), "Valet/ValetCom");
  EXPECT_EQ(Field("#Driver", "ExitCarScript", "player"), "Valet");
  EXPECT_EQ(Field("#Driver", "ExitCarScript", "playerCom"), "Valet/ValetCom");
  // The joystick now walks the valet.
  EXPECT_TRUE(IsActive("OnFootHUD/Joystick"));
  const Vec3 from = WalkerPosition();
  Push({0.0f, 1.0f});
  Frames(60);
  Lift();
  EXPECT_GT(glm::length(WalkerPosition() - from), 2.0f);
}

TEST_F(HotelValetTest, TheFinalBayCompletesTheLevelOnceSixSecondsOnAndCirclesTheCamera) {
  Begin("Level5");
  HandOverTheKey();
  ASSERT_GT(UntilActive("Valet", 5), 0.0);
  PlaceWalker(Object("Cars/Bus01/DoorSpot")->GetTransform().GetPosition() + Vec3{-0.6f, 0, 0});
  ASSERT_GT(UntilActive("OnFootHUD/enterCarButton", 2), 0.0);
  Ok("tap OnFootHUD/enterCarButton");
  Frames(2);
  EXPECT_FALSE(BusLocked());
  EXPECT_FALSE(IsActive("Valet"));

  PlaceBus(kFinalBay);
  double full = -1.0;
  for (int i = 0; i < 180 && full < 0.0; ++i) {
    Frames(1);
    if (Fill("OnFootHUD/FinalGauge") >= 1.0f) full = GameTime();
  }
  ASSERT_GT(full, 0.0);
  EXPECT_TRUE(BusLocked());
  EXPECT_FALSE(IsActive("HUD/Controls"));
  EXPECT_FALSE(Camera()->followVelocity);
  EXPECT_FALSE(IsActive("FinalBay/parking path"));
  // The camera point turns half a degree a frame, and the camera goes round with it.
  const float yaw0 = Object("Cars/Bus01/CameraPoint")->GetTransform().GetLocalEulerAngles().y;
  Frames(60);
  const float yaw1 = Object("Cars/Bus01/CameraPoint")->GetTransform().GetLocalEulerAngles().y;
  EXPECT_NEAR(std::fmod(yaw1 - yaw0 + 360.0f, 360.0f), 30.0f, 0.1f);

  const double won = UntilActive("HUD/GameCompleteDialog", 10);
  EXPECT_NEAR(won - full, 6.0, 0.05);
  // Once: the reward is paid one time though the bus stays in the bay and the camera circles on.
  Frames(60 * 8);
  EXPECT_EQ(engine::Preferences::GetInt("UserCash"), 2500);
  EXPECT_EQ(PlayCount("LevelCompleteSound"), 1);
  const float yaw2 = Object("Cars/Bus01/CameraPoint")->GetTransform().GetLocalEulerAngles().y;
  EXPECT_NE(yaw2, yaw1);
}

}  // namespace
}  // namespace game
