// The main menu on its real scene: the rate prompt's rhythm, the exit dialog behind the back
// key, the store links and the slideshow.
#include <fstream>

#include "MenuFixture.h"
#include "ads/AdsController.h"
#include "menus/StoreLinks.h"

namespace menus_test {
namespace {

constexpr const char* kButtons = "Canvas/MainMenuButtons";
constexpr const char* kRate = "Canvas/RateUsDialog";
constexpr const char* kExit = "Canvas/ExitDialog";

class MainMenuTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    // The base set-up runs first, as the opener is placed on the engine. Links are then recorded
    // in opened_ and no browser starts, so tests can compare the exact addresses.
    GetEngine().urlOpener = [this](const std::string& url) { opened_.push_back(url); };
  }
  std::vector<std::string> opened_;
};

// All twelve openings share one run and its saved values, so the order of the rows matters: each
// one builds on the count and the answer left by those before it.
TEST_F(MainMenuTest, RatePromptOpensEveryThirdOpeningUntilLikeWasPressed) {
  enum class Answer { None, Later, Like };
  struct Opening {
    int number;
    bool asks;
    Answer answer;
  };
  // Later keeps the rhythm; like ends it for good.
  const Opening openings[] = {{1, false, Answer::None},  {2, false, Answer::None},  {3, true, Answer::Later},
                              {4, false, Answer::None},  {5, false, Answer::None},  {6, true, Answer::Like},
                              {7, false, Answer::None},  {8, false, Answer::None},  {9, false, Answer::None},
                              {10, false, Answer::None}, {11, false, Answer::None}, {12, false, Answer::None}};
  for (const Opening& o : openings) {
    SCOPED_TRACE("opening " + std::to_string(o.number));
    Open("MainMenu");
    EXPECT_EQ(IsActive(kRate), o.asks);
    EXPECT_EQ(IsActive(kButtons), !o.asks);
    EXPECT_FALSE(IsActive(kExit));
    // The stored number is that of the next opening: it holds 4 after the third. It goes on
    // counting after Like, so openings 9 and 12 stay quiet because of the stored rating and not
    // because the count stopped.
    EXPECT_EQ(Pref("ShowRateDialog"), o.number + 1);
    if (o.answer == Answer::Later) Tap("op:MainMenuScriptNew.LaterButtonClicked");
    if (o.answer == Answer::Like) Tap("op:MainMenuScriptNew.LikeButtonClicked");
    if (o.answer != Answer::None) {
      EXPECT_FALSE(IsActive(kRate));
      EXPECT_TRUE(IsActive(kButtons));
    }
    // The second argument makes a missing key read as 0, so openings 1 to 5 pass whether the
    // rating is absent or stored as 0.
    EXPECT_EQ(Pref("AlreadyRated", 0), o.number >= 6 ? 1 : 0);
  }
}

TEST_F(MainMenuTest, BackKeyOpensTheExitDialogAlsoOverTheRateDialog) {
  struct Case {
    bool rateOpen;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.rateOpen ? "over the rate dialog" : "over the buttons");
    // A stored 3 makes the coming opening the third, which asks for a rating; a stored 1 makes it
    // the first, which does not. Each opening moves the count on, so it is set anew for both
    // cases.
    engine::Preferences::SetInt("ShowRateDialog", c.rateOpen ? 3 : 1);
    Open("MainMenu");
    ASSERT_EQ(IsActive(kRate), c.rateOpen);
    const int clicks = Clicks();
    Ok("key press Escape");
    EXPECT_TRUE(IsActive(kExit));
    EXPECT_FALSE(IsActive(kButtons));
    EXPECT_EQ(IsActive(kRate), c.rateOpen) << "the rate dialog stays beneath";
    EXPECT_GT(Clicks(), clicks);
    // The exit dialog lies on top: its buttons take the touches, not the rate dialog's.
    EXPECT_EQ(Tap("op:MainMenuScriptNew.NoButtonClicked"), "Canvas/ExitDialog/Panel/ButtonB");
    EXPECT_FALSE(IsActive(kExit));
    // No brings the menu buttons back even while the rate dialog is still open, unlike at opening,
    // where only one of the two shows.
    EXPECT_TRUE(IsActive(kButtons));
    EXPECT_EQ(IsActive(kRate), c.rateOpen);
    EXPECT_FALSE(GetEngine().IsQuitRequested());
  }
}

// The menu's quit button only opens the dialog; the engine is asked to quit by Yes alone. The
// paths returned by Tap show that the press reached the dialog's own button.
TEST_F(MainMenuTest, YesInTheExitDialogQuitsAndNothingElseDoes) {
  Open("MainMenu");
  Tap("op:MainMenuScriptNew.QuitButtonClicked");
  EXPECT_TRUE(IsActive(kExit));
  EXPECT_FALSE(GetEngine().IsQuitRequested());
  EXPECT_EQ(Tap("op:MainMenuScriptNew.YesButtonClicked"), "Canvas/ExitDialog/Panel/ButtonA");
  EXPECT_TRUE(GetEngine().IsQuitRequested());
}

TEST_F(MainMenuTest, QuitFromTheCommandLineScriptEndsTheRun) {
  testing_support::TempDir dir;
  const auto script = dir.Path() / "quit.txt";
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // script before the game is started to read it.
  std::ofstream(script)
      << "frames 2\nkey press Escape\ntap op:MainMenuScriptNew.YesButtonClicked\nframes 5\nload Level1\n";
  const auto result = testing_support::RunGame("--headless --scene MainMenu --prefs " + (dir.Path() / "p").string() +
                                               " --script " + script.string());
  // The run ends at the quit: what the script asks afterwards runs nothing and says so.
  EXPECT_EQ(result.exitCode, 1) << result.out;
  // The search text stops after "ok": true because a tap's reply can carry more fields, such as
  // the object hit. The two refused commands below are matched whole, up to the closing brace.
  EXPECT_NE(result.out.find(R"({"cmd": "tap", "ok": true)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(R"({"cmd": "frames", "ok": false, "error": "quit"})"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(R"({"cmd": "load", "ok": false, "error": "quit"})"), std::string::npos) << result.out;
}

TEST_F(MainMenuTest, StoreButtonsOpenTheirPages) {
  struct Case {
    const char* op;
    const char* url;
  };
  const Case cases[] = {
      {"NewGameButtonClicked", "https://play.google.com/store/apps/details?id=com.coachline.citycoach"},
      {"MoreAppsButtonClicked", "https://play.google.com/store/apps/developer?id=Coachline%20Games"},
      {"inhouseAdd", "https://play.google.com/store/apps/details?id=com.coachline.stuntcoach&hl=en"},
  };
  Open("MainMenu");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // Cleared before each press, so the comparison proves that this button opened exactly one
    // page.
    opened_.clear();
    const int clicks = Clicks();
    Tap(std::string("op:MainMenuScriptNew.") + c.op);
    EXPECT_EQ(opened_, std::vector<std::string>{c.url});
    EXPECT_GT(Clicks(), clicks);
  }
  // Like opens the featured page and remembers the rating.
  engine::Preferences::SetInt("ShowRateDialog", 3);
  // Like can be pressed only while the rate prompt shows, hence the stored 3 and a second opening
  // of the menu. The expected page is the one NewGameButtonClicked opens.
  Open("MainMenu");
  opened_.clear();
  Tap("op:MainMenuScriptNew.LikeButtonClicked");
  EXPECT_EQ(opened_, std::vector<std::string>{cases[0].url});
}

TEST_F(MainMenuTest, StoreLinksThatAreNotHttpsAreNeverOpened) {
  testing_support::TempDir dir;
  struct Case {
    const char* settings;
    bool opens;
  };
  // Only an https host opens. Plain http, script and file addresses, a missing host and unreadable
  // settings must all return false and pass nothing to the opener. The first host ends in a slash,
  // yet the finished link has a single one before "store".
  const Case cases[] = {
      {R"({"host": "https://store.example.org/", "featuredApp": "a b&c"})", true},
      {R"({"host": "http://store.example.org", "featuredApp": "a"})", false},
      {R"({"host": "javascript:alert(1)//", "featuredApp": "a"})", false},
      {R"({"host": "file:///etc", "featuredApp": "a"})", false},
      {R"({"featuredApp": "a"})", false},
      {R"(not json)", false},
  };
  // Gathers the links of all the cases, so the comparison at the end also proves that the accepted
  // case is the only one that opened anything.
  std::vector<std::string> all;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // Each case overwrites the same file, and the unnamed stream closes it before Read opens it on
    // the next line.
    std::ofstream(dir.Path() / "links.json") << c.settings;
    const game::StoreLinks links = game::StoreLinks::Read(dir.Path() / "links.json");
    opened_.clear();
    EXPECT_EQ(game::StoreLinks::Open(links.featured), c.opens);
    EXPECT_EQ(opened_.size(), c.opens ? 1u : 0u);
    all.insert(all.end(), opened_.begin(), opened_.end());
  }
  // The query value is encoded, so no blank or ampersand reaches the link.
  EXPECT_EQ(all, std::vector<std::string>{"https://store.example.org/store/apps/details?id=a%20b%26c"});
}

TEST_F(MainMenuTest, SlideshowShowsEachPictureForSixSeconds) {
  struct Moment {
    double seconds;
    int picture;
  };
  // Four pictures of 6 seconds make a round of 24. The picture is the whole part of seconds / 6,
  // modulo 4, plus 1: 18.1 gives 3 + 1 = 4, and 24.1 gives 0 + 1 = 1. Times lie 0.1 seconds beside
  // a change, since Open has already run a frame.
  const Moment moments[] = {{0.1, 1}, {5.9, 1}, {6.1, 2}, {12.1, 3}, {18.1, 4}, {23.9, 4}, {24.1, 1}, {30.1, 2}};
  Open("MainMenu");
  double now = 0.0;
  for (const Moment& m : moments) {
    SCOPED_TRACE("at " + std::to_string(m.seconds) + " s");
    // Seconds runs for a span and not up to a moment, so only the difference from the last moment
    // is passed: 5.8 to get from 0.1 to 5.9.
    Seconds(static_cast<float>(m.seconds - now));
    now = m.seconds;
    for (int picture = 1; picture <= 4; ++picture) {
      EXPECT_EQ(IsActive("Canvas/Slideshow/img" + std::to_string(picture)), picture == m.picture) << picture;
    }
  }
}

TEST_F(MainMenuTest, KeptAdManagerDoesNotSkipTheWakingOfTheNextRoot) {
  // The ad manager is the first root and moves to the kept objects while it wakes; the facade
  // right after it must still wake, or the menu asks nobody for its banner.
  Open("MainMenu");
  ASSERT_NE(game::AdsController::instance, nullptr);
  EXPECT_EQ(game::AdsController::instance->GetGameObject()->GetName(), "Ads");
  bool bannerAsked = false;
  // The banner request is recognised by its position in the log text. Draining empties the log, so
  // all lines must be searched in this one pass.
  for (const auto& line : engine::Log::Drain()) bannerAsked |= line.text.find("top right") != std::string::npos;
  EXPECT_TRUE(bannerAsked);
  // Back on the menu a second manager removes itself; one serves.
  Open("ModeSelection");
  Open("MainMenu");
  // Gives the second manager a frame to be gone before the managers are counted.
  Frames(1);
  int managers = 0;
  GetEngine().ForEachScene([&](engine::Scene& scene) {
    // The kept manager lives outside the menu's own objects, so every scene is searched. Empty
    // component slots are skipped, and each match adds 1 because the bool converts to an int.
    for (engine::Component* c : scene.GetComponents()) managers += c && c->GetClass().name == "AdmobScript";
  });
  EXPECT_EQ(managers, 1);
}

}  // namespace
}  // namespace menus_test
