// The automation interface: path forms, taps through the UI's own hit test, reading and
// writing fields and saved values, waiting for conditions, and the binary's exit codes.
#include <fstream>
#include <functional>
#include <optional>

#include "TestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

using testing_support::TempDir;

// A canvas with two buttons; the second is covered by an image drawn after it.
constexpr const char* kUiScene = R"({"objects": [
  {"name": "Sound", "components": [{"type": "AudioSource", "clip": "click"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "anchoredPosition": [-200, 0], "sizeDelta": [160, 80]},
      {"type": "Image", "color": "#3366ff"},
      {"type": "Button", "onClick": {"target": "Sound", "op": "AudioSource.Play"}}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Play"}]}]},
    {"name": "Locked", "components": [
      {"type": "RectTransform", "anchoredPosition": [200, 0], "sizeDelta": [160, 80]},
      {"type": "Image"},
      {"type": "Button", "onClick": {"target": "Sound", "op": "AudioSource.Play"}}]},
    {"name": "Locks", "children": [
      {"name": "Lock", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0], "sizeDelta": [170, 90]},
                                     {"type": "Image", "color": [0, 0, 0, 0.6]}]}]},
    {"name": "Gauge", "components": [{"type": "RectTransform"}, {"type": "Image", "fillMethod": 1, "fillAmount": 0.25}]}
  ]}]})";

// Each test gets its own assets folder, engine and automation. Commands go in through Run, which
// hands back the parsed reply; where a reply alone proves too little, the tests also look at the
// engine directly.
class AutomationTest : public ::testing::Test {
 protected:
  // Both JSON files must be on disk before the scene is loaded from them. The quit test also calls
  // this by hand to get a fresh engine, so it has to work more than once in one test.
  void SetUp() override {
    std::filesystem::create_directories(assets_.Path() / "scenes");
    std::ofstream(assets_.Path() / "scenes" / "build.json") << R"({"scenes": ["Ui"]})";
    std::ofstream(assets_.Path() / "scenes" / "Ui.json") << kUiScene;
    EngineConfig config;
    config.assetsDir = assets_.Path();
    engine_ = std::make_unique<Engine>(config);
    // The automation runs frames through this callback, so a frame is 1/60 s in all these tests
    // and waiting times turn into exact counts: 0.5 s is 30 frames, 1 s is 60.
    automation_ = std::make_unique<Automation>(
        *engine_, [this] { engine_->Frame(1.0f / 60.0f); }, out_);
    // The result is true-like on failure, hence ASSERT_FALSE for a load that worked.
    ASSERT_FALSE(engine_->LoadSceneNow("Ui"));
  }
  // Runs one command line and parses all it wrote as a single JSON value. A command that wrote
  // nothing, or two replies, would fail in the parse, so each call also checks that one line gives
  // one reply.
  Json Run(const std::string& line) {
    // Without this the replies of earlier commands would still be in the stream and the parse
    // would meet several values.
    out_.str("");
    automation_->RunLine(line);
    return Json::parse(out_.str());
  }
  // How often the Sound object was played. Both buttons have it as their click target, so this
  // counts the clicks that got through to a button. The scene must be loaded, as nothing here
  // checks for null.
  int Plays() { return engine_->GetActiveScene()->FindPath("Sound")->GetComponent<AudioSource>()->GetPlayCount(); }

  // The order of these members matters: they are destroyed from the last to the first, so the
  // automation goes before the stream and the engine it was given, and the folder goes last.
  TempDir assets_;
  std::unique_ptr<Engine> engine_;
  std::ostringstream out_;
  std::unique_ptr<Automation> automation_;
};

TEST_F(AutomationTest, PathFormsReachTheSameObjects) {
  // A path from the root, an object's name, and a component type. The scene has two buttons;
  // `@Button` is expected to give Play, which comes before Locked.
  for (const char* path : {"Canvas/Play", "#Play", "@Button"}) {
    const Json reply = Run(std::string("get ") + path);
    EXPECT_TRUE(reply["ok"]) << path;
    EXPECT_EQ(reply["name"], "Play") << path;
  }
  // A field that refers to another object can be followed: the reply describes the click's target,
  // not the button.
  EXPECT_EQ(Run("get @Button.onClick")["name"], "Sound");
  EXPECT_EQ(Run("get Canvas/Play/Label")["text"], "Play");
  const Json gauge = Run("get #Gauge");
  EXPECT_FLOAT_EQ(gauge["fill"].get<float>(), 0.25f);
  EXPECT_EQ(gauge["enabled"], true);
  const Json missing = Run("get Canvas/Nothing");
  EXPECT_FALSE(missing["ok"]);
  EXPECT_TRUE(missing.contains("error"));
}

// Lock and Locked share the centre 200 px right of the middle, and Lock is larger (170 x 90 over
// 160 x 80), so it covers the button with 5 px to spare on each side. It comes later in the
// hierarchy and takes the touch although its colour is partly transparent.
TEST_F(AutomationTest, TapsGoThroughTheHitTestSoACoverTakesTheTouch) {
  Json reply = Run("tap Canvas/Play");
  EXPECT_EQ(reply["hit"], "Canvas/Play");
  EXPECT_EQ(Plays(), 1);
  reply = Run("tap Canvas/Locked");
  // The reply names the object that was really hit, not the one asked for; the unchanged count
  // below shows that the button got nothing.
  EXPECT_EQ(reply["hit"], "Canvas/Locks/Lock");
  EXPECT_EQ(Plays(), 1);
  // A press that leaves the button before release is not a click.
  Run("down Canvas/Play");
  Run("up Canvas/Locked");
  EXPECT_EQ(Plays(), 1);
  // Both buttons are bound to this operation. The tap lands on Play, the one that is not covered,
  // and the count goes from 1 to 2.
  reply = Run("tap op:AudioSource.Play");
  EXPECT_EQ(reply["hit"], "Canvas/Play");
  EXPECT_EQ(Plays(), 2);
  // No button in the scene is bound to Stop, so there is nothing to tap.
  EXPECT_FALSE(Run("tap op:AudioSource.Stop")["ok"]);
}

// The rectangle is x, y, width, height in screen pixels. For Play, x = 1280/2 - 200 - 160/2 = 360
// and y = 720/2 - 80/2 = 320.
TEST_F(AutomationTest, ButtonsListsActiveBoundButtonsWithScreenRectangles) {
  Json buttons = Run("buttons")["buttons"];
  // Locked is listed too: a cover stops taps but does not take a button off the list. The
  // assertion is fatal because the lines below index into the array.
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]["path"], "Canvas/Play");
  EXPECT_EQ(buttons[0]["op"], "AudioSource.Play");
  EXPECT_EQ(buttons[0]["arg"], nullptr);
  // At the 1280 x 720 reference the button is 160 x 80, 200 px left of the centre.
  EXPECT_EQ(buttons[0]["rect"], Json::array({360.0, 320.0, 160.0, 80.0}));
  Run("call Canvas/Play Button SetEnabled");  // not an operation: refused
  // Switched off directly on the object, so the next listing has only Locked left.
  engine_->GetActiveScene()->FindPath("Canvas/Play")->SetActive(false);
  EXPECT_EQ(Run("buttons")["buttons"].size(), 1u);
}

// The steps build on each other: the fill amount written first is still 1 when the wait near the
// end reads it.
TEST_F(AutomationTest, FieldsPrefsStateAndWaiting) {
  // A value out of range is accepted and limited, not refused: 3 is stored as 1.
  EXPECT_TRUE(Run("set-field #Gauge Image fillAmount 3")["ok"]);
  EXPECT_EQ(Run("field #Gauge Image fillAmount")["value"], 1.0);  // clamped
  EXPECT_FALSE(Run("set-field #Gauge Image nope 1")["ok"]);

  // A key that was never saved reads as null, not as 0, so a script can tell the two apart. This
  // needs a store without UserCash at the start.
  EXPECT_EQ(Run("pref get UserCash")["value"], nullptr);
  Run("pref int UserCash 500");
  Run("pref float BusSpeed 1.5");
  EXPECT_EQ(Run("pref get UserCash")["value"], 500);
  EXPECT_EQ(Run("pref get BusSpeed")["value"], 1.5);
  Run("pref clear");
  EXPECT_EQ(Run("pref get UserCash")["value"], nullptr);

  // Only the presence of the keys is checked, as several of the values change from frame to frame;
  // the scene's name is fixed and is compared below.
  const Json state = Run("state");
  for (const char* key :
       {"scene", "buildIndex", "timeScale", "volume", "time", "unscaledTime", "frame", "screenNeverSleeps"}) {
    EXPECT_TRUE(state.contains(key)) << key;
  }
  EXPECT_EQ(state["scene"], "Ui");

  // The first 0.5 is the value to compare with, the second the seconds to wait. The fill amount is
  // 1, so the condition never holds and the wait gives up after 0.5 x 60 = 30 frames, reporting
  // the last value it read.
  const Json waited = Run("until-field #Gauge Image fillAmount < 0.5 0.5");
  EXPECT_FALSE(waited["ok"]);
  EXPECT_EQ(waited["value"], 1.0);
  EXPECT_EQ(waited["frames"], 30);
  EXPECT_TRUE(Run("until Canvas/Play active")["ok"]);
  const Json seconds = Run("seconds 1");
  EXPECT_EQ(seconds["frames"], 60);
}

// Each case goes through on, off, a refused write and on again. The component's own IsEnabled is
// compared along with the replies, so a command that only echoed its argument would not pass.
TEST_F(AutomationTest, EveryComponentsSwitchReadsAndWritesAsTheFieldEnabled) {
  struct Case {
    const char* path;
    const char* type;
  };
  for (const Case c : {Case{"Sound", "AudioSource"}, Case{"#Gauge", "Image"}, Case{"Canvas/Play", "Button"},
                       Case{"Canvas", "Canvas"}}) {
    SCOPED_TRACE(std::string(c.path) + " " + c.type);
    const std::string field = std::string(c.path) + " " + c.type + " enabled";
    std::string error;
    // The same path forms as in the commands, resolved here to get at the object itself. On
    // failure the result is null and `error` says why.
    GameObject* object = automation_->ResolvePath(c.path, error);
    ASSERT_NE(object, nullptr) << error;
    Component* component = object->GetComponentByName(c.type);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(Run("field " + field)["value"], true);
    EXPECT_TRUE(Run("set-field " + field + " false")["ok"]);
    EXPECT_FALSE(component->IsEnabled());
    EXPECT_EQ(Run("field " + field)["value"], false);
    // A number is not taken as a switch. The component is still off at this point, so the check
    // after the refusal shows that the old value was kept.
    const Json refused = Run("set-field " + field + " 2");
    EXPECT_FALSE(refused["ok"]);
    EXPECT_EQ(refused["error"], "enabled: expected true or false");
    EXPECT_FALSE(component->IsEnabled());
    EXPECT_TRUE(Run("set-field " + field + " true")["ok"]);
    EXPECT_TRUE(component->IsEnabled());
  }
  // What a switch changes is seen as the player would: a switched-off image is not drawn.
  Run("set-field #Gauge Image enabled false");
  EXPECT_EQ(Run("get #Gauge")["enabled"], false);
  // The condition is tested before any frame is run: it holds already, so the wait ends with 0
  // frames.
  const Json waited = Run("until-field #Gauge Image enabled == false 1");
  EXPECT_TRUE(waited["ok"]);
  EXPECT_EQ(waited["frames"], 0);
}

// The targets miss in different places: the object, the component on an object that exists, the
// field on a component that exists, and the component type of an `@` path.
TEST_F(AutomationTest, UntilFieldOnAMissingNameAnswersAtOnceWithTheErrorOfField) {
  for (const char* target : {"Canvas/Nothing Image fillAmount", "#Gauge AudioSource volume", "#Gauge Image nope",
                             "@Nothing Image fillAmount"}) {
    SCOPED_TRACE(target);
    const Json read = Run(std::string("field ") + target);
    ASSERT_FALSE(read["ok"]);
    // Taken after the plain read, so that only frames run by the wait could change it. A wait that
    // sat out its 5 seconds would add 300.
    const int64_t before = engine_->GetClock().frameCount;
    const Json waited = Run(std::string("until-field ") + target + " == 1 5");
    EXPECT_FALSE(waited["ok"]);
    EXPECT_EQ(waited["error"], read["error"]);
    EXPECT_EQ(engine_->GetClock().frameCount, before) << "no frame should run for a name that is not there";
  }
}

TEST_F(AutomationTest, WordsInQuotesKeepTheirBlanks) {
  // The quotes group the words and are not part of the result.
  EXPECT_EQ(Automation::SplitWords(R"(until-scene "Environment Selection" 5)"),
            (std::vector<std::string>{"until-scene", "Environment Selection", "5"}));
  // Blanks and tabs both separate words, and runs of them at the start, middle or end give no
  // empty words.
  EXPECT_EQ(Automation::SplitWords("  frames\t3  "), (std::vector<std::string>{"frames", "3"}));
}

TEST_F(AutomationTest, EveryCommandAfterAQuitAnswersQuitAndRunsNothing) {
  // The `quit` command, or the game quitting by itself (its exit dialog's Yes).
  const std::function<void()> quits[] = {
      [this] { EXPECT_TRUE(Run("quit")["ok"]); },
      [this] { engine_->Quit(); },
  };
  // Many of these would leave a trace if they ran: frames counted, a sound played, a saved value,
  // a changed time scale. The checks after the loop look for those traces.
  const char* later[] = {"frames 3",
                         "seconds 1",
                         "load Ui",
                         "state",
                         "tap Canvas/Play",
                         "until Canvas/Play active",
                         "until-scene Ui",
                         "pref int UserCash 5",
                         "timescale 0.5",
                         "get #Play",
                         "quit",
                         "nonsense"};
  for (const auto& quit : quits) {
    // The automation goes first because it refers to the engine. SetUp then builds a new pair that
    // has not quit; without this the second way of quitting would be tried on an engine that had
    // already quit.
    automation_.reset();
    engine_.reset();
    SetUp();
    quit();
    const int64_t frame = engine_->GetClock().frameCount;
    for (const char* line : later) {
      SCOPED_TRACE(line);
      // The reply still carries the command's own word. Even `nonsense` gets the error `quit`, so
      // the quit is answered ahead of the check for unknown commands.
      const std::string cmd = Automation::SplitWords(line)[0];
      EXPECT_EQ(Run(line), (Json{{"cmd", cmd}, {"ok", false}, {"error", "quit"}}));
    }
    EXPECT_EQ(engine_->GetClock().frameCount, frame) << "no frame ran";
    EXPECT_EQ(Plays(), 0) << "no tap reached the game";
    // -1 is the fallback given for a missing key, so this shows that `pref int UserCash 5` stored
    // nothing.
    EXPECT_EQ(Preferences::GetInt("UserCash", -1), -1);
    EXPECT_FLOAT_EQ(engine_->GetClock().timeScale, 1.0f);
  }
}

// Lines over the limit must be refused as a whole. Lines just under it must get through to the
// path and operation parsing and fail there with their own message.
TEST_F(AutomationTest, LongLinesAndPathsAreRefusedWithoutCrashing) {
  struct Case {
    const char* name;
    std::string line;
    std::string error;  // the start of the expected error
  };
  const std::string longName(50'000, 'A');
  // The 100 characters left free make room for the words around the name: the longest prefix used
  // here, `tap op:AudioSource.Play(`, has 24, so the line has 16308 characters and stays under
  // 16384.
  const std::string nearLimit(Automation::kMaxLineLength - 100, 'B');
  const Case cases[] = {
      {"a component path over the limit", "get @" + longName, "line longer than 16384 characters"},
      {"an operation over the limit", "tap op:" + longName + ".Play", "line longer than 16384 characters"},
      {"a field path over the limit", "get @Button." + longName + "[1]", "line longer than 16384 characters"},
      {"a plain path over the limit", "get Canvas/" + longName, "line longer than 16384 characters"},
      {"a component path near the limit", "get @" + nearLimit, "no component BBBB"},
      {"a field near the limit", "get @Button." + nearLimit, "Button has no field BBBB"},
      {"an operation near the limit", "tap op:AudioSource." + nearLimit + "(1)", "no active button bound to"},
      {"an operation with an open argument", "tap op:AudioSource.Play(" + nearLimit, "expected op:Type.Method"},
      {"an index beyond any int", "get @Button.onClick[99999999999999999999]", "bad path"},
      {"an empty index", "get @Button.onClick[]", "bad path"},
      {"a name by itself near the limit", "get #" + nearLimit, "no object '#BBBB"},
      {"quotes that never close", "get \"" + nearLimit, "no object 'BBBB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json reply = Run(c.line);
    EXPECT_FALSE(reply["ok"]);
    // Only the start is compared, because the message may go on with the long name.
    EXPECT_EQ(reply["error"].get<std::string>().substr(0, c.error.size()), c.error);
    EXPECT_LE(reply["cmd"].get<std::string>().size(), 64u);
  }
  EXPECT_TRUE(Run("tap op:AudioSource.Play")["ok"]) << "the game plays on";

  // A script line of megabytes is cut off as it is read: the next line runs as usual.
  std::istringstream script("get @" + std::string(20'000'000, 'C') + "\nstate\n");
  // RunScript is called directly, without the clearing that Run does.
  out_.str("");
  // One failed line makes the result 1, though the line after it succeeds.
  EXPECT_EQ(automation_->RunScript(script), 1);
  std::istringstream lines(out_.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  // The reply must not repeat the line of 20 million characters it refuses.
  EXPECT_LT(first.size(), 200u) << first.substr(0, 200);
  EXPECT_EQ(Json::parse(first)["error"], "line longer than 16384 characters");
  EXPECT_EQ(Json::parse(second)["cmd"], "state");
  EXPECT_TRUE(Json::parse(second)["ok"]);
}

// A chain of 10,000 objects, each the only child of the one above except below Deep, which also
// gets After. Code that recursed once per level could run out of stack here.
TEST_F(AutomationTest, TreeOfADeepHierarchyIsWholeAndInOrder) {
  constexpr int kDepth = 10'000;
  Scene& scene = *engine_->GetActiveScene();
  auto top = std::make_unique<GameObject>("Deep", &scene);
  // The plain pointer is taken before the ownership moves to the scene, since `top` is empty
  // afterwards.
  GameObject* parent = top.get();
  scene.AdoptRoot(std::move(top));
  // Starts at 1 because Deep is the first of the kDepth objects; the last one is Level9999. Each
  // is handed to the scene as a root first and then moved under its parent.
  for (int i = 1; i < kDepth; ++i) {
    auto child = std::make_unique<GameObject>("Level" + std::to_string(i), &scene);
    GameObject* next = child.get();
    scene.AdoptRoot(std::move(child));
    next->SetParent(parent, /*keepWorldPose=*/false);
    parent = next;
  }
  // A sibling after the chain keeps its place.
  auto last = std::make_unique<GameObject>("After", &scene);
  GameObject* after = last.get();
  scene.AdoptRoot(std::move(last));
  after->SetParent(scene.FindPath("Deep"), false);

  const Json reply = Run("tree #Deep");
  ASSERT_TRUE(reply["ok"]);
  // A pointer walks down the reply, so no subtree is copied and the test itself does not recurse.
  const Json* node = &reply["tree"];
  EXPECT_EQ((*node)["children"].size(), 2u);
  EXPECT_EQ((*node)["children"][1]["name"], "After");
  int depth = 1;
  // Follows the first child down to the object without children. depth starts at 1 for Level1 and
  // is raised after each name, so it ends at 10,000 after Level9999.
  while (!(*node)["children"].empty()) {
    node = &(*node)["children"][0];
    ASSERT_EQ((*node)["name"], "Level" + std::to_string(depth));
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  // The new root comes after the scene's own two, Sound and Canvas, hence index 2.
  EXPECT_EQ(Run("tree")["tree"][2]["name"], "Deep");
  EXPECT_EQ(Run("get #Level9999")["name"], "Level9999");
  // Destroyed from the top: the chain goes without a deep recursion in the test either.
  GameObject::Destroy(scene.FindPath("Deep"));
  // Destroy only marks the object; the frame removes it and the chain below.
  engine_->Frame(1.0f / 60.0f);
}

TEST_F(AutomationTest, UntilInactiveCountsAnObjectDestroyedMeanwhile) {
  // The object is still there when the wait begins and goes during the first frame, which is why 1
  // frame is expected below and not 0.
  GameObject::Destroy(engine_->GetActiveScene()->FindPath("Canvas/Gauge"));
  const Json reply = Run("until #Gauge inactive 1");
  EXPECT_TRUE(reply["ok"]) << reply.dump();
  EXPECT_EQ(reply["frames"], 1) << "the frame that destroyed it ends the wait";
  // An object that is already gone when the wait starts counts as inactive too, but it can never
  // become active.
  EXPECT_TRUE(Run("until Canvas/Gauge inactive 1")["ok"]);
  EXPECT_FALSE(Run("until Canvas/Gauge active 0.1")["ok"]);
}

TEST_F(AutomationTest, TimescaleSetsTheGameClockAsGameCodeWould) {
  struct Case {
    const char* line;
    std::optional<double> scale;  // nullopt: refused
    // Game seconds that pass in one second of frames. For the refused lines it is 3 because the
    // scale set by `timescale 3` stays in force, so the order of the cases matters.
    double secondsPerSecond;
  };
  const Case cases[] = {
      {"timescale 0.2", 0.2, 0.2},
      {"timescale 0", 0.0, 0.0},
      {"timescale 1", 1.0, 1.0},
      {"timescale 3", 3.0, 3.0},
      {"timescale -1", std::nullopt, 3.0},
      {"timescale 1e9", std::nullopt, 3.0},
      {"timescale nan", std::nullopt, 3.0},
      {"timescale fast", std::nullopt, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Json reply = Run(c.line);
    EXPECT_EQ(reply["ok"], c.scale.has_value()) << reply.dump();
    if (c.scale) {
      EXPECT_FLOAT_EQ(reply["timeScale"].get<float>(), static_cast<float>(*c.scale));
    }
    const double before = Run("state")["time"];
    Run("frames 60");
    // 60 frames of 1/60 s at scale 0.2 move the game clock by 0.2. The small tolerance takes up
    // the rounding of 60 additions.
    EXPECT_NEAR(Run("state")["time"].get<double>() - before, c.secondsPerSecond, 1e-4);
  }
  EXPECT_EQ(Run("timescale")["error"], "usage: timescale S");
}

TEST_F(AutomationTest, TheCommandTableGivesUsageLinesAndTakesNewGroups) {
  // The usage shown is as narrow as the words allow: `pref` alone or with an unknown second word
  // lists all its forms, while `pref get` without a key shows just the form that was meant.
  const std::pair<const char*, const char*> cases[] = {
      {"load", "usage: load NAME"},
      {"frames 1 2", "usage: frames N"},
      {"frames many", "usage: frames N"},
      {"until Canvas/Play", "usage: until PATH active|inactive [S]"},
      {"until Canvas/Play visible", "usage: until PATH active|inactive [S]"},
      {"pref", "usage: pref get KEY | pref int KEY V | pref float KEY V | pref clear"},
      {"pref set UserCash 1", "usage: pref get KEY | pref int KEY V | pref float KEY V | pref clear"},
      {"pref get", "usage: pref get KEY"},
      {"pref clear now", "usage: pref clear"},
      {"state now", "usage: state"},
      {"call Canvas/Play Button", "usage: call PATH Type METHOD [ARG]"},
      {"nonsense 1", "unknown command 'nonsense'"},
  };
  for (const auto& [line, error] : cases) {
    SCOPED_TRACE(line);
    const Json reply = Run(line);
    EXPECT_EQ(reply["cmd"], Automation::SplitWords(line)[0]);
    EXPECT_FALSE(reply["ok"]);
    EXPECT_EQ(reply["error"], error);
  }

  // A room adds its own group, as the ad networks' commands do, and it reads like the rest.
  static const bool added = Automation::AddCommands({
      {"test-echo", "word", 1, 1, "test-echo word TEXT",
       [](Automation&, const CommandArgs& args) {
         // args holds what follows the command's own words, so args[0] is TEXT and not `word`.
         return Automation::Ok({{"text", args[0]}});
       }},
      {"test-echo", "frames", 0, 0, "test-echo frames",
       [](Automation& a, const CommandArgs&) {
         // The frame is run before the count is read, so the reply holds the count after the step.
         a.StepFrame();
         return Automation::Ok({{"frame", a.GetEngine().GetClock().frameCount}});
       }},
  });
  // `added` is static, so the group enters the table once per process even if this test is
  // repeated. It stays there for later tests, which have to allow for it.
  ASSERT_TRUE(added);
  // The form takes exactly one argument, so this also shows that the quoted words arrive as one.
  EXPECT_EQ(Automation::FormatReply(Run("test-echo word \"two words\"")),
            R"({"cmd": "test-echo", "ok": true, "text": "two words"})");
  EXPECT_EQ(Run("test-echo frames")["frame"], engine_->GetClock().frameCount);
  // Forms under the same command name are joined with ` | ` in the order they were added. With the
  // second word given, only its own form is shown.
  EXPECT_EQ(Run("test-echo")["error"], "usage: test-echo word TEXT | test-echo frames");
  EXPECT_EQ(Run("test-echo word")["error"], "usage: test-echo word TEXT");
  EXPECT_NE(Automation::UsageText().find("  test-echo word TEXT\n"), std::string::npos);
}

// The automation on the real game's screens.
class AutomationOnTheGameTest : public testing_support::GameFixture {};

TEST_F(AutomationOnTheGameTest, UntilSceneAnswersOnceTheNewScreenHasStarted) {
  Load("ModeSelection");
  Frames(1);
  // Saved before the change of screen, because the next screen reads the value only when it
  // starts.
  Ok("pref int UserCash 1500");
  Ok("tap op:ModeSelectionScript.cityStuntMode");
  Ok("until-scene BusSelection");
  // The garage writes its cash label in Start: the next command sees it as the player does.
  EXPECT_EQ(Ok("get Canvas/Cash/cashText")["text"], " 1500");
  const Json again = Ok("until-scene BusSelection");
  EXPECT_EQ(again["frames"], 0) << "the scene is up already";
}

// The members are given out of order on purpose. `cmd` and `ok` lead the reply, and a tree node
// runs name, active, components, children.
TEST(AutomationFormatTest, RepliesLeadWithCmdAndOkInTheReferenceForm) {
  EXPECT_EQ(Automation::FormatReply(Json{{"ok", true}, {"cmd", "autopilot"}}), R"({"cmd": "autopilot", "ok": true})");
  EXPECT_EQ(Automation::FormatReply(Json{{"value", nullptr}, {"ok", false}, {"error", "x"}, {"cmd", "pref"}}),
            R"({"cmd": "pref", "ok": false, "error": "x", "value": null})");
  EXPECT_EQ(
      Automation::FormatReply(
          Json{{"cmd", "tree"},
               {"ok", true},
               {"tree", {{"children", Json::array()}, {"name", "A"}, {"active", true}, {"components", {"Canvas"}}}}}),
      R"({"cmd": "tree", "ok": true, "tree": {"name": "A", "active": true, "components": ["Canvas"], "children": []}})");
}

TEST(AutomationBinaryTest, HelpListsEveryCommandOfTheTable) {
  const auto help = testing_support::RunGame("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const AutomationCommand& command : Automation::Commands()) {
    if (command.name.starts_with("test-")) continue;  // added by a test in this process only
    // The whole line is searched for, indent and line end included, so a usage that is merely the
    // start of a longer one does not count.
    EXPECT_NE(help.out.find("  " + command.usage + "\n"), std::string::npos) << command.usage;
  }
}

TEST(AutomationBinaryTest, ExitCodesAndOneJsonLinePerCommand) {
  TempDir dir;
  const auto script = dir.Path() / "s.txt";
  // Seven lines but five replies: the comment and the blank line are passed over silently. The
  // `state` after `quit` is still answered, with an error.
  std::ofstream(script) << "# a comment\n\nstate\nframes 2\nget Nowhere/At/All\nquit\nstate\n";
  const auto result = testing_support::RunGame("--headless --prefs " + (dir.Path() / "p.json").string() + " --script " +
                                               script.string());
  EXPECT_EQ(result.exitCode, 1);  // the get failed
  std::istringstream lines(result.out);
  std::vector<Json> replies;
  // Every line on standard output must be JSON; a stray message there would fail in the parse.
  for (std::string line; std::getline(lines, line);) replies.push_back(Json::parse(line));
  ASSERT_EQ(replies.size(), 5u);
  EXPECT_EQ(replies[0]["cmd"], "state");
  EXPECT_EQ(replies[1]["frames"], 2);
  EXPECT_FALSE(replies[2]["ok"]);
  EXPECT_EQ(replies[3]["cmd"], "quit");
  EXPECT_EQ(replies[4], (Json{{"cmd", "state"}, {"ok", false}, {"error", "quit"}})) << "nothing runs after quit";

  // A script that cannot be opened gives 2, which sets it apart from the 1 of a script with a
  // failed command.
  EXPECT_EQ(testing_support::RunGame("--headless --script " + (dir.Path() / "missing.txt").string()).exitCode, 2);
}

TEST(AutomationBinaryTest, ProgressWrittenInOneRunIsReadInTheNextAndACorruptFileIsKeptAside) {
  TempDir dir;
  // The test never creates the `progress` folder, so the game has to make it when it saves.
  const auto prefs = dir.Path() / "progress" / "preferences.json";
  const auto script = dir.Path() / "s.txt";
  // Each call replaces the script but keeps the same preferences file, so what one process saves
  // is all that the next one gets.
  auto run = [&](const std::string& commands) {
    std::ofstream(script) << commands;
    return testing_support::RunGame("--headless --prefs " + prefs.string() + " --script " + script.string());
  };
  EXPECT_EQ(run("pref int UserCash 700\npref float BusSpeed 2.5\nquit\n").exitCode, 0);
  // This script has no `quit`; the run ends with its last line. totalLevels was never saved and so
  // reads as null.
  auto second = run("pref get UserCash\npref get totalLevels\n");
  EXPECT_NE(second.out.find(R"({"cmd": "pref", "ok": true, "value": 700})"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find(R"({"cmd": "pref", "ok": true, "value": null})"), std::string::npos) << second.out;

  std::ofstream(prefs, std::ios::trunc) << "{\"format\": 1, \"ints\": {\"UserCash\": ";  // a torn write
  // The damaged file must not stop the run: the value reads as missing, and the log names the file
  // that was put aside.
  auto third = run("pref get UserCash\nlog\n");
  EXPECT_NE(third.out.find(R"("value": null)"), std::string::npos) << third.out;
  EXPECT_NE(third.out.find(".corrupt"), std::string::npos) << third.out;
  auto aside = prefs;
  // `+=` adds to the file name without a separator, giving `preferences.json.corrupt` beside the
  // original.
  aside += ".corrupt";
  EXPECT_TRUE(std::filesystem::exists(aside));
}

TEST(AutomationBinaryTest, TheSameScriptSeedAndFrameTimeGiveTheSameRun) {
  TempDir dir;
  const auto script = dir.Path() / "drive.txt";
  std::ofstream(script) << "tap HUD/ObjectiveDialog/Panel/OkButton\n"
                           "autopilot on\n"
                           "seconds 12\n"
                           "get Cars/Bus01\n"
                           "pref get BusSpeed\n"
                           "field @GameplayScript GameplayScript currentTime\n"
                           "state\n";
  // Each run has its own preferences file, so progress saved by the first cannot change the
  // second. At 0.02 s a frame, the 12 seconds are 600 frames.
  auto run = [&](int index) {
    const auto prefs = dir.Path() / ("p" + std::to_string(index) + ".json");
    return testing_support::RunGame("--headless --scene Level1 --seed 7 --dt 0.02 --prefs " + prefs.string() +
                                    " --script " + script.string());
  };
  const auto first = run(1);
  const auto second = run(2);
  ASSERT_EQ(first.exitCode, 0) << first.out;
  EXPECT_EQ(first.out, second.out);
  // Two runs that went wrong in the same way would also be equal, so this makes sure that the bus
  // was really found.
  EXPECT_NE(first.out.find("\"cmd\": \"get\", \"ok\": true"), std::string::npos);
}

TEST(AutomationBinaryTest, ATerminationSignalEndsThePlayWithTheProgressSaved) {
  TempDir dir;
  const auto prefs = dir.Path() / "preferences.json";
  // The main menu counts its openings in the store at once; the file gets it only when saved.
  // Waits for the menu to be up (its load is logged) rather than for a fixed time, so a slow
  // machine still sends the signal to a running game.
  const auto log = dir.Path() / "log.txt";
  // The shell starts the game in the background and looks for the log line up to 200 times, 0.05 s
  // apart, so about 10 s at most. After a further 0.3 s it sends the signal. `wait` comes last so
  // that the shell's exit code is the game's own.
  const std::string command = "sh -c '" + std::string(COACHLINE_BINARY) + " --headless --scene MainMenu --prefs " +
                              prefs.string() + " 2>" + log.string() +
                              " & pid=$!; i=0; while [ $i -lt 200 ] && ! grep -q \"scene loaded\" " + log.string() +
                              "; do sleep 0.05; i=$((i+1)); done; sleep 0.3; kill -TERM $pid; wait $pid'";
  // 0 means that the game ended in its normal way; a process killed by the signal would give
  // another code.
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(prefs);
  ASSERT_TRUE(in.good());
  const Json saved = Json::parse(in);
  // The fallback 0 turns a missing key into a plain mismatch, with the whole file printed.
  EXPECT_EQ(saved["ints"].value("ShowRateDialog", 0), 2) << saved.dump();
}

}  // namespace
}  // namespace engine
