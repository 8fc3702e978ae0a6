// Stops that take skill, on the real first level: the bay is sized to the bus in play and counts
// the bus in only once the whole bus stands inside it, so a bus driven through at speed never
// starts the stop while one stopped in its place does, for short, long and wide buses alike;
// the precision figure of a stop (how centred, how straight, how gently stopped); the stars and
// best time a won level keeps in the saved progress, shown on its level tile with its kind, and
// an older save without them that loads as it was.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "city/StopPrecision.h"
#include "level/CityLevel.h"
#include "level/LevelManifest.h"
#include "menus/LevelTile.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace game {
namespace {

using engine::Vec3;

const ManifestLevel kLevel1 = ManifestFor("Level1");
// Stop1 lies on the northbound lane, its bay facing north (+z).
const Vec3 kStop1 = kLevel1.stops.at(0).position;
constexpr float kThirtyMph = 13.41f;

struct BusKind {
  int bus;
  const char* what;
};
// The shortest, the first, the widest and the longest bus.
const BusKind kBusKinds[] = {{6, "minibus"}, {1, "city bus"}, {8, "airport shuttle"}, {4, "articulated bus"}};

class StopSkillTest : public CityLevel {
 protected:
  void StartRun(int bus) {
    Ok("pref clear");
    Ok("pref int SelectedMode 2");
    Ok("pref int SelectedBus " + std::to_string(bus));
    StartLevel("Level1");
    ConfirmObjective();
    Frames(10);
  }
  /// Puts the bus at `where` (its middle), facing `yaw` degrees, moving forward at `speed` m/s.
  void PlaceBus(int bus, Vec3 where, float yaw, float speed) {
    engine::Transform& t = Bus(bus)->GetTransform();
    t.SetPosition({where.x, BusPosition(bus).y, where.z});
    t.SetEulerAngles({0, yaw, 0});
    auto* body = Bus(bus)->GetComponent<engine::Rigidbody>();
    body->SetVelocity(t.GetForward() * speed);
    body->SetAngularVelocity(Vec3(0.0f));
  }
  /// Runs frames until the bay has locked the bus in; false after `seconds`.
  bool UntilLocked(int bus, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      Frames(1);
      if (BusLocked(bus)) return true;
    }
    return false;
  }
  float Precision(const char* part) { return Field("#Stop1", "StopPrecision", part).get<float>(); }
};

TEST_F(StopSkillTest, ABusDrivenThroughTheBayAtThirtyMphIsNeverCaughtWhileOneStoppedInItsPlaceIs) {
  for (const BusKind& kind : kBusKinds) {
    SCOPED_TRACE(kind.what);
    StartRun(kind.bus);
    // From 25 m before the bay, the throttle floored, straight along the lane through it.
    PlaceBus(kind.bus, kStop1 - Vec3(0, 0, 25), 0, kThirtyMph);
    Ok("key down Up");
    float mostGauge = 0.0f;
    for (int i = 0; i < 240 && BusPosition(kind.bus).z < kStop1.z + 30.0f; ++i) {
      Frames(1);
      mostGauge = std::max(mostGauge, Fill("HUD/ParkingGauge"));
      ASSERT_FALSE(BusLocked(kind.bus)) << "caught at " << BusPosition(kind.bus).z - kStop1.z << " m";
    }
    Ok("key up Up");
    EXPECT_GT(BusPosition(kind.bus).z, kStop1.z + 20.0f) << "the bus did not get through";
    // Wholly inside for a few hundredths of a second at most: the gauge hardly moves.
    EXPECT_LT(mostGauge, 0.3f);

    // The same bus at rest in its place: the gauge fills and the stop begins.
    PlaceBus(kind.bus, kStop1 + Vec3(0.2f, 0, 0.4f), 1.0f, 0.0f);
    EXPECT_TRUE(UntilLocked(kind.bus, 2.0f));
  }
}

TEST_F(StopSkillTest, TheBayIsTheBusInPlayWithALittleRoom) {
  for (const BusKind& kind : kBusKinds) {
    SCOPED_TRACE(kind.what);
    StartRun(kind.bus);
    auto* volume = Object("#Stop1")->GetComponent<engine::BoxCollider>();
    const Vec3 bus = Bus(kind.bus)->GetComponent<engine::BoxCollider>()->GetSize();
    EXPECT_NEAR(volume->GetSize().z - bus.z, 2.4f, 1e-3f);
    EXPECT_NEAR(volume->GetSize().x - bus.x, 1.2f, 1e-3f);
    // Standing 1.5 m too far forward, the bus pokes out of its bay: no stop.
    PlaceBus(kind.bus, kStop1 + Vec3(0, 0, 1.5f), 0, 0.0f);
    EXPECT_FALSE(UntilLocked(kind.bus, 1.5f));
    EXPECT_FALSE(IsActive("HUD/ParkingGauge"));
  }
}

TEST_F(StopSkillTest, ThePrecisionFigureTellsACentredStraightStopFromAnOffCentreCrookedOne) {
  struct Case {
    const char* what;
    Vec3 offset;
    float yaw;
    float centredAtLeast, centredAtMost;
    float straightAtLeast, straightAtMost;
  };
  const Case cases[] = {
      {"centred and straight", {0, 0, 0}, 0.0f, 0.95f, 1.0f, 0.95f, 1.0f},
      {"0.25 m to the side and 0.6 m long, 2 degrees off", {0.25f, 0, 0.6f}, 2.0f, 0.4f, 0.6f, 0.6f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartRun(1);
    PlaceBus(1, kStop1 + c.offset, c.yaw, 0.0f);
    ASSERT_TRUE(UntilLocked(1, 2.0f));
    EXPECT_TRUE(Field("#Stop1", "StopPrecision", "measured").get<bool>());
    EXPECT_GE(Precision("centred"), c.centredAtLeast);
    EXPECT_LE(Precision("centred"), c.centredAtMost);
    EXPECT_GE(Precision("straight"), c.straightAtLeast);
    EXPECT_LE(Precision("straight"), c.straightAtMost);
    EXPECT_NEAR(Precision("gentle"), 1.0f, 1e-3f) << "a bus at rest was braked by nobody";
    // Shown at once, in whole percent, and gone a few seconds later.
    ASSERT_TRUE(IsActive("Stop1/PrecisionCanvas/Figure"));
    const int percent = static_cast<int>(std::lround(Precision("precision") * 100.0f));
    EXPECT_NE(TextOf("Stop1/PrecisionCanvas/Figure/Label").find("PRECISION " + std::to_string(percent) + "%"),
              std::string::npos)
        << TextOf("Stop1/PrecisionCanvas/Figure/Label");
    Seconds(3.2f);
    EXPECT_FALSE(IsActive("Stop1/PrecisionCanvas/Figure"));
  }
}

TEST_F(StopSkillTest, BrakingHardToAStandScoresLessGentleThanEasingIn) {
  struct Case {
    const char* what;
    float speed;  // m/s when the brake goes on
    float brake;  // the brake pedal's share
  };
  const Case cases[] = {{"eased in", 4.0f, 0.2f}, {"stamped on the brake", 9.0f, 1.0f}};
  float gentle[2] = {0.0f, 0.0f};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(cases[k].what);
    StartRun(1);
    // Braked to a stand on the lane before the bay, then set in its place at once: the stop
    // begins within the seconds of braking it looks back on.
    PlaceBus(1, kStop1 - Vec3(0, 0, 60), 0, cases[k].speed);
    auto* vehicle = Bus(1)->GetComponent<engine::VehicleController>();
    Ok("call @VehicleStandardInput VehicleStandardInput SetRaceInput " + std::to_string(-cases[k].brake));
    for (int i = 0; i < 900 && vehicle->GetSpeed() > 0.3f; ++i) Frames(1);
    Ok("call @VehicleStandardInput VehicleStandardInput SetRaceInput 0");
    PlaceBus(1, kStop1, 0, 0.0f);
    ASSERT_TRUE(UntilLocked(1, 2.0f));
    gentle[k] = Precision("gentle");
  }
  EXPECT_GT(gentle[0], 0.9f);
  EXPECT_LT(gentle[1], 0.5f);
}

TEST_F(StopSkillTest, TheTestDriverServesEveryStopOfTheCityLevelsWithShortLongWideAndTallBuses) {
  const BusKind kinds[] = {{6, "minibus"}, {4, "articulated bus"}, {8, "airport shuttle"}, {3, "double-decker"}};
  for (const char* level : {"Level1", "Level2"}) {
    for (const BusKind& kind : kinds) {
      SCOPED_TRACE(std::string(level) + ", " + kind.what);
      Ok("pref clear");
      Ok("pref int SelectedMode 2");
      Ok("pref int SelectedBus " + std::to_string(kind.bus));
      Ok("pref int CurrentLevel " + std::string(level + 5));
      StartLevel(level);
      ConfirmObjective();
      Ok("autopilot on");
      EXPECT_TRUE(Run("until HUD/GameCompleteDialog active 300").value("ok", false))
          << "bus at " << BusPosition(kind.bus).x << ", " << BusPosition(kind.bus).z;
    }
  }
}

class LevelStarsTest : public CityLevel {
 protected:
  engine::GameObject* Tile(int level) { return Object("Canvas/Levels/Level" + std::to_string(level)); }
  int LitStars(int level) {
    int lit = 0;
    for (int i = 1; i <= 3; ++i) {
      const auto* star = Object("Canvas/Levels/Level" + std::to_string(level) + "/Stars/Star" + std::to_string(i))
                             ->GetComponent<engine::Image>();
      if (star->color.w > 0.9f) ++lit;
    }
    return lit;
  }
  void OpenLevelList() {
    Load("LevelSelection");
    Frames(2);
  }
  void WinLevel1() {
    Ok("pref int SelectedMode 2");
    Ok("pref int CurrentLevel 1");
    StartLevel("Level1");
    ConfirmObjective();
    DriveToTheEnd(120);
  }
};

TEST_F(LevelStarsTest, AWonLevelKeepsItsStarsAndBestTimeAndItsTileShowsThemWithTheLevelsKind) {
  testing_support::TempDir dir;
  const auto prefs = dir.Path() / "preferences.json";
  // A save from before stars: cash, open levels, a bought bus, nothing else.
  { std::ofstream(prefs) << R"({"format": 1, "ints": {"UserCash": 700, "totalLevels": 12, "Bus2Status": 1}})"; }
  StartEngine(prefs);
  OpenLevelList();
  EXPECT_EQ(Field("#LevelLogic", "LevelSelectionScript", "enabled").get<bool>(), true);
  for (int level : {1, 4, 5, 12}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(LitStars(level), 0);
    EXPECT_EQ(TextOf("Canvas/Levels/Level" + std::to_string(level) + "/Best"), "");
  }
  EXPECT_EQ(TextOf("Canvas/Levels/Level1/Caption"), "ROUTE");
  EXPECT_EQ(TextOf("Canvas/Levels/Level3/Caption"), "FINE");
  EXPECT_EQ(TextOf("Canvas/Levels/Level4/Caption"), "STUNT");
  EXPECT_EQ(TextOf("Canvas/Levels/Level5/Caption"), "VALET");
  EXPECT_TRUE(DrainErrors().empty());

  WinLevel1();
  if (HasFatalFailure()) return;
  const int stars = Ok("pref get Level1Stars")["value"].get<int>();
  EXPECT_GE(stars, 1);
  EXPECT_LE(stars, 3);
  const float best = Ok("pref get Level1BestTime")["value"].get<float>();
  EXPECT_GT(best, 10.0f);
  EXPECT_LT(best, kLevel1.limit);
  EXPECT_EQ(Ok("pref get UserCash")["value"].get<int>(), 700 + 500);

  // The next start reads them back from the file, with all that was there before.
  StartEngine(prefs);
  OpenLevelList();
  EXPECT_EQ(LitStars(1), stars);
  EXPECT_EQ(LitStars(2), 0);
  EXPECT_EQ(TextOf("Canvas/Levels/Level1/Best"), LevelTile::BestTimeText(best));
  EXPECT_EQ(Ok("pref get Bus2Status")["value"].get<int>(), 1);
  EXPECT_EQ(Ok("pref get totalLevels")["value"].get<int>(), 12);
}

}  // namespace
}  // namespace game
