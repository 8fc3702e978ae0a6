// The street furniture of the real first level against the driven bus: lamp posts, signals,
// trees, benches and bins go over when the bus hits them faster than a walk, and the bus keeps
// going; at a crawl they stand and hold it; a building still stops it; the hit is heard.
#include <cmath>
#include <string>

#include "city/BreakawayProp.h"
#include "level/CameraShake.h"
#include "level/CityLevel.h"
#include "platform/audio/AudioMixer.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneView.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace game {
namespace {

using engine::Vec3;

constexpr float kHitSpeed = 8.0f;  // m/s, about 18 mph: a careless turn

class BreakawayPropTest : public CityLevel {
 protected:
  void SetUp() override {
    CityLevel::SetUp();
    StartRun();
  }
  void StartRun() {
    Ok("pref clear");
    Ok("pref int SelectedMode 2");
    Ok("pref int SelectedBus 1");
    StartLevel("Level1");
    ConfirmObjective();
    Frames(10);
  }
  engine::Rigidbody* Body() { return Bus()->GetComponent<engine::Rigidbody>(); }
  float Speed() { return glm::length(Body()->GetVelocity()); }
  /// Puts the bus `back` metres behind `target` (centre to centre), facing it along `heading`
  /// (a horizontal unit vector), moving at `speed` m/s.
  void Aim(Vec3 target, Vec3 heading, float back, float speed) {
    engine::Transform& t = Bus()->GetTransform();
    const Vec3 at = target - heading * back;
    t.SetPosition({at.x, BusPosition().y, at.z});
    t.SetEulerAngles({0.0f, glm::degrees(std::atan2(heading.x, heading.z)), 0.0f});
    Body()->SetVelocity(heading * speed);
    Body()->SetAngularVelocity(Vec3(0.0f));
  }
  /// Degrees the object leans from upright.
  static float Lean(const engine::GameObject& prop) {
    return glm::degrees(std::acos(std::clamp(prop.GetTransform().GetUp().y, -1.0f, 1.0f)));
  }
  static int PlayingThumps(engine::Engine& engine) {
    int playing = 0;
    for (engine::Scene* scene : engine::LoadedScenes(engine)) {
      for (engine::AudioSource* s : scene->ComponentsOf<engine::AudioSource>()) {
        if (s->clip == "thump" && s->IsPlaying()) ++playing;
      }
    }
    return playing;
  }
};

// Each kind of prop, hit at 8 m/s (and a lamp post at 90 km/h): it goes over, the bus keeps more than half its speed
// for as long as its way is clear, the thump is mixed in and the camera shakes. The lamp post, the signal and the tree
// are hit along the kerb or the pavement; the bench and the bin stand between a tree and the next, so the bus comes off
// the road at them and meets the building behind soon after.
TEST_F(BreakawayPropTest, AHitAboveWalkingPaceKnocksThePropOverAndTheBusDrivesOn) {
  struct Case {
    const char* prop;
    Vec3 heading;
    float clearFor;  // seconds of clear way beyond the prop
    float speed;     // m/s
  };
  // clang-format off
  const Case cases[] = {
      {"City/Lamps/Lamp3", {0, 0, 1}, 0.5f, kHitSpeed},
      // Flat out: the bus crosses most of the post's reach within one physics step.
      {"City/Lamps/Lamp3", {0, 0, 1}, 0.5f, 25.0f},
      {"City/StreetFurniture/TrafficLight91", {0, 0, 1}, 0.5f, kHitSpeed},
      {"City/Trees/Tree7", {0, 0, 1}, 0.5f, kHitSpeed},
      {"City/StreetFurniture/Bench3", {1, 0, 0}, 0.1f, kHitSpeed},
      {"City/StreetFurniture/Bin1", {-1, 0, 0}, 0.1f, kHitSpeed},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prop) + " at " + std::to_string(c.speed) + " m/s");
    StartRun();
    engine::GameObject* prop = Object(c.prop);
    ASSERT_TRUE(prop->IsActiveInHierarchy());
    const auto* give = prop->GetComponent<BreakawayProp>();
    ASSERT_NE(give, nullptr) << "the prop gives way";
    engine::AudioMixer mixer(22050);
    mixer.Sync(GetEngine(), kFrameTime);
    Aim(prop->GetTransform().GetPosition(), c.heading, 10.0f, c.speed);

    // Up to the hit: the last speed before it is the speed the prop was hit at.
    float approach = 0.0f;
    size_t voicesBefore = 0;
    int frames = 0;
    for (; frames < 120 && give->GetState() == BreakawayProp::State::Standing; ++frames) {
      approach = Speed();
      voicesBefore = mixer.GetVoiceCount();
      Frames(1);
      mixer.Sync(GetEngine(), kFrameTime);
    }
    ASSERT_LT(frames, 120) << "the prop was never hit; bus at " << Ok("get Cars/Bus01")["position"].dump();
    ASSERT_GT(approach, 0.85f * c.speed) << "the bus was slowed before the hit";
    EXPECT_GE(PlayingThumps(GetEngine()), 1) << "a thump plays";
    EXPECT_GT(mixer.GetVoiceCount(), voicesBefore) << "the thump reaches the mix";
    EXPECT_NE(engine::Camera::GetMain()->GetGameObject()->GetComponent<CameraShake>(), nullptr) << "the camera shakes";

    Seconds(c.clearFor);
    EXPECT_GT(Speed(), 0.5f * approach) << "the bus was held up by the prop";
    Seconds(1.5f);
    EXPECT_GT(Lean(*prop), 70.0f) << "the prop lies on the ground";
    for (const engine::Collider* collider : prop->GetComponentsInChildren<engine::Collider>(true)) {
      EXPECT_FALSE(collider->IsEnabled()) << "a fallen prop blocks nothing";
    }
  }
}

// Nothing of a fallen prop stays in the way for good: it lies a few seconds, then sinks away
// and is no longer drawn.
TEST_F(BreakawayPropTest, AFallenLampPostGoesAwayAfterAWhile) {
  engine::GameObject* lamp = Object("City/Lamps/Lamp3");
  const auto* give = lamp->GetComponent<BreakawayProp>();
  Aim(lamp->GetTransform().GetPosition(), {0, 0, 1}, 10.0f, kHitSpeed);
  Seconds(1.0f);
  ASSERT_NE(give->GetState(), BreakawayProp::State::Standing);
  Seconds(give->fallTime + give->lieTime + BreakawayProp::kSinkTime);
  EXPECT_EQ(give->GetState(), BreakawayProp::State::Gone);
  EXPECT_LT(lamp->GetTransform().GetPosition().y, -1.0f) << "under the ground";
  for (const engine::MeshRenderer* r : lamp->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    EXPECT_FALSE(r->IsEnabled()) << r->GetGameObject()->GetName() << " is still drawn";
  }
}

// At a crawl the props are as solid as before: the bus, pressing on at full throttle from rest
// just short of a lamp post, stays behind it and the post stands.
TEST_F(BreakawayPropTest, AtACrawlALampPostHoldsTheBus) {
  engine::GameObject* lamp = Object("City/Lamps/Lamp3");
  const Vec3 foot = lamp->GetTransform().GetPosition();
  const float halfLength = 0.5f * Bus()->GetComponent<engine::BoxCollider>()->GetSize().z;
  Aim(foot, {0, 0, 1}, halfLength + 0.6f, 0.0f);
  Ok("down HUD/Controls/Accelerator");
  Seconds(3.0f);
  EXPECT_LT(Lean(*lamp), 1.0f) << "the post stands";
  EXPECT_LT(BusPosition().z, foot.z - halfLength + 0.3f) << "the bus stays behind the post";
  EXPECT_LT(Speed(), 0.5f) << "the bus is held";
}

// A building is no prop: driven into at 8 m/s, the bus stops at its wall.
TEST_F(BreakawayPropTest, ABuildingStillStopsTheBus) {
  // Building1's west front faces the road ns0 at z = -67.7; nothing stands in between.
  const Vec3 building = Object("City/Buildings/Building1")->GetTransform().GetPosition();
  Aim({-2.0f, 0.0f, building.z}, {-1, 0, 0}, 0.0f, kHitSpeed);
  Seconds(2.0f);
  EXPECT_LT(Speed(), 1.0f);
  const float wall = building.x + 0.5f * Object("City/Buildings/Building1")->GetTransform().GetLocalScale().x;
  const float halfLength = 0.5f * Bus()->GetComponent<engine::BoxCollider>()->GetSize().z;
  EXPECT_GT(BusPosition().x, wall + halfLength - 0.5f) << "the bus went into the building";
}

}  // namespace
}  // namespace game
