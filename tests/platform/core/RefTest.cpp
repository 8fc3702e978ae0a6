// Checked references: what a component keeps of other objects and components reads as null
// once the target is freed, and scene files set them exactly as they set plain references.
#include <fstream>

#include "TestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace engine {
namespace {

/// Holds one reference of every kind, set from the test scene.
class RefHolder : public Component {
 public:
  Ref<GameObject> object;
  Ref<Transform> transform;
  Ref<AudioSource> sound;
  std::vector<Ref<GameObject>> list;

  // Static, so the counts outlive the component that raised them and are shared by both RefHolders
  // in the scene, the one on Target and the one on Holder.
  static inline int disabledCount = 0;
  static inline int destroyedCount = 0;
  static inline int bumps = 0;
  void OnDisable() override { ++disabledCount; }
  void OnDestroy() override { ++destroyedCount; }
  void Bump() { ++bumps; }

  // Registering by name is what lets the scene's JSON fill the fields, FieldJson find them, and
  // Invoke("Bump", ...) reach the method.
  static void Reflect(ClassBuilder<RefHolder>& c) {
    c.COACHLINE_FIELD(RefHolder, object)
        .COACHLINE_FIELD(RefHolder, transform)
        .COACHLINE_FIELD(RefHolder, sound)
        .COACHLINE_FIELD(RefHolder, list)
        .COACHLINE_OP(RefHolder, Bump);
  }
};
COACHLINE_COMPONENT(RefHolder);

class RefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto scenes = assets_.Path() / "scenes";
    std::filesystem::create_directories(scenes);
    std::ofstream(scenes / "build.json") << R"({"scenes": ["Refs", "Empty"]})";
    std::ofstream(scenes / "Empty.json") << R"({"objects": []})";
    // Target's own RefHolder sets no references and is there to be destroyed. Holder names its
    // targets by path, and a component field takes the path of the object that carries it:
    // "sound": "Target" resolves to Target's AudioSource.
    std::ofstream(scenes / "Refs.json") << R"({"objects": [
      {"name": "Target", "components": [{"type": "AudioSource"}, {"type": "RefHolder"}],
       "children": [{"name": "Child"}]},
      {"name": "Holder", "components": [{"type": "RefHolder", "object": "Target", "transform": "Target/Child",
                                         "sound": "Target", "list": ["Target", "Target/Child", null]}]}
    ]})";
    EngineConfig config;
    config.assetsDir = assets_.Path();
    engine_ = std::make_unique<Engine>(config);
    ASSERT_FALSE(engine_->LoadSceneNow("Refs"));
    // Statics survive from one test to the next in the same process, so each test has to start
    // again from zero.
    RefHolder::disabledCount = RefHolder::destroyedCount = RefHolder::bumps = 0;
  }

  // Returns a plain pointer, which must not be used after a frame or scene load has freed the
  // object. Holder() dereferences the result unchecked, so it needs the "Refs" scene to be active.
  GameObject* Find(const std::string& path) { return engine_->GetActiveScene()->FindPath(path); }
  RefHolder& Holder() { return *Find("Holder")->GetComponent<RefHolder>(); }
  // Goes through the reflected getter, so the test sees what a reader of the field's JSON gets: a
  // path for a live target, null for an empty reference.
  Json FieldJson(const char* name) {
    const Component& holder = Holder();
    return holder.GetClass().FindField(name)->get(holder);
  }

  testing_support::TempDir assets_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(RefTest, SceneReferencesResolveAndReadBackAsTheirPaths) {
  RefHolder& holder = Holder();
  GameObject* target = Find("Target");
  EXPECT_EQ(holder.object.Get(), target);
  EXPECT_EQ(holder.transform.Get(), &Find("Target/Child")->GetTransform());
  EXPECT_EQ(holder.sound.Get(), target->GetComponent<AudioSource>());
  ASSERT_EQ(holder.list.size(), 3u);
  EXPECT_EQ(holder.list[1].Get(), Find("Target/Child"));
  EXPECT_EQ(holder.list[2].Get(), nullptr);
  EXPECT_EQ(FieldJson("object"), "Target");
  EXPECT_EQ(FieldJson("transform"), "Target/Child");
  // A component reference reads back as its object's path, with no mention of the component, which
  // is the same form the scene file uses.
  EXPECT_EQ(FieldJson("sound"), "Target");
  EXPECT_EQ(FieldJson("list"), Json::parse(R"(["Target", "Target/Child", null])"));
  // Read and tested like the pointer it replaces.
  EXPECT_TRUE(holder.object != nullptr);
  EXPECT_EQ(holder.object->GetName(), "Target");
  holder.object = nullptr;
  EXPECT_FALSE(holder.object);
  EXPECT_EQ(FieldJson("object"), nullptr);
}

TEST_F(RefTest, EveryKindReadsNullOnceItsObjectIsFreed) {
  RefHolder& holder = Holder();
  // Destroying only schedules the removal; the reference turns null once Frame has run. Only the
  // child goes here, so references to its parent must still resolve.
  GameObject::Destroy(Find("Target/Child"));
  EXPECT_NE(holder.transform.Get(), nullptr) << "the object goes at the end of the frame";
  engine_->Frame(0.02f);
  EXPECT_EQ(holder.transform.Get(), nullptr);
  EXPECT_EQ(holder.list[1].Get(), nullptr);
  EXPECT_EQ(FieldJson("transform"), nullptr);
  EXPECT_EQ(holder.object.Get(), Find("Target")) << "its parent lives on";

  GameObject::Destroy(Find("Target"));
  engine_->Frame(0.02f);
  EXPECT_EQ(holder.object.Get(), nullptr);
  EXPECT_EQ(holder.sound.Get(), nullptr) << "a component goes with its object";
  EXPECT_EQ(holder.list[0].Get(), nullptr);
  // New objects and components take the freed slots; the old references stay null.
  for (int i = 0; i < 8; ++i) engine_->GetActiveScene()->CreateObject("New")->AddComponent<AudioSource>();
  EXPECT_EQ(holder.object.Get(), nullptr);
  EXPECT_EQ(holder.sound.Get(), nullptr);
}

// The references are locals, because Holder is freed together with the scene and its fields could
// not be read afterwards. The one converted to the base type must follow the same target and turn
// null too.
TEST_F(RefTest, ReferencesIntoAnUnloadedSceneReadNull) {
  Ref<GameObject> object = Find("Target");
  Ref<AudioSource> sound = Find("Target")->GetComponent<AudioSource>();
  Ref<Component> asBase = sound;
  EXPECT_EQ(asBase.Get(), sound.Get());
  ASSERT_FALSE(engine_->LoadSceneNow("Empty"));
  EXPECT_EQ(object.Get(), nullptr);
  EXPECT_EQ(sound.Get(), nullptr);
  EXPECT_EQ(asBase.Get(), nullptr);
}

TEST_F(RefTest, ADestroyedComponentReadsNullWhileItsObjectLives) {
  GameObject* target = Find("Target");
  auto* sound = target->GetComponent<AudioSource>();
  auto* doomed = target->GetComponent<RefHolder>();
  Ref<RefHolder> doomedRef = doomed;
  // Due after 0.05 s. The frame below and the five later ones add up to 6 * 0.02 = 0.12 s, so a
  // call that was still pending would have run by the time bumps is checked.
  doomed->Invoke("Bump", 0.05f);
  GameObject::Destroy(sound);
  GameObject::Destroy(doomed);
  GameObject::Destroy(doomed);  // twice is once
  EXPECT_EQ(Holder().sound.Get(), sound) << "the component goes at the end of the frame";
  engine_->Frame(0.02f);

  EXPECT_EQ(Holder().sound.Get(), nullptr);
  EXPECT_EQ(doomedRef.Get(), nullptr);
  EXPECT_EQ(Holder().object.Get(), target) << "its object lives on";
  EXPECT_FALSE(target->IsDestroyed());
  EXPECT_EQ(target->GetComponent<AudioSource>(), nullptr);
  EXPECT_EQ(target->GetComponent<RefHolder>(), nullptr);
  EXPECT_TRUE(target->GetAllComponents().empty()) << "freed, not only marked";
  // One each, although Destroy was called twice on the component; Holder's RefHolder stays enabled
  // and adds nothing.
  EXPECT_EQ(RefHolder::disabledCount, 1);
  EXPECT_EQ(RefHolder::destroyedCount, 1);
  for (int i = 0; i < 5; ++i) engine_->Frame(0.02f);
  EXPECT_EQ(RefHolder::bumps, 0) << "its delayed call went with it";
  // The object and its other parts carry on as before.
  target->SetActive(false);
  target->SetActive(true);
  // Destroying the object after its components were freed one by one must still work, and must
  // clear references to the object itself.
  GameObject::Destroy(target);
  engine_->Frame(0.02f);
  EXPECT_EQ(Holder().object.Get(), nullptr);
}

}  // namespace
}  // namespace engine
