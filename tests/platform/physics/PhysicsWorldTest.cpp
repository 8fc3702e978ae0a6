// Rigid bodies, colliders, triggers and collisions, in a scene built in code.
#include <fstream>

#include "TestSupport.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace engine;

constexpr float kStep = Clock::kFixedStep;

/// Writes down every physics callback its object receives.
class PhysicsEventRecorder : public Component {
 public:
  struct Event {
    std::string kind;   // "enter", "stay", "exit", "collision"
    std::string other;  // the other collider's object
    std::string tag;
    Collision collision;
  };
  std::vector<Event> events;
  /// What to do to the other party on a trigger enter: "", "deactivate", "destroy", "disable".
  std::string onEnter;

  int Count(const std::string& kind) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; }));
  }
  void OnTriggerEnter(Collider& other) override {
    Note("enter", other);
    GameObject* o = other.GetGameObject();
    if (onEnter == "deactivate") o->SetActive(false);
    if (onEnter == "destroy") GameObject::Destroy(o);
    if (onEnter == "disable") other.SetEnabled(false);
  }
  void OnTriggerStay(Collider& other) override { Note("stay", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back({"collision", c.gameObject->GetName(), c.gameObject->GetTag(), c});
  }

 private:
  void Note(const std::string& kind, Collider& other) {
    events.push_back({kind, other.GetGameObject()->GetName(), other.GetGameObject()->GetTag(), {}});
  }
};
COACHLINE_COMPONENT(PhysicsEventRecorder);

/// An engine on an empty scene; objects are made in code.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.Path() / "scenes");
    std::ofstream(dir_.Path() / "scenes" / "build.json") << R"({"scenes": ["Empty"]})";
    std::ofstream(dir_.Path() / "scenes" / "Empty.json") << R"({"objects": []})";
    EngineConfig config;
    config.assetsDir = dir_.Path();
    engine_ = std::make_unique<Engine>(config);
    ASSERT_FALSE(engine_->LoadSceneNow("Empty").has_value());
    Log::Drain();
  }
  void TearDown() override { engine_.reset(); }

  Scene& GetScene() { return *engine_->GetActiveScene(); }
  PhysicsWorld& World() { return GetScene().GetSystem<PhysicsWorld>(); }

  /// Runs frames of exactly one physics step each.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine_->Frame(kStep);
  }

  GameObject* Box(const std::string& name, Vec3 position, Vec3 size, float mass, const std::string& tag = "Untagged") {
    GameObject* o = GetScene().CreateObject(name);
    o->SetTag(tag);
    o->GetTransform().SetPosition(position);
    o->AddComponent<BoxCollider>()->SetSize(size);
    if (mass > 0.0f) o->AddComponent<Rigidbody>()->SetMass(mass);
    return o;
  }
  GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {200, 1, 200}, 0.0f, "Ground"); }
  GameObject* Volume(const std::string& name, Vec3 position, Vec3 size, const std::string& tag) {
    GameObject* o = Box(name, position, size, 0.0f, tag);
    o->GetComponent<BoxCollider>()->SetIsTrigger(true);
    return o;
  }
  static PhysicsEventRecorder* Record(GameObject* o) { return o->AddComponent<PhysicsEventRecorder>(); }
  static Rigidbody* Body(GameObject* o) { return o->GetComponent<Rigidbody>(); }

 private:
  testing_support::TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(PhysicsTest, ForceModesChangeVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    bool relative;
    Vec3 expected;  // velocity after one step of a 2 kg body pushed once with (4, 0, 0)
  };
  const Case cases[] = {
      {ForceMode::Force, false, {4.0f / 2.0f * kStep, 0, 0}},
      {ForceMode::Acceleration, false, {4.0f * kStep, 0, 0}},
      {ForceMode::Impulse, false, {2.0f, 0, 0}},
      {ForceMode::VelocityChange, false, {4.0f, 0, 0}},
      // Own axes: the body faces +x (turned 90 degrees), so its +z is world +x.
      {ForceMode::VelocityChange, true, {4.0f, 0, 0}},
      {ForceMode::Impulse, true, {2.0f, 0, 0}},
  };
  World().SetGravity(Vec3(0.0f));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    GameObject* o = Box("Body" + std::to_string(n), {0, 10.0f + 5.0f * static_cast<float>(n), 0}, {1, 1, 1}, 2.0f);
    ++n;
    if (c.relative) o->GetTransform().SetEulerAngles({0, 90, 0});
    Steps(1);  // the body now exists
    if (c.relative) {
      Body(o)->AddRelativeForce({0, 0, 4}, c.mode);
    } else {
      Body(o)->AddForce({4, 0, 0}, c.mode);
    }
    EXPECT_NEAR(Body(o)->GetVelocity().x, 0.0f, 1e-6f) << "forces wait for the step";
    Steps(1);
    EXPECT_NEAR(Body(o)->GetVelocity().x, c.expected.x, 1e-3f);
    EXPECT_NEAR(Body(o)->GetVelocity().z, c.expected.z, 1e-3f);
    Steps(1);  // a continuous force lasts one step only
    EXPECT_NEAR(Body(o)->GetVelocity().x, c.expected.x, 1e-3f);
  }
}

TEST_F(PhysicsTest, BodiesFallRestOnGroundAndFollowTeleports) {
  Ground();
  GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1}, 10.0f);
  Steps(50);
  EXPECT_LT(crate->GetTransform().GetPosition().y, 5.0f - 0.5f * 9.81f * 0.9f) << "falls about g t^2 / 2 in 1 s";
  Steps(150);
  EXPECT_NEAR(crate->GetTransform().GetPosition().y, 0.5f, 0.05f) << "rests on the ground";

  // Moved from outside while sliding: it carries on from the new place with its velocity.
  Body(crate)->SetVelocity({3, 0, 0});
  crate->GetTransform().SetPosition({-50, 0.5f, 20});
  Steps(1);
  const Vec3 p = crate->GetTransform().GetPosition();
  EXPECT_NEAR(p.z, 20.0f, 0.01f);
  EXPECT_GT(p.x, -50.0f + 0.5f * 3.0f * kStep);
  EXPECT_LT(p.x, -50.0f + 1.5f * 3.0f * kStep);
}

TEST_F(PhysicsTest, KinematicBodyKeepsItsPoseAndCarriesWhatRestsOnIt) {
  Ground();
  GameObject* platform = Box("Platform", {0, 3, 0}, {4, 0.5f, 4}, 50.0f);
  Body(platform)->SetIsKinematic(true);
  GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1}, 5.0f);
  Steps(100);
  EXPECT_EQ(platform->GetTransform().GetPosition(), Vec3(0, 3, 0)) << "gravity does not move it";
  EXPECT_NEAR(crate->GetTransform().GetPosition().y, 3.25f + 0.5f, 0.05f) << "the crate rests on it";
  EXPECT_EQ(Body(platform)->GetVelocity(), Vec3(0.0f));

  // Put somewhere else, it stays there; the automation `set` relies on this.
  platform->GetTransform().SetPosition({30, 2, 0});
  Steps(20);
  EXPECT_EQ(platform->GetTransform().GetPosition(), Vec3(30, 2, 0));

  // A falling body switched to kinematic stops where it is, and falls from rest when released.
  Box("Ball", {-20, 10, 0}, {1, 1, 1}, 1.0f);
  GameObject* ball = GetScene().FindRoot("Ball");
  Steps(25);
  const Vec3 frozenAt = ball->GetTransform().GetPosition();
  Body(ball)->SetIsKinematic(true);
  Steps(25);
  EXPECT_EQ(ball->GetTransform().GetPosition(), frozenAt);
  Body(ball)->SetIsKinematic(false);
  Steps(1);
  EXPECT_NEAR(Body(ball)->GetVelocity().y, -9.81f * kStep, 1e-3f) << "released from rest";
}

TEST_F(PhysicsTest, BodyDrivingThroughVolumeGivesOneEnterAndOneLeaveWithTags) {
  // Cases: what carries the tag the volume sees, and what the body is.
  struct Case {
    const char* name;
    bool childCollider;  // the tagged collider sits on a child of the body
    bool kinematic;      // moved by its transform instead of by velocity
  };
  const Case cases[] = {
      {"body's own collider", false, false}, {"child collider", true, false}, {"kinematic mover", false, true}};
  World().SetGravity(Vec3(0.0f));
  float z = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    z += 50.0f;
    GameObject* zone = Volume(std::string("Zone-") + c.name, {0, 0, z}, {6, 4, 6}, "stop");
    PhysicsEventRecorder* zoneLog = Record(zone);
    GameObject* bus = GetScene().CreateObject(std::string("Bus-") + c.name);
    bus->GetTransform().SetPosition({-20, 0, z});
    bus->SetTag("Player");
    GameObject* tagged = bus;
    if (c.childCollider) {
      tagged = bus->CreateChild("sitcar");
      tagged->SetTag("sitcar");
    }
    tagged->AddComponent<BoxCollider>()->SetSize({2, 2, 4});
    auto* rb = bus->AddComponent<Rigidbody>();
    rb->SetIsKinematic(c.kinematic);
    PhysicsEventRecorder* busLog = Record(bus);
    Steps(1);
    rb->SetVelocity({10, 0, 0});
    for (int i = 0; i < 300; ++i) {
      if (c.kinematic) {
        Transform& t = bus->GetTransform();
        t.SetPosition(t.GetPosition() + Vec3(10.0f * kStep, 0, 0));
      }
      Steps(1);
    }
    ASSERT_GT(bus->GetTransform().GetPosition().x, 20.0f) << "passed right through";
    EXPECT_EQ(zoneLog->Count("enter"), 1);
    EXPECT_EQ(zoneLog->Count("exit"), 1);
    EXPECT_GT(zoneLog->Count("stay"), 10);
    ASSERT_FALSE(zoneLog->events.empty());
    EXPECT_EQ(zoneLog->events.front().kind, "enter");
    EXPECT_EQ(zoneLog->events.front().tag, c.childCollider ? "sitcar" : "Player");
    EXPECT_EQ(zoneLog->events.back().kind, "exit");
    // The body's object hears it too (also for the collider on its child), with the zone's tag.
    EXPECT_EQ(busLog->Count("enter"), 1);
    EXPECT_EQ(busLog->Count("exit"), 1);
    EXPECT_EQ(busLog->events.front().tag, "stop");
  }
}

TEST_F(PhysicsTest, AVolumeThatMustHoldTheWholeShapeCountsItInOnlyWhileItIsWhollyInside) {
  // A 2 x 2 x 4 box moving along x through volumes of different lengths (x), 3 m across: where
  // it is when the volume's enter and leave come, and whether they come at all.
  struct Case {
    const char* name;
    float volumeLength;
    bool enters;
  };
  const Case cases[] = {{"room to spare", 8.0f, true}, {"just longer", 4.5f, true}, {"shorter", 3.5f, false}};
  World().SetGravity(Vec3(0.0f));
  float z = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    z += 50.0f;
    GameObject* zone = Volume(std::string("Bay-") + c.name, {0, 0, z}, {c.volumeLength, 4, 3}, "stop");
    zone->GetComponent<BoxCollider>()->SetWholeInside(true);
    PhysicsEventRecorder* zoneLog = Record(zone);
    GameObject* bus = Box(std::string("Bus-") + c.name, {-20, 0, z}, {4, 2, 2}, 1000.0f, "Player");
    Steps(1);
    Body(bus)->SetVelocity({2, 0, 0});
    float enteredAt = 0.0f;
    float leftAt = 0.0f;
    for (int i = 0; i < 1000; ++i) {
      const size_t before = zoneLog->events.size();
      Steps(1);
      for (size_t k = before; k < zoneLog->events.size(); ++k) {
        if (zoneLog->events[k].kind == "enter") enteredAt = bus->GetTransform().GetPosition().x;
        if (zoneLog->events[k].kind == "exit") leftAt = bus->GetTransform().GetPosition().x;
      }
    }
    ASSERT_GT(bus->GetTransform().GetPosition().x, 15.0f);
    if (!c.enters) {
      EXPECT_TRUE(zoneLog->events.empty());
      continue;
    }
    EXPECT_EQ(zoneLog->Count("enter"), 1);
    EXPECT_EQ(zoneLog->Count("exit"), 1);
    // In once its back is past the near face, out once its nose pokes past the far one.
    const float room = (c.volumeLength - 4.0f) / 2.0f;
    EXPECT_NEAR(enteredAt, -room, 0.1f);
    EXPECT_NEAR(leftAt, room, 0.1f);
  }
}

TEST_F(PhysicsTest, CollisionEnterReportsOtherPartyOncePerTouch) {
  GameObject* ground = Ground();
  PhysicsEventRecorder* groundLog = Record(ground);
  GameObject* barrier = Box("Barrier", {0, 2, 0}, {1, 1, 1}, 20.0f, "barrier");
  PhysicsEventRecorder* barrierLog = Record(barrier);
  Steps(150);  // falls, lands, rests
  ASSERT_EQ(barrierLog->Count("collision"), 1);
  ASSERT_EQ(groundLog->Count("collision"), 1);
  const auto& hit = barrierLog->events.front();
  EXPECT_EQ(hit.other, "Ground");
  EXPECT_EQ(hit.tag, "Ground");
  EXPECT_EQ(hit.collision.rigidbody, nullptr) << "the ground is static";
  EXPECT_NEAR(hit.collision.contactPoint.y, 0.0f, 0.05f);
  EXPECT_GT(hit.collision.normal.y, 0.9f) << "points from the ground up to the barrier";
  // It fell 1.5 m: about 5.4 m/s when it struck; the ground saw it coming down.
  EXPECT_NEAR(hit.collision.relativeVelocity.y, 5.4f, 0.6f);
  EXPECT_NEAR(groundLog->events.front().collision.relativeVelocity.y, -5.4f, 0.6f);
  EXPECT_EQ(groundLog->events.front().tag, "barrier");
  EXPECT_EQ(groundLog->events.front().collision.rigidbody, Body(barrier));
  EXPECT_EQ(groundLog->Count("enter"), 0) << "solid contacts are no trigger events";

  // Lifted and dropped again: a new touch.
  barrier->GetTransform().SetPosition({0, 2, 0});
  Steps(100);
  EXPECT_EQ(barrierLog->Count("collision"), 2);
}

TEST_F(PhysicsTest, ObjectsDeactivatedOrDestroyedInsideCallbacksAreSafe) {
  // Several bodies enter one volume in the same step; the volume removes each as it enters.
  for (const char* action : {"deactivate", "destroy", "disable"}) {
    SCOPED_TRACE(action);
    World().SetGravity(Vec3(0.0f));
    GameObject* zone = Volume(std::string("Arrival-") + action, {0, 0, 0}, {10, 10, 10}, "arrival");
    PhysicsEventRecorder* zoneLog = Record(zone);
    zoneLog->onEnter = action;
    std::vector<PhysicsEventRecorder*> walkers;
    for (int i = 0; i < 4; ++i) {
      GameObject* w = Box(std::string(action) + std::to_string(i), {-6, 0, -3.0f + 2.0f * static_cast<float>(i)},
                          {0.5f, 0.5f, 0.5f}, 1.0f, "passengers");
      walkers.push_back(Record(w));
    }
    Steps(1);
    for (auto* w : walkers) Body(w->GetGameObject())->SetVelocity({5, 0, 0});
    Steps(60);
    EXPECT_EQ(zoneLog->Count("enter"), 4) << "each walker counted once";
    EXPECT_EQ(zoneLog->Count("exit"), 0) << "taken away, not left";
    EXPECT_EQ(zoneLog->Count("stay"), 0);
    if (std::string(action) != "destroy") {
      for (auto* w : walkers) EXPECT_EQ(w->Count("enter"), 0) << "gone before its own turn";
    }
    zone->SetActive(false);
    Steps(5);
  }
  EXPECT_EQ(World().GetColliderCount(), 0) << "every removed collider has left the world";
}

TEST_F(PhysicsTest, SwitchingAColliderOffLetsBodiesThroughAndOnStopsThem) {
  GameObject* ground = Ground();
  GameObject* shelf = Box("Shelf", {0, 2, 0}, {3, 0.2f, 3}, 0.0f);
  GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1}, 1.0f);
  Steps(150);
  EXPECT_NEAR(crate->GetTransform().GetPosition().y, 2.6f, 0.05f) << "rests on the shelf, asleep by now";
  shelf->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(150);
  EXPECT_NEAR(crate->GetTransform().GetPosition().y, 0.5f, 0.05f) << "woke up and fell to the ground";
  ground->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(20);
  EXPECT_LT(crate->GetTransform().GetPosition().y, 0.0f);
  ground->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_EQ(World().GetColliderCount(), 2);
}

// Static colliders are not looked at every step; what game code does to them must still reach
// the world at the next step: a shelf moved with its parent, one shrunk aside, one turned into a
// volume, each long after the world settled.
TEST_F(PhysicsTest, StaticCollidersChangedByCodeLongAfterTheStartTakeEffectAtTheNextStep) {
  Ground();
  GameObject* rack = GetScene().CreateObject("Rack");
  GameObject* moved = Box("MovedShelf", {0, 2, 0}, {3, 0.2f, 3}, 0.0f);
  moved->SetParent(rack);
  GameObject* shrunk = Box("ShrunkShelf", {10, 2, 0}, {3, 0.2f, 3}, 0.0f);
  GameObject* opened = Box("OpenedShelf", {20, 2, 0}, {3, 0.2f, 3}, 0.0f);
  GameObject* crates[] = {Box("A", {0, 3, 0}, {1, 1, 1}, 1.0f), Box("B", {10, 3, 0}, {1, 1, 1}, 1.0f),
                          Box("C", {20, 3, 0}, {1, 1, 1}, 1.0f)};
  Steps(150);
  for (GameObject* crate : crates) {
    EXPECT_NEAR(crate->GetTransform().GetPosition().y, 2.6f, 0.05f) << crate->GetName() << " rests on its shelf";
  }
  rack->GetTransform().SetPosition({0, 0, 30});  // the shelf goes with its parent
  shrunk->GetComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
  shrunk->GetComponent<BoxCollider>()->SetCenter({4, 0, 0});  // a small block, aside
  opened->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Steps(150);
  for (GameObject* crate : crates) {
    EXPECT_NEAR(crate->GetTransform().GetPosition().y, 0.5f, 0.05f) << crate->GetName() << " fell to the ground";
  }
  // And the moved shelf stands where its parent took it: a crate dropped there lands on it.
  GameObject* late = Box("Late", {0, 3, 30}, {1, 1, 1}, 1.0f);
  Steps(150);
  EXPECT_NEAR(late->GetTransform().GetPosition().y, 2.6f, 0.05f);
}

// A body resting on a volume's face and jolted up every few steps (a hop of a few millimetres,
// as a bumped or bouncing body makes) stays inside: Bullet drops the pair's contact the moment
// the shapes stop overlapping, and the volume lets go only once the gap passes the leave margin.
// Lifted clear, it leaves once.
TEST_F(PhysicsTest, BodyHoppingOnAVolumesFaceDoesNotFlickerInAndOut) {
  Ground();
  const char* shapes[] = {"box", "sphere"};
  float x = 0.0f;
  for (const char* shape : shapes) {
    SCOPED_TRACE(shape);
    x += 10.0f;
    // The volume lies under the ground, its top face level with the ground's top.
    PhysicsEventRecorder* zoneLog = Record(Volume(std::string("Zone-") + shape, {x, -0.5f, 0}, {4, 1, 4}, "zone"));
    GameObject* body = GetScene().CreateObject(std::string("Body-") + shape);
    body->GetTransform().SetPosition({x, 0.5f, 0});
    if (std::string(shape) == "box") {
      body->AddComponent<BoxCollider>();
    } else {
      body->AddComponent<SphereCollider>();
    }
    auto* rb = body->AddComponent<Rigidbody>();
    float highest = 0.0f;
    for (int i = 0; i < 600; ++i) {
      if (i % 10 == 0) rb->AddForce({0, 0.4f, 0}, ForceMode::VelocityChange);
      Steps(1);
      highest = std::max(highest, body->GetTransform().GetPosition().y);
    }
    ASSERT_GT(highest, 0.502f) << "it hops clear of the face";
    ASSERT_LT(highest, 0.5f + 0.01f) << "by less than the leave margin";
    EXPECT_EQ(zoneLog->Count("enter"), 1);
    EXPECT_EQ(zoneLog->Count("exit"), 0);
    body->GetTransform().SetPosition({x, 3.0f, 0});
    rb->SetUseGravity(false);
    rb->SetVelocity(Vec3(0.0f));
    Steps(5);
    EXPECT_EQ(zoneLog->Count("exit"), 1);
  }
}

// A static beam given a new parent after the start moves with that parent from then on, though
// the parent held no collider before: moved into a crate resting on the ground, it hits it.
TEST_F(PhysicsTest, AStaticColliderMovesWithAParentItWasGivenLater) {
  Ground();
  GameObject* cart = GetScene().CreateObject("Cart");
  GameObject* beam = Box("Beam", {0, 0.9f, 0}, {3, 0.2f, 3}, 0.0f);
  GameObject* crate = Box("Crate", {0, 0.6f, 30}, {1, 1, 1}, 1.0f);
  auto* recorder = crate->AddComponent<PhysicsEventRecorder>();
  Steps(10);
  beam->SetParent(cart);
  Steps(10);
  ASSERT_NEAR(crate->GetTransform().GetPosition().y, 0.5f, 0.05f) << "the crate rests on the ground";
  cart->GetTransform().SetPosition({0, 0, 30});
  Steps(5);
  const bool hit = std::any_of(recorder->events.begin(), recorder->events.end(),
                               [](const auto& e) { return e.kind == "collision" && e.other == "Beam"; });
  EXPECT_TRUE(hit) << "the beam went with the cart into the crate";
}

}  // namespace
