// The engine core: lifecycle order, activation, destruction, finding, messages, time and
// scheduling, scene files and prefabs, all on small scenes written by the tests.
#include <fstream>
#include <functional>

#include "TestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/OpBinding.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

// Small JSON scenes are written to a temporary folder and a real engine is run over them frame by
// frame. What happens is then read in three ways: hook calls from this shared journal, error lines
// from the drained log, and the state of the live objects. A test writes its scene files first,
// then calls the fixture's Start, loads a scene and advances time with Frames, because the engine
// is built on a folder that is already filled. The journal is one static list that outlives a
// test, so the fixture empties it in SetUp and tests clear it again before the stretch they
// compare. The parameterised suites build on the same fixture and add tables of broken or
// oversized scenes.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

/// Writes every callback it receives into the journal as "<object>.<hook>".
class Recorder : public Component {
 public:
  // Raised by Bump and CountTwice, and also settable from a scene file, so it can start at a value
  // other than 0.
  int counter = 0;
  // Left out of Reflect, so a scene file cannot set it; it changes only when Take is called.
  float lastArg = 0.0f;
  GameObject* other = nullptr;
  std::vector<GameObject*> list;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Bump() { ++counter; }
  void Take(float value) { lastArg = value; }
  // Reaches 1 after one second and 2 after two. The seconds are scaled game time, so at time scale
  // 0.5 the first step needs two real seconds.
  Routine CountTwice() {
    co_await WaitForSeconds{1.0f};
    ++counter;
    co_await WaitForSeconds{1.0f};
    ++counter;
  }

  // The strings and field names given here are the ones scene files, Invoke and SendMessage use.
  // Renaming a member here breaks the JSON scenes and the calls by name in the tests below.
  static void Reflect(ClassBuilder<Recorder>& c) {
    c.COACHLINE_FIELD(Recorder, counter)
        .COACHLINE_FIELD(Recorder, other)
        .COACHLINE_FIELD(Recorder, list)
        .Op("Bump", &Recorder::Bump)
        .Op("Take", &Recorder::Take);
  }

 private:
  // Uses the object's own name, not its path: a child C of P is noted as "C.Awake". Objects that
  // share a name cannot be told apart in the journal.
  void Note(const char* hook) { Journal().push_back(GetGameObject()->GetName() + "." + hook); }
};
COACHLINE_COMPONENT(Recorder);

/// In its Start, activates the objects named in `wake`; has no per-frame hook of its own.
class Waker : public Component {
 public:
  std::vector<std::string> wake;
  // SetActive runs Awake and OnEnable of the woken object before it returns, so their entries
  // follow this object's own Start directly. Each name in `wake` must be a path that exists in the
  // scene, since the result of FindPath is used at once.
  void Start() override {
    Journal().push_back(GetGameObject()->GetName() + ".Start");
    for (const std::string& name : wake) GetGameObject()->GetScene()->FindPath(name)->SetActive(true);
  }
  static void Reflect(ClassBuilder<Waker>& c) { c.COACHLINE_FIELD(Waker, wake); }
};
COACHLINE_COMPONENT(Waker);

/// Routines that pull the ground from under themselves, and operations that take an argument.
class SelfStopper : public Component {
 public:
  // Shows how far a routine got: 1 means it ran on past its own switch-off, 2 would mean it was
  // resumed after the wait that should have ended it.
  int steps = 0;
  int taken = 0;

  // With `waitFirst` false the object goes inactive during the routine's first run; with true it
  // happens after a resume 0.1 s later. The two paths put a different caller on the stack while
  // the object is being switched off.
  Routine SwitchOffThenCount(bool waitFirst) {
    if (waitFirst) co_await WaitForSeconds{0.1f};
    GetGameObject()->SetActive(false);
    ++steps;  // still running: the frame must not be freed under us
    co_await NextFrame{};
    ++steps;  // never reached: the routine ended with its object
  }
  // Destroy only queues the object for the end of the frame, so the first increment still writes
  // to a live component. The second must not happen, because by then the component is gone.
  Routine DestroyThenCount() {
    co_await NextFrame{};
    GameObject::Destroy(GetGameObject());
    ++steps;
    co_await NextFrame{};
    ++steps;
  }
  void Take(int value) { taken = value; }

  static void Reflect(ClassBuilder<SelfStopper>& c) { c.Op("Take", &SelfStopper::Take); }
};
COACHLINE_COMPONENT(SelfStopper);

/// A temporary assets folder with a build list and scene files written by the test.
class TempAssets {
 public:
  // Both folders must exist before the first write, because an output file stream does not create
  // missing directories.
  TempAssets() {
    std::filesystem::create_directories(dir_.Path() / "scenes");
    std::filesystem::create_directories(dir_.Path() / "prefabs");
  }
  void Scene(const std::string& name, const std::string& json) { Write("scenes/" + name + ".json", json); }
  void Prefab(const std::string& name, const std::string& json) { Write("prefabs/" + name + ".json", json); }
  // The order of the names is the build index: with {"A", "B"}, index 0 is A and index 1 is B.
  void Build(const std::vector<std::string>& names) {
    Json list = Json::array();
    for (const auto& n : names) list.push_back(n);
    Write("scenes/build.json", Json{{"scenes", list}}.dump());
  }
  const std::filesystem::path& Path() const { return dir_.Path(); }

 private:
  // The stream is a temporary, so the file is flushed and closed at the end of the statement and
  // is complete when the engine reads it. Writing the same name again replaces the contents.
  void Write(const std::string& relative, const std::string& text) { std::ofstream(dir_.Path() / relative) << text; }
  testing_support::TempDir dir_;
};

// Shared by the plain tests and, as a base class, by the parameterised ones. The engine is not
// made in SetUp, since each test body still has to write its scenes.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    assets_.Build({"A", "B"});
  }
  // Must be called before Frames, Find or any load, as `engine_` is null until then. Draining the
  // log at the end throws away lines from construction, so a later Errors() holds only what the
  // test itself caused.
  void Start() {
    EngineConfig config;
    config.assetsDir = assets_.Path();
    engine_ = std::make_unique<Engine>(config);
    // The engine alone: without the game's fallback to its own screens.
    engine_->onLoadFailed = nullptr;
    Log::Drain();
  }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine_->Frame(dt);
  }
  // Empties the whole log and keeps only the error lines, so each line is returned at most once.
  // Tests also call it and ignore the result, to drop earlier lines before the step they measure.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const auto& l : Log::Drain()) {
      if (l.level == LogLine::Level::Error) out.push_back(l.text);
    }
    return out;
  }
  // Takes a path from the scene root, such as "P/C", and finds inactive objects too, unlike
  // GameObject::Find.
  GameObject* Find(const std::string& path) { return engine_->GetActiveScene()->FindPath(path); }

  // Declared before the engine so that it is destroyed after it: the assets folder object outlives
  // the engine that was given its path.
  TempAssets assets_;
  std::unique_ptr<Engine> engine_;
};

// An active parent P with an active child C, and a root object that begins switched off. Every one
// carries a Recorder, so a hook that reaches the wrong object shows up in the journal.
constexpr const char* kTwoObjects = R"({"objects": [
  {"name": "P", "components": [{"type": "Recorder"}], "children": [
    {"name": "C", "components": [{"type": "Recorder"}]}]},
  {"name": "Off", "active": false, "components": [{"type": "Recorder"}]}]})";

TEST_F(EngineTest, CallbacksFollowTheEngineOrderAndSkipInactiveObjects) {
  assets_.Scene("A", kTwoObjects);
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  // Each object gets Awake and OnEnable together before the next one is touched, parent before
  // child. The inactive object leaves no entry.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
  Journal().clear();
  Frames(1, 0.02f);  // exactly one physics step, then the frame
  EXPECT_EQ(Journal(), (std::vector<std::string>{"P.Start", "C.Start", "P.FixedUpdate", "C.FixedUpdate", "P.Update",
                                                 "C.Update", "P.LateUpdate", "C.LateUpdate"}));
  Journal().clear();
  Find("P")->SetActive(false);
  Frames(1);
  // The frame run after the switch-off adds nothing, so the two OnDisable entries, written by
  // SetActive itself, are all there is.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"P.OnDisable", "C.OnDisable"}));
  Journal().clear();
  Find("Off")->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Off.Awake", "Off.OnEnable"}));
}

// Start runs once per component, in the order the components were added: one that goes live
// during another's Start starts in the same pass when it was added after that one, else in the
// next pass (before the frame's Update). The hooks run on the components that override them.
TEST_F(EngineTest, StartsRunInOrderOnceAndComponentsWokenDuringAStartJoinByTheirPlace) {
  assets_.Scene("A", R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder"}]},
    {"name": "B", "active": false, "components": [{"type": "Recorder"}]},
    {"name": "W", "components": [{"type": "Waker", "wake": ["B", "D"]}]},
    {"name": "D", "active": false, "components": [{"type": "Recorder"}]}]})");
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  Journal().clear();
  Frames(1, 0.02f);
  // W starts third, so the pass has already gone by B but not D. D therefore starts in the same
  // pass and takes part in the physics step, while B misses that step and starts in the pass that
  // comes between FixedUpdate and Update.
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"A.Start", "W.Start", "B.Awake", "B.OnEnable", "D.Awake", "D.OnEnable", "D.Start",
                                      "A.FixedUpdate", "D.FixedUpdate", "B.Start", "A.Update", "B.Update", "D.Update",
                                      "A.LateUpdate", "B.LateUpdate", "D.LateUpdate"}));
  // Switched off and on again, nothing starts twice.
  Find("B")->SetActive(false);
  Find("B")->SetActive(true);
  Journal().clear();
  Frames(1, 0.02f);
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"A.FixedUpdate", "B.FixedUpdate", "D.FixedUpdate", "A.Update", "B.Update",
                                      "D.Update", "A.LateUpdate", "B.LateUpdate", "D.LateUpdate"}));
  // One switched off before its first frame starts when it is first live again.
  GameObject* late = engine_->GetActiveScene()->CreateObject("Late");
  late->AddComponent<Recorder>();
  // Switched off before any frame has run, so its Start is still owed and must wait until the
  // object is live again.
  late->SetActive(false);
  Journal().clear();
  Frames(1, 0.02f);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Late.Start"), 0);
  late->SetActive(true);
  // Two frames rather than one, so that a second Start on the following frame would raise the
  // count to 2.
  Frames(2, 0.02f);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Late.Start"), 1);
}

// A switched-off child stays asleep when its parent is switched on: no Awake, no OnEnable,
// until it is switched on itself.
TEST_F(EngineTest, SwitchedOffChildGetsNoAwakeWhenItsParentIsSwitchedOn) {
  assets_.Scene("A", R"({"objects": [
    {"name": "P", "active": false, "components": [{"type": "Recorder"}], "children": [
      {"name": "Off", "active": false, "components": [{"type": "Recorder"}]},
      {"name": "On", "components": [{"type": "Recorder"}]}]}]})");
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  // P is off, so its whole subtree sleeps, including the child "On", which is itself marked
  // active.
  EXPECT_TRUE(Journal().empty());
  Find("P")->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"P.Awake", "P.OnEnable", "On.Awake", "On.OnEnable"}));
  Journal().clear();
  Find("P")->SetActive(false);
  Find("P")->SetActive(true);
  // Awake does not appear the second time, as it runs once per component. The child that is
  // switched off itself gets neither OnDisable nor OnEnable from its parent's changes.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"P.OnDisable", "On.OnDisable", "P.OnEnable", "On.OnEnable"}));
  Journal().clear();
  Find("P/Off")->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Off.Awake", "Off.OnEnable"}));
}

// A stall (a second or more between frames: a debugger, a suspended laptop) is capped before
// it reaches the game's clocks and the physics: at most a third of a second passes.
TEST_F(EngineTest, StallOfASecondOrMoreIsCappedBeforeTheClocksAndPhysics) {
  assets_.Scene("A", R"({"objects": [{"name": "R", "components": [{"type": "Recorder"}]}]})");
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  Frames(1);
  for (float stall : {1.0f, 5.0f, 3600.0f}) {
    SCOPED_TRACE(stall);
    Journal().clear();
    const double before = Time::GetTime();
    Frames(1, stall);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Clock::kMaxFrameTime);
    EXPECT_NEAR(Time::GetTime() - before, Clock::kMaxFrameTime, 1e-6);
    // A third of a second at 0.02 s a step is 16.67 steps. The remainder carried over from earlier
    // frames is less than one step, so the total stays below 17.67 and at most 17 steps can run.
    EXPECT_LE(std::count(Journal().begin(), Journal().end(), "R.FixedUpdate"), 17);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), stall) << "real time is told as it was";
  }
}

TEST_F(EngineTest, DestroyedObjectsGoAtTheEndOfTheFrame) {
  assets_.Scene("A", kTwoObjects);
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  Frames(1);
  GameObject::Destroy(Find("P"));
  // P is still in the scene at this point, so its child can be found and queued as well, although
  // it would go with its parent anyway.
  GameObject::Destroy(Find("P/C"));  // queued twice through its parent: freed once
  EXPECT_NE(Find("P"), nullptr);
  Journal().clear();
  // The frame before left 1/60 s, about 0.0167, unspent. Adding 0.001 gives about 0.0177, still
  // under the 0.02 s step, so no FixedUpdate appears in the expected list.
  Frames(1, 0.001f);  // too short for a physics step
  EXPECT_EQ(Find("P"), nullptr);
  // The doomed objects still get their full Update and LateUpdate. After that the whole subtree is
  // disabled before any of it is destroyed, and each hook comes once although C was queued by
  // itself too.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", "P.OnDisable",
                                                 "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
}

TEST_F(EngineTest, FindSeesActiveObjectsOnlyAndMessagesNeedAReceiver) {
  assets_.Scene("A", R"({"objects": [
    {"name": "Bus", "tag": "Player", "components": [{"type": "Recorder"}]},
    {"name": "Hidden", "tag": "Player", "active": false}]})");
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  EXPECT_NE(GameObject::Find("Bus"), nullptr);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  // The second argument lets the search include inactive objects, which proves that the object
  // exists and was only passed over by the searches above.
  EXPECT_EQ(engine_->GetActiveScene()->FindByName("Hidden", true)->GetName(), "Hidden");

  GameObject* bus = GameObject::Find("Bus");
  EXPECT_TRUE(bus->SendMessage("Take", Value{0.5f}));
  EXPECT_FLOAT_EQ(bus->GetComponent<Recorder>()->lastArg, 0.5f);
  Errors();
  EXPECT_FALSE(bus->SendMessage("SetSteerInput", Value{1.0f}));
  EXPECT_EQ(Errors(), std::vector<std::string>{"SendMessage SetSteerInput has no receiver!"});
}

TEST_F(EngineTest, PhysicsStepsFollowScaledTime) {
  assets_.Scene("A", R"({"objects": [{"name": "R", "components": [{"type": "Recorder"}]}]})");
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  auto steps = [] { return std::count(Journal().begin(), Journal().end(), "R.FixedUpdate"); };
  Frames(60);  // one second at 60 fps
  // One second divided by the 0.02 s step gives 50 physics steps, even though 60 frames were
  // drawn.
  EXPECT_EQ(steps(), 50);
  Journal().clear();
  Time::SetTimeScale(0.0f);
  Frames(60);
  EXPECT_EQ(steps(), 0);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
  Time::SetTimeScale(0.5f);
  Frames(60);
  // Sixty frames at half speed are 0.5 s of game time, hence 25 steps.
  EXPECT_EQ(steps(), 25);
  EXPECT_NEAR(Time::UnscaledTime(), 3.0, 1e-6);
  // The three stretches add 1 s, 0 s and 0.5 s of game time, against 3 s of unscaled time.
  EXPECT_NEAR(Time::GetTime(), 1.5, 1e-6);
}

TEST_F(EngineTest, DelayedCallsAndRoutinesCountScaledTimeAndEndWithTheirComponent) {
  assets_.Scene("A", R"({"objects": [{"name": "R", "components": [{"type": "Recorder"}]},
                                     {"name": "S", "components": [{"type": "Recorder"}]}]})");
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  auto* r = Find("R")->GetComponent<Recorder>();
  auto* s = Find("S")->GetComponent<Recorder>();
  r->Invoke("Bump", 1.5f);
  s->StartCoroutine(s->CountTwice());
  Time::SetTimeScale(0.5f);
  Frames(60);  // 0.5 s of game time
  EXPECT_EQ(r->counter, 0);
  // Game time now stands at 1.5 s in total. The delayed Bump is due, and CountTwice has passed its
  // first wait at 1 s but not its second at 2 s, so both counters read 1.
  Frames(120);  // 1.5 s of game time
  EXPECT_EQ(r->counter, 1);
  EXPECT_EQ(s->counter, 1);
  Find("S")->SetActive(false);  // a routine ends with its object going inactive
  // Two more seconds of game time, well past the moment at which the second count would have come.
  Frames(240);
  EXPECT_EQ(s->counter, 1);
  r->InvokeRepeating("Bump", 0.0f, 1.0f);
  GameObject::Destroy(Find("R"));
  // The end of this frame frees R, so `r` must not be read after it. The 240 frames that follow
  // give the repeating call several due times at which it must stay silent.
  Frames(1);
  Frames(240);  // nothing may call into the freed component
  EXPECT_EQ(Find("R"), nullptr);
}

TEST_F(EngineTest, SceneFileFieldsReferencesAndPrefabOverrides) {
  // References are read from the object that holds the component: "Lid" on the box means its own
  // child, and "." means the object itself. Each copy of the prefab must therefore point at its
  // own lid.
  assets_.Prefab("Box", R"({"name": "Box", "tag": "crate", "children": [
      {"name": "Lid", "components": [{"type": "Recorder", "counter": 1, "other": "."}]}],
    "components": [{"type": "Recorder", "other": "Lid"}]})");
  // Target comes first in the file yet refers to objects listed after it, so references can only
  // be resolved once all objects exist. "#Lid" looks by name and yields the first lid, the one in
  // Box; "Second/Lid" is a path and works although that lid is inactive.
  assets_.Scene("A", R"({"objects": [
    {"name": "Target", "components": [{"type": "Recorder", "list": ["#Lid", "Target", "Second/Lid"]}]},
    {"prefab": "Box", "position": [1, 2, 3]},
    {"prefab": "Box", "name": "Second", "overrides": {"Lid": {"active": false, "Recorder": {"counter": 7}}}}]})");
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  GameObject* box = Find("Box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetTag(), "crate");
  EXPECT_EQ(box->GetTransform().GetPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(box->GetComponent<Recorder>()->other, Find("Box/Lid"));
  EXPECT_EQ(Find("Box/Lid")->GetComponent<Recorder>()->other, Find("Box/Lid"));
  // The override replaces the prefab's value of 1 in this copy only, and is addressed by child
  // name and then component type.
  EXPECT_EQ(Find("Second/Lid")->GetComponent<Recorder>()->counter, 7);
  EXPECT_FALSE(Find("Second/Lid")->IsActiveSelf());
  const auto& list = Find("Target")->GetComponent<Recorder>()->list;
  EXPECT_EQ(list, (std::vector<GameObject*>{Find("Box/Lid"), Find("Target"), Find("Second/Lid")}));
}

// One broken scene "B" and the text its error must contain. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores.
struct BadScene {
  const char* name;
  const char* json;
  const char* expected;  // part of the one error line
};

class EngineBadSceneTest : public EngineTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(EngineBadSceneTest, OneErrorNamesTheFileObjectAndFieldAndTheOldSceneStays) {
  assets_.Scene("A", R"({"objects": [{"name": "Keep"}]})");
  assets_.Scene("B", GetParam().json);
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  Errors();
  // The load is requested and carried out during the frames that follow, so the failure has no
  // return value here and can be seen only in the log.
  engine_->RequestLoad("B", false);
  Frames(2);
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
  EXPECT_EQ(engine_->GetActiveScene()->GetName(), "A");
  EXPECT_NE(Find("Keep"), nullptr);
}

// The cases go from a file that cannot be parsed to faults that appear only when parts are linked
// together. The misspelt field must be refused rather than ignored, and a nested object must be
// named by its full path, "X/Y". The last case binds a button to an operation of a component its
// object does not have.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineBadSceneTest,
    ::testing::Values(
        BadScene{"Syntax", R"({"objects": [ {"name": )", "B.json"},
        BadScene{"UnknownType", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
                 "object 'X': unknown component type 'Nope'"},
        BadScene{"WrongType", R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "counter": "ten"}]}]})",
                 "object 'X': component 'Recorder': field 'counter': expected a number"},
        BadScene{"UnknownField", R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "cuonter": 1}]}]})",
                 "unknown field 'cuonter'"},
        BadScene{
            "DanglingReference",
            R"({"objects": [{"name": "X", "children": [{"name": "Y", "components": [{"type": "Recorder", "other": "Nowhere"}]}]}]})",
            "object 'X/Y': component 'Recorder': field 'other': no object 'Nowhere'"},
        BadScene{"MissingPrefab", R"({"objects": [{"prefab": "Ghost", "name": "G"}]})", "prefab 'Ghost'"},
        BadScene{
            "BadBinding",
            R"({"objects": [{"name": "X", "components": [{"type": "Button", "onClick": {"target": ".", "op": "Recorder.Bump"}}]}]})",
            "has no component Recorder"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(EngineTest, AsyncLoadKeepsTheOldSceneUntilReadyAndUnknownScenesAreAnError) {
  assets_.Scene("A", R"({"objects": [{"name": "InA"}]})");
  assets_.Scene("B", R"({"objects": [{"name": "InB"}]})");
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  // The load takes two frames to show: after the first the old scene is still active, and after
  // the second the new one is.
  SceneManager::LoadSceneAsync("B");
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "A");
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
  EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 1);
  Errors();
  // Not in the build list and without a file, so the request ends in one error and B stays active.
  SceneManager::LoadScene("Level46");
  Frames(2);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
  EXPECT_EQ(Errors().size(), 1u);
  // An index is looked up in the build list, where 0 is A.
  SceneManager::LoadScene(0);
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "A");
}

TEST_F(EngineTest, KeptObjectsSurviveLoadsWithTheirDelayedCalls) {
  assets_.Scene("A", R"({"objects": [{"name": "Manager", "components": [{"type": "Recorder"}]}]})");
  assets_.Scene("B", R"({"objects": []})");
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  GameObject* manager = Find("Manager");
  manager->DontDestroyOnLoad();
  manager->GetComponent<Recorder>()->Invoke("Bump", 0.5f);
  ASSERT_FALSE(engine_->LoadSceneNow("B"));
  Frames(60);
  // The same pointer, not just the same name: the object is carried over into the new scene rather
  // than made again, so its component and pending call are kept.
  EXPECT_EQ(GameObject::Find("Manager"), manager);
  EXPECT_EQ(manager->GetComponent<Recorder>()->counter, 1);
}

TEST_F(EngineTest, OpenUrlTakesHttpsLinksOnly) {
  assets_.Scene("A", R"({"objects": []})");
  Start();
  std::vector<std::string> opened;
  // Replaces what would open the link, so the test only records it. The lambda holds a reference
  // to the local list, which must still be alive whenever a link is opened.
  engine_->urlOpener = [&](const std::string& url) { opened.push_back(url); };
  // The refused ones cover plain http, a local file, a host with a space in it, a script scheme,
  // and the right scheme with nothing after it.
  for (const char* url : {"https://example.org/app", "http://example.org", "file:///etc/passwd", "https://a b",
                          "javascript:alert(1)", "https://"}) {
    Application::OpenURL(url);
  }
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/app"});
}

TEST_F(EngineTest, RandomRangeIsSeededAndStaysInRange) {
  assets_.Scene("A", R"({"objects": []})");
  Start();
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(Application::RandomRange(0, 2));
  // Ends the first engine before the next is built. Assigning alone would construct the new one
  // while the old one still existed.
  engine_.reset();
  Start();
  std::vector<int> second;
  for (int i = 0; i < 50; ++i) second.push_back(Application::RandomRange(0, 2));
  EXPECT_EQ(first, second);
  // The upper bound is not included, so a range of 0 to 2 yields 0 or 1.
  EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](int v) { return v == 0 || v == 1; }));
  EXPECT_NE(std::count(first.begin(), first.end(), 0), 0);
  // An empty range gives back its lower bound.
  EXPECT_EQ(Application::RandomRange(5, 5), 5);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

struct SelfStopCase {
  const char* name;
  int routine;  // 0: switch off at once, 1: switch off after a wait, 2: destroy
};

class RoutineStopsItsOwnObjectTest : public EngineTest, public ::testing::WithParamInterface<SelfStopCase> {};

// A routine that switches off or destroys its own object runs on to its next wait and is freed
// then, not while it is running (which resumed into freed memory).
TEST_P(RoutineStopsItsOwnObjectTest, RoutineRunsToItsWaitThenEnds) {
  assets_.Scene("A", R"({"objects": [{"name": "S", "components": [{"type": "SelfStopper"}]}]})");
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  auto* s = Find("S")->GetComponent<SelfStopper>();
  const int kind = GetParam().routine;
  s->StartCoroutine(kind == 2 ? s->DestroyThenCount() : s->SwitchOffThenCount(kind == 1));
  // Half a second of frames, enough to pass the 0.1 s wait and the later NextFrame if the routine
  // were wrongly kept alive.
  Frames(30);
  // In the destroy case `s` points to a freed component, so only the object's absence is checked
  // and `steps` is not read.
  if (kind == 2) {
    EXPECT_EQ(Find("S"), nullptr);
  } else {
    EXPECT_EQ(s->steps, 1);
    EXPECT_FALSE(Find("S")->IsActiveSelf());
    Find("S")->SetActive(true);  // the routine stays ended
    Frames(30);
    EXPECT_EQ(s->steps, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineStopsItsOwnObjectTest,
                         ::testing::Values(SelfStopCase{"SwitchOffInItsFirstRun", 0},
                                           SelfStopCase{"SwitchOffAfterAWait", 1}, SelfStopCase{"Destroy", 2}),
                         [](const auto& param) { return std::string(param.param.name); });

// Every call by name checks the operation and its argument; a wrong call is one logged error,
// never an abort on the argument.
TEST_F(EngineTest, CallsByNameWithAWrongOrMissingArgumentAreLoggedErrors) {
  assets_.Scene("A", R"({"objects": [{"name": "S", "components": [{"type": "SelfStopper"}]}]})");
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  GameObject* object = Find("S");
  auto* s = object->GetComponent<SelfStopper>();
  s->Invoke("Take", 0.1f);  // a delayed call has no argument to give
  s->InvokeRepeating("Take", 0.0f, 0.5f);
  Frames(60);
  // Over one second the repeating call falls due more than once, yet the two calls together leave
  // just two lines.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Trying to Invoke method: SelfStopper.Take couldn't be called.",
                                                "Trying to Invoke method: SelfStopper.Take couldn't be called."}));
  EXPECT_FALSE(object->SendMessage("Take", Value{std::string("ten")}));
  // A float is accepted for an int parameter and converted, while the text above is refused and
  // leaves `taken` alone.
  EXPECT_TRUE(object->SendMessage("Take", Value{2.0f}));
  EXPECT_EQ(s->taken, 2);
  // The result holds a value when the call failed; an empty one would mean success.
  EXPECT_FALSE(CallOperation(*s, "Take", Value{std::string("x")}) == std::nullopt);
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "SendMessage SelfStopper.Take: argument of the wrong kind");
}

// A message to a receiver that does not exist, sent every frame, is logged once.
TEST_F(EngineTest, MissingTargetOfACallByNameIsLoggedOnce) {
  assets_.Scene("A", R"({"objects": [{"name": "S", "components": [{"type": "SelfStopper"}]}]})");
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  for (int i = 0; i < 100; ++i) Find("S")->SendMessage("SetSteerInput", Value{0.5f});
  // Another message name gets its own line, so the limit of one holds for each missing name and
  // not for missing receivers as a whole.
  Find("S")->SendMessage("SetRaceInput", Value{0.5f});
  EXPECT_EQ(Errors(), (std::vector<std::string>{"SendMessage SetSteerInput has no receiver!",
                                                "SendMessage SetRaceInput has no receiver!"}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// With "[", "", "]" and depth 3 the result is "[[[]]]". It is built in loops, so a depth of
// hundreds of thousands costs the test no stack.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
  std::string out;
  for (int i = 0; i < depth; ++i) out += open;
  out += inner;
  for (int i = 0; i < depth; ++i) out += close;
  return out;
}

// Takes a function instead of one JSON text because some cases need several prefab files, or text
// that has to be generated.
struct HostileScene {
  const char* name;
  std::function<void(TempAssets&)> write;  // writes scene "B" and its prefabs
  const char* expected;                    // part of the one error line
};

class SceneLoaderLimitTest : public EngineTest, public ::testing::WithParamInterface<HostileScene> {};

// Hostile scene files fail with one error naming file, object and field, and the game stays in
// the scene it had: no stack overflow, no runaway memory.
TEST_P(SceneLoaderLimitTest, OneErrorAndTheOldSceneStays) {
  assets_.Scene("A", R"({"objects": [{"name": "Keep"}]})");
  GetParam().write(assets_);
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  Errors();
  // Loaded directly, so the error comes back as a value. The same failure must also reach the log,
  // exactly once.
  auto error = engine_->LoadSceneNow("B");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(GetParam().expected), std::string::npos) << *error;
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_EQ(engine_->GetActiveScene()->GetName(), "A");
  EXPECT_NE(Find("Keep"), nullptr);
}

// Each case runs into a limit before the scene is put in place. For numbers the place of failure
// decides the message: 1e400 does not fit a double and fails while the file is read, so only the
// file kind is expected, whereas 1e300 fits a double but not a float (about 3.4e38), so object and
// field can be named.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderLimitTest,
    ::testing::Values(
        HostileScene{"HierarchyThousandsDeep",
                     [](TempAssets& a) {
                       a.Scene("B",
                               R"({"objects": [)" + Nested(R"({"name": "N", "children": [)", "", "]}", 5000) + "]}");
                     },
                     "B.json: object 'N/N/N"},
        HostileScene{"ValueNestedHundredsOfThousandsDeep",
                     [](TempAssets& a) {
                       a.Scene("B", R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "list": )" +
                                        Nested("[", "", "]", 300000) + "}]}]}");
                     },
                     "B.json: object 'X': component 'Recorder': field 'list': value nests more than 16 deep"},
        HostileScene{"PrefabContainingItself",
                     [](TempAssets& a) {
                       // The cycle runs through an ordinary child, so the check has to look at all
                       // enclosing prefabs and not just the direct parent. The error names the
                       // path at which the prefab would open again.
                       a.Prefab("Loop", R"({"name": "Loop", "children": [{"name": "In", "children": [
                                             {"prefab": "Loop", "name": "Again"}]}]})");
                       a.Scene("B", R"({"objects": [{"prefab": "Loop"}]})");
                     },
                     "prefabs/Loop.json: object 'Loop/In/Again': field 'prefab': prefab 'Loop' contains itself"},
        HostileScene{"PrefabsThatContainEachOther",
                     [](TempAssets& a) {
                       a.Prefab("Ping", R"({"children": [{"prefab": "Pong"}]})");
                       a.Prefab("Pong", R"({"children": [{"prefab": "Ping"}]})");
                       a.Scene("B", R"({"objects": [{"prefab": "Ping"}]})");
                     },
                     "field 'prefab': prefab 'Ping' contains itself"},
        HostileScene{"PrefabFanOutToMillions",
                     [](TempAssets& a) {
                       // Ten of the next one in each: 10^7 objects, many gigabytes, if expanded.
                       for (int level = 0; level < 7; ++level) {
                         // F0 to F6 each hold ten of the next prefab and F7 is a single leaf. No
                         // prefab contains itself, so only a count of objects can stop the
                         // expansion.
                         std::string children;
                         for (int i = 0; i < 10; ++i) {
                           children +=
                               std::string(i ? "," : "") + R"({"prefab": "F)" + std::to_string(level + 1) + "\"}";
                         }
                         a.Prefab("F" + std::to_string(level), R"({"children": [)" + children + "]}");
                       }
                       a.Prefab("F7", R"({"name": "Leaf"})");
                       a.Scene("B", R"({"objects": [{"prefab": "F0"}]})");
                     },
                     "more than 100000 objects in the scene"},
        HostileScene{
            "IntBeyondTheIntRange",
            [](TempAssets& a) {
              // One more than the largest 32-bit int, 2147483647.
              a.Scene("B",
                      R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "counter": 2147483648}]}]})");
            },
            "object 'X': component 'Recorder': field 'counter': number out of the int range"},
        HostileScene{
            "IntBelowTheIntRange",
            [](TempAssets& a) {
              a.Scene("B", R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "counter": -1e12}]}]})");
            },
            "field 'counter': number out of the int range"},
        HostileScene{"SteeringWheelWithoutAnAngle",
                     [](TempAssets& a) {
                       a.Scene("B", R"({"objects": [{"name": "W", "components": [
                                        {"type": "SteeringWheel", "maximumSteeringAngle": 0}]}]})");
                     },
                     "object 'W': component 'SteeringWheel': field 'maximumSteeringAngle': must be above 0, not 0"},
        HostileScene{"SteeringWheelWithANegativeAngle",
                     [](TempAssets& a) {
                       a.Scene("B", R"({"objects": [{"name": "W", "components": [
                                        {"type": "SteeringWheel", "maximumSteeringAngle": -90}]}]})");
                     },
                     "field 'maximumSteeringAngle': must be above 0, not -90"},
        HostileScene{"CanvasOfNoSize",
                     [](TempAssets& a) {
                       a.Scene("B", R"({"objects": [{"name": "C", "components": [
                                        {"type": "Canvas", "referenceResolution": [1280, 0]}]}]})");
                     },
                     "field 'referenceResolution': every number must be above 0, not 0"},
        HostileScene{"CameraWithAFlatView",
                     [](TempAssets& a) {
                       a.Scene("B", R"({"objects": [{"name": "Cam", "components": [
                                        {"type": "Camera", "fieldOfView": 180}]}]})");
                     },
                     "field 'fieldOfView': must be from 0 (not included) to 179, not 180"},
        HostileScene{"NumberBeyondEvenADouble",  // found by the scene-loader fuzz target: threw past the loader
                     [](TempAssets& a) { a.Scene("B", R"({"objects": [{"name": "X", "position": [1e400, 0, 0]}]})"); },
                     "scene file "},
        HostileScene{"NumberBeyondEvenADoubleInAPrefab",
                     [](TempAssets& a) {
                       a.Prefab("Huge", R"({"name": "Huge", "position": [0, -1e999, 0]})");
                       a.Scene("B", R"({"objects": [{"prefab": "Huge"}]})");
                     },
                     "prefab file "},
        HostileScene{"FloatBeyondTheFloatRange",
                     [](TempAssets& a) { a.Scene("B", R"({"objects": [{"name": "X", "position": [1e300, 0, 0]}]})"); },
                     "object 'X': field 'position': number out of the float range"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The scene's lists of components by type follow components as they come and go, in the order
// they were added, inactive ones included, and hold derived types under their base.
TEST_F(EngineTest, ComponentsByTypeFollowWhatJoinsAndLeavesTheScene) {
  assets_.Scene("A", kTwoObjects);
  Start();
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  // Valid only until the scene is loaded again below, and the same goes for `names`, which
  // captures it. The last check therefore asks the engine for the active scene anew.
  Scene& scene = *engine_->GetActiveScene();
  const auto names = [&] {
    std::vector<std::string> out;
    for (const Recorder* r : scene.ComponentsOf<Recorder>()) out.push_back(r->GetGameObject()->GetName());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"P", "C", "Off"}));
  EXPECT_TRUE(scene.ComponentsOf<Waker>().empty());
  // Component is the base of every Recorder, so the three appear under it as well.
  EXPECT_EQ(scene.ComponentsOf<Component>().size(), 3u);

  GameObject* added = scene.CreateObject("New");
  added->AddComponent<Recorder>();
  added->AddComponent<Waker>();
  // The new component is in the list at once, without a frame in between.
  EXPECT_EQ(names(), (std::vector<std::string>{"P", "C", "Off", "New"}));
  EXPECT_EQ(scene.ComponentsOf<Waker>().size(), 1u);

  GameObject::Destroy(Find("P"));
  Frames(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Off", "New"})) << "P and its child C have gone";
  // Loaded again, the scene is a new one with lists of its own.
  ASSERT_FALSE(engine_->LoadSceneNow("A"));
  EXPECT_EQ(engine_->GetActiveScene()->ComponentsOf<Recorder>().size(), 3u);
}

}  // namespace
}  // namespace engine
