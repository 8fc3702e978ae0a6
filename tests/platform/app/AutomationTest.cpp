// The automation interface: path forms, taps through the UI's own hit test, reading and
// writing fields and saved values, waiting for conditions, and the binary's exit codes.
#include <fstream>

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

class AutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(assets_.Path() / "scenes");
    std::ofstream(assets_.Path() / "scenes" / "build.json") << R"({"scenes": ["Ui"]})";
    std::ofstream(assets_.Path() / "scenes" / "Ui.json") << kUiScene;
    EngineConfig config;
    config.assetsDir = assets_.Path();
    engine_ = std::make_unique<Engine>(config);
    automation_ = std::make_unique<Automation>(
        *engine_, [this] { engine_->Frame(1.0f / 60.0f); }, out_);
    ASSERT_FALSE(engine_->LoadSceneNow("Ui"));
  }
  Json Run(const std::string& line) {
    out_.str("");
    automation_->RunLine(line);
    return Json::parse(out_.str());
  }
  int Plays() { return engine_->GetActiveScene()->FindPath("Sound")->GetComponent<AudioSource>()->GetPlayCount(); }

  TempDir assets_;
  std::unique_ptr<Engine> engine_;
  std::ostringstream out_;
  std::unique_ptr<Automation> automation_;
};

TEST_F(AutomationTest, PathFormsReachTheSameObjects) {
  for (const char* path : {"Canvas/Play", "#Play", "@Button"}) {
    const Json reply = Run(std::string("get ") + path);
    EXPECT_TRUE(reply["ok"]) << path;
    EXPECT_EQ(reply["name"], "Play") << path;
  }
  EXPECT_EQ(Run("get @Button.onClick")["name"], "Sound");
  EXPECT_EQ(Run("get Canvas/Play/Label")["text"], "Play");
  const Json gauge = Run("get #Gauge");
  EXPECT_FLOAT_EQ(gauge["fill"].get<float>(), 0.25f);
  EXPECT_EQ(gauge["enabled"], true);
  const Json missing = Run("get Canvas/Nothing");
  EXPECT_FALSE(missing["ok"]);
  EXPECT_TRUE(missing.contains("error"));
}

TEST_F(AutomationTest, TapsGoThroughTheHitTestSoACoverTakesTheTouch) {
  Json reply = Run("tap Canvas/Play");
  EXPECT_EQ(reply["hit"], "Canvas/Play");
  EXPECT_EQ(Plays(), 1);
  reply = Run("tap Canvas/Locked");
  EXPECT_EQ(reply["hit"], "Canvas/Locks/Lock");
  EXPECT_EQ(Plays(), 1);
  // A press that leaves the button before release is not a click.
  Run("down Canvas/Play");
  Run("up Canvas/Locked");
  EXPECT_EQ(Plays(), 1);
  reply = Run("tap op:AudioSource.Play");
  EXPECT_EQ(reply["hit"], "Canvas/Play");
  EXPECT_EQ(Plays(), 2);
  EXPECT_FALSE(Run("tap op:AudioSource.Stop")["ok"]);
}

TEST_F(AutomationTest, ButtonsListsActiveBoundButtonsWithScreenRectangles) {
  Json buttons = Run("buttons")["buttons"];
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]["path"], "Canvas/Play");
  EXPECT_EQ(buttons[0]["op"], "AudioSource.Play");
  EXPECT_EQ(buttons[0]["arg"], nullptr);
  // At the 1280 x 720 reference the button is 160 x 80, 200 px left of the centre.
  EXPECT_EQ(buttons[0]["rect"], Json::array({360.0, 320.0, 160.0, 80.0}));
  Run("call Canvas/Play Button SetEnabled");  // not an operation: refused
  engine_->GetActiveScene()->FindPath("Canvas/Play")->SetActive(false);
  EXPECT_EQ(Run("buttons")["buttons"].size(), 1u);
}

TEST_F(AutomationTest, FieldsPrefsStateAndWaiting) {
  EXPECT_TRUE(Run("set-field #Gauge Image fillAmount 3")["ok"]);
  EXPECT_EQ(Run("field #Gauge Image fillAmount")["value"], 1.0);  // clamped
  EXPECT_FALSE(Run("set-field #Gauge Image nope 1")["ok"]);

  EXPECT_EQ(Run("pref get UserCash")["value"], nullptr);
  Run("pref int UserCash 500");
  Run("pref float BusSpeed 1.5");
  EXPECT_EQ(Run("pref get UserCash")["value"], 500);
  EXPECT_EQ(Run("pref get BusSpeed")["value"], 1.5);
  Run("pref clear");
  EXPECT_EQ(Run("pref get UserCash")["value"], nullptr);

  const Json state = Run("state");
  for (const char* key :
       {"scene", "buildIndex", "timeScale", "volume", "time", "unscaledTime", "frame", "screenNeverSleeps"}) {
    EXPECT_TRUE(state.contains(key)) << key;
  }
  EXPECT_EQ(state["scene"], "Ui");

  const Json waited = Run("until-field #Gauge Image fillAmount < 0.5 0.5");
  EXPECT_FALSE(waited["ok"]);
  EXPECT_EQ(waited["value"], 1.0);
  EXPECT_EQ(waited["frames"], 30);
  EXPECT_TRUE(Run("until Canvas/Play active")["ok"]);
  const Json seconds = Run("seconds 1");
  EXPECT_EQ(seconds["frames"], 60);
}

TEST_F(AutomationTest, WordsInQuotesKeepTheirBlanks) {
  EXPECT_EQ(Automation::SplitWords(R"(until-scene "Environment Selection" 5)"),
            (std::vector<std::string>{"until-scene", "Environment Selection", "5"}));
  EXPECT_EQ(Automation::SplitWords("  frames\t3  "), (std::vector<std::string>{"frames", "3"}));
}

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

TEST(AutomationBinaryTest, ExitCodesAndOneJsonLinePerCommand) {
  TempDir dir;
  const auto script = dir.Path() / "s.txt";
  std::ofstream(script) << "# a comment\n\nstate\nframes 2\nget Nowhere/At/All\nquit\nstate\n";
  const auto result = testing_support::RunGame("--headless --prefs " + (dir.Path() / "p.json").string() + " --script " +
                                               script.string());
  EXPECT_EQ(result.exitCode, 1);  // the get failed
  std::istringstream lines(result.out);
  std::vector<Json> replies;
  for (std::string line; std::getline(lines, line);) replies.push_back(Json::parse(line));
  ASSERT_EQ(replies.size(), 4u);  // nothing runs after quit
  EXPECT_EQ(replies[0]["cmd"], "state");
  EXPECT_EQ(replies[1]["frames"], 2);
  EXPECT_FALSE(replies[2]["ok"]);
  EXPECT_EQ(replies[3]["cmd"], "quit");

  EXPECT_EQ(testing_support::RunGame("--headless --script " + (dir.Path() / "missing.txt").string()).exitCode, 2);
}

TEST(AutomationBinaryTest, ProgressWrittenInOneRunIsReadInTheNextAndACorruptFileIsKeptAside) {
  TempDir dir;
  const auto prefs = dir.Path() / "progress" / "preferences.json";
  const auto script = dir.Path() / "s.txt";
  auto run = [&](const std::string& commands) {
    std::ofstream(script) << commands;
    return testing_support::RunGame("--headless --prefs " + prefs.string() + " --script " + script.string());
  };
  EXPECT_EQ(run("pref int UserCash 700\npref float BusSpeed 2.5\nquit\n").exitCode, 0);
  auto second = run("pref get UserCash\npref get totalLevels\n");
  EXPECT_NE(second.out.find(R"({"cmd": "pref", "ok": true, "value": 700})"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find(R"({"cmd": "pref", "ok": true, "value": null})"), std::string::npos) << second.out;

  std::ofstream(prefs, std::ios::trunc) << "{\"format\": 1, \"ints\": {\"UserCash\": ";  // a torn write
  auto third = run("pref get UserCash\nlog\n");
  EXPECT_NE(third.out.find(R"("value": null)"), std::string::npos) << third.out;
  EXPECT_NE(third.out.find(".corrupt"), std::string::npos) << third.out;
  auto aside = prefs;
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
  auto run = [&](int index) {
    const auto prefs = dir.Path() / ("p" + std::to_string(index) + ".json");
    return testing_support::RunGame("--headless --scene Level1 --seed 7 --dt 0.02 --prefs " + prefs.string() +
                                    " --script " + script.string());
  };
  const auto first = run(1);
  const auto second = run(2);
  ASSERT_EQ(first.exitCode, 0) << first.out;
  EXPECT_EQ(first.out, second.out);
  EXPECT_NE(first.out.find("\"cmd\": \"get\", \"ok\": true"), std::string::npos);
}

TEST(AutomationBinaryTest, ATerminationSignalEndsThePlayWithTheProgressSaved) {
  TempDir dir;
  const auto prefs = dir.Path() / "preferences.json";
  // The main menu counts its openings in the store at once; the file gets it only when saved.
  // Waits for the menu to be up (its load is logged) rather than for a fixed time, so a slow
  // machine still sends the signal to a running game.
  const auto log = dir.Path() / "log.txt";
  const std::string command = "sh -c '" + std::string(COACHLINE_BINARY) + " --headless --scene MainMenu --prefs " +
                              prefs.string() + " 2>" + log.string() +
                              " & pid=$!; i=0; while [ $i -lt 200 ] && ! grep -q \"scene loaded\" " + log.string() +
                              "; do sleep 0.05; i=$((i+1)); done; sleep 0.3; kill -TERM $pid; wait $pid'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(prefs);
  ASSERT_TRUE(in.good());
  const Json saved = Json::parse(in);
  EXPECT_EQ(saved["ints"].value("ShowRateDialog", 0), 2) << saved.dump();
}

}  // namespace
}  // namespace engine
