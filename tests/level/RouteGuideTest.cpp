// The map of the way to the next target, the arrows before the route's turns and the distance
// left, on the real levels played through the automation interface.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "level/RoadGraph.h"
#include "level/RouteGuide.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace engine;
using game::RouteGuide;

// How far `p` lies from the nearest road piece (pairs of ends), on the ground.
float OffRoad(const std::vector<Vec3>& roads, Vec3 p) {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < roads.size(); i += 2) {
    const Vec2 a{roads[i].x, roads[i].z}, b{roads[i + 1].x, roads[i + 1].z}, q{p.x, p.z};
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    best = std::min(best, glm::length(q - (a + ab * t)));
  }
  return best;
}

float Ground(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

class RouteGuideTest : public testing_support::GameFixture {
 protected:
  /// The level's route guide, the objective dialog closed; null when the level has none.
  RouteGuide* Play(const std::string& level, bool autopilot = false) {
    Ok("pref int SelectedBus 1");
    Load(level);
    Ok("tap HUD/ObjectiveDialog/Panel/OkButton");
    if (autopilot) Ok("autopilot on");
    Frames(2);
    auto* guide = FindObjectOfType<RouteGuide>();
    EXPECT_NE(guide, nullptr) << level << " has no route map";
    return guide;
  }

  // The route runs along the roads and ends at the target; the map draws a line piece on each
  // of its legs, and the map is centred on `player`.
  void ExpectRouteToTarget(const RouteGuide& guide, const GameObject& player) {
    ASSERT_NE(guide.GetTarget(), nullptr);
    const std::vector<Vec3>& route = guide.GetRoute();
    ASSERT_GE(route.size(), 2u);
    for (size_t i = 0; i + 1 < route.size(); ++i) {
      EXPECT_LT(OffRoad(guide.roads, route[i]), 0.05f) << "corner " << i << " is off the roads";
    }
    EXPECT_LT(Ground(route.back(), guide.GetTarget()->GetTransform().GetPosition()), 0.01f) << "ends at the target";
    EXPECT_LT(Ground(route.front(), player.GetTransform().GetPosition()), 8.0f) << "starts at the player";
    for (size_t i = 0; i < guide.routeLine.size(); ++i) {
      const GameObject* piece = guide.routeLine[i]->GetGameObject();
      ASSERT_EQ(piece->IsActiveSelf(), i + 1 < route.size()) << "line piece " << i;
      if (i + 1 >= route.size()) continue;
      const Vec2 middle = Vec2(route[i].x + route[i + 1].x, route[i].z + route[i + 1].z) * 0.5f * guide.scale;
      EXPECT_LT(glm::length(guide.routeLine[i]->anchoredPosition - middle), 0.01f) << "line piece " << i;
    }
    const Vec3 at = player.GetTransform().GetPosition();
    EXPECT_LT(glm::length(guide.content->anchoredPosition + Vec2(at.x, at.z) * guide.scale), 0.01f)
        << "the map is centred on the player";
  }
};

// Each kind of level: route levels by day and at night, the fine and hotel levels, a stunt
// course (the finish gate, along the course) and the city mode.
TEST_F(RouteGuideTest, RouteLineLeadsAlongTheRoadsToTheFirstTarget) {
  struct Case {
    const char* level;
    const char* target;
    const char* label;
  };
  const Case kCases[] = {
      {"Level1", "Stop1", "STOP 1"},   {"Level2", "Stop1", "STOP 1"},      {"Level3", "PoliceCheck", "POLICE CHECK"},
      {"Level5", "HotelBay", "HOTEL"}, {"Level4", "FinishGate", "FINISH"}, {"CityStuntMode", "Stop1", "STOP 1"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    RouteGuide* found = Play(c.level);
    ASSERT_NE(found, nullptr);
    RouteGuide& guide = *found;
    ASSERT_NE(guide.bus, nullptr);
    ASSERT_NE(guide.GetTarget(), nullptr);
    EXPECT_EQ(guide.GetTarget()->GetName(), c.target);
    ExpectRouteToTarget(guide, *guide.bus);
    const std::string text = guide.distanceText->text;
    EXPECT_EQ(text.rfind(std::string(c.label) + "  ", 0), 0u) << text;
    EXPECT_TRUE(DrainErrors().empty());
  }
}

// Once the first stop is served the line turns right at the junction, and an arrow stands on
// the near lane before the corner, pointing east.
TEST_F(RouteGuideTest, ArrowStandsBeforeLevel1sFirstRightTurn) {
  RouteGuide* found = Play("Level1", true);
  ASSERT_NE(found, nullptr);
  RouteGuide& guide = *found;
  for (GameObject* arrow : guide.turnArrows) EXPECT_FALSE(arrow->IsActiveSelf()) << "no turn before the first stop";
  Ok("until Stop1 inactive 120");
  Frames(2);
  ASSERT_NE(guide.GetTarget(), nullptr);
  EXPECT_EQ(guide.GetTarget()->GetName(), "Stop2");
  ExpectRouteToTarget(guide, *guide.bus);
  ASSERT_EQ(guide.icons.size(), 2u);
  EXPECT_FALSE(guide.icons[0]->IsActiveSelf()) << "the stop served leaves the map";
  EXPECT_TRUE(guide.icons[1]->IsActiveSelf());
  const Vec3 corner{0.0f, 0.0f, 200.0f};
  EXPECT_TRUE(
      std::any_of(guide.GetRoute().begin(), guide.GetRoute().end(), [&](Vec3 p) { return Ground(p, corner) < 0.5f; }));
  GameObject* arrow = guide.turnArrows[0];
  ASSERT_TRUE(arrow->IsActiveInHierarchy());
  const Transform& board = arrow->GetTransform();
  const Vec3 at = board.GetPosition();
  EXPECT_NEAR(at.x, 0.0f, 0.1f) << "on the road";
  EXPECT_NEAR(at.z, 200.0f + guide.arrowBeyond, 0.1f) << "just past the corner";
  EXPECT_GT(at.y, 1.0f) << "standing";
  const Vec3 bus = guide.bus->GetTransform().GetPosition();
  EXPECT_LT(bus.z, 200.0f) << "the bus still comes up to the turn";
  // The board's face (its quad's front looks back along -z) is towards the bus, and its
  // chevrons (the quad's up) point east, the way the route turns.
  EXPECT_GT(glm::dot(board.GetForward(), glm::normalize(Vec3(at.x - bus.x, 0.0f, at.z - bus.z))), 0.9f)
      << "facing the bus";
  const Vec3 chevrons = board.GetRotation() * kUp;
  EXPECT_GT(chevrons.x, 0.99f) << "pointing east";
  EXPECT_FALSE(guide.turnArrows[1]->IsActiveSelf()) << "one turn, one arrow";
}

TEST_F(RouteGuideTest, DistanceOnTheMapFallsAsTheBusDrivesToTheStop) {
  RouteGuide* found = Play("Level1", true);
  ASSERT_NE(found, nullptr);
  RouteGuide& guide = *found;
  // Onto the road's centre line, along it and back into the lane: 6 m more than straight.
  EXPECT_NEAR(guide.GetDistance(), Ground(guide.bus->GetTransform().GetPosition(), Vec3(3.0f, 0.0f, 110.0f)) + 6.0f,
              0.5f);
  Seconds(2.0f);  // under way
  float last = guide.GetDistance();
  for (int second = 0; second < 6; ++second) {
    Seconds(1.0f);
    const float now = guide.GetDistance();
    EXPECT_LT(now, last - 1.0f) << "after " << second + 1 << " s";
    EXPECT_EQ(guide.distanceText->text, "STOP 1  " + RouteGuide::FormatDistance(now, false));
    last = now;
  }
  Ok("pref int SpeedUnits 1");
  Frames(1);
  EXPECT_EQ(guide.distanceText->text, "STOP 1  " + RouteGuide::FormatDistance(guide.GetDistance(), true));
  EXPECT_NE(guide.distanceText->text.find(" ft"), std::string::npos);
}

// Out of the bus at the police check, the map follows the walker to the officer and the road
// arrows are put away.
TEST_F(RouteGuideTest, OnFootTheMapLeadsTheWalkerToTheOfficer) {
  RouteGuide* found = Play("Level3", true);
  ASSERT_NE(found, nullptr);
  RouteGuide& guide = *found;
  Ok("until Player active 120");
  Frames(2);
  ASSERT_NE(guide.GetTarget(), nullptr);
  EXPECT_EQ(guide.GetTarget()->GetName(), "ChallanPosition");
  ExpectRouteToTarget(guide, *guide.walker);
  EXPECT_EQ(guide.distanceText->text.rfind("OFFICER  ", 0), 0u) << guide.distanceText->text;
  for (GameObject* arrow : guide.turnArrows) EXPECT_FALSE(arrow->IsActiveSelf());
}

TEST(RouteGuideFormat, DistanceInThePlayersUnits) {
  struct Case {
    float metres;
    bool imperial;
    const char* text;
  };
  const Case kCases[] = {{-5.0f, false, "0 m"},      {123.0f, false, "120 m"}, {995.0f, false, "1000 m"},
                         {1234.0f, false, "1.2 km"}, {30.0f, true, "100 ft"},  {804.7f, true, "0.5 mi"},
                         {170.0f, true, "0.1 mi"},   {150.0f, true, "490 ft"}};
  for (const Case& c : kCases) EXPECT_EQ(RouteGuide::FormatDistance(c.metres, c.imperial), c.text) << c.metres;
}

// A ring of roads with a long and a short way round, and a piece that meets none of them.
TEST(RoadGraphPaths, ShortestWayAlongThePieces) {
  const std::vector<Vec3> roads = {{0, 0, 0},   {0, 0, 100}, {0, 0, 100}, {100, 0, 100}, {100, 0, 100},
                                   {100, 0, 0}, {100, 0, 0}, {0, 0, 0},   {500, 0, 500}, {600, 0, 500}};
  const game::RoadGraph graph(roads);
  const std::vector<Vec3> round = graph.Path({-3, 0, 10}, {103, 0, 95});
  ASSERT_EQ(round.size(), 5u);
  EXPECT_EQ(round[0], Vec3(0, 0, 10));
  EXPECT_EQ(round[1], Vec3(0, 0, 100)) << "the short way, north first";
  EXPECT_EQ(round[2], Vec3(100, 0, 100));
  EXPECT_EQ(round[3], Vec3(100, 0, 95));
  EXPECT_EQ(round[4], Vec3(103, 0, 95)) << "then off the road to the target";
  EXPECT_NEAR(game::PathLength(round), 90.0f + 100.0f + 5.0f + 3.0f, 1e-3f);
  const std::vector<Vec3> same = graph.Path({0, 0, 10}, {0, 0, 60});
  ASSERT_EQ(same.size(), 2u) << "along one piece, no corners";
  EXPECT_LT(glm::length(same[1] - Vec3(0, 0, 60)), 1e-3f);
  EXPECT_TRUE(graph.Path({0, 0, 10}, {550, 0, 503}).empty()) << "roads that do not meet";
  EXPECT_TRUE(game::RoadGraph().Path({0, 0, 0}, {1, 0, 1}).empty());
}

}  // namespace
