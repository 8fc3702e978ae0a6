// The game in a real window under a private X server (Xvfb with Mesa's software GL): what
// the player sees is drawn in both GL flavours, a real mouse click reaches a drawn button,
// and a machine without a display still runs the game headless.
#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "TestSupport.h"
#include "XvfbSession.h"

namespace engine {
namespace {

using testing_support::GameProcess;
using testing_support::TempDir;
using testing_support::XvfbSession;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top down, as in the file
  bool Loaded() const { return width > 0; }
  // Pixel at x, y counted from the bottom left, as the UI counts.
  std::array<int, 3> At(int x, int y) const {
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
};

Picture ReadPng(const std::filesystem::path& file) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
  if (data == nullptr) return Picture{};
  p.rgba.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
  stbi_image_free(data);
  return p;
}

bool Near(std::array<int, 3> pixel, std::array<int, 3> expected, int tolerance) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(pixel[i] - expected[i]) > tolerance) return false;
  }
  return true;
}

std::string Describe(std::array<int, 3> p) {
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Starts a private X server for each test; skips when there is none.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = std::make_unique<XvfbSession>();
    if (!xvfb_->IsRunning()) GTEST_SKIP() << "no window test: " << xvfb_->GetProblem();
  }
  void TearDown() override { xvfb_.reset(); }

  // The environment of a windowed run on our display: software GL, no sound card needed.
  std::string Environment() const {
    return "env DISPLAY=" + xvfb_->GetDisplay() + " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy";
  }
  std::filesystem::path Script(const std::string& text) {
    const auto file = dir_.Path() / "script.txt";
    std::ofstream(file) << text;
    return file;
  }
  std::string Arguments(const std::filesystem::path& script, const std::string& extra = "") const {
    return "--scene WindowTest --seed 3 --prefs '" + (dir_.Path() / "prefs.json").string() + "' --script '" +
           script.string() + "' " + extra;
  }
  std::string StderrFile() const { return (dir_.Path() / "stderr.txt").string(); }

  std::unique_ptr<XvfbSession> xvfb_;
  TempDir dir_;
};

class WindowDrawingTest : public WindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowDrawingTest, AScreenshotShowsTheSceneWithItsUiAndAMissingSpriteFallsBackWithOneError) {
  const bool gles = std::string(GetParam()) == "--gles";
  const auto shot = dir_.Path() / "shot.png";
  const auto fallback = dir_.Path() / "fallback.png";
  const auto script = Script(
      "frames 3\n"
      "screenshot " +
      shot.string() +
      "\n"
      "log\n"
      "set-field Canvas/Gauge Image sprite no_such_sprite\n"
      "frames 2\n"
      "log\n"
      "screenshot " +
      fallback.string() + "\n");
  GameProcess game(Environment(), Arguments(script, GetParam()), StderrFile());
  std::vector<Json> replies;
  std::string line;
  while (game.ReadLine(line)) replies.push_back(Json::parse(line));
  ASSERT_EQ(game.Finish(), 0) << ReadAll(StderrFile());
  ASSERT_EQ(replies.size(), 7u);
  EXPECT_EQ(replies[1]["file"], shot.string());

  // The context is the kind asked for.
  std::string startLog;
  for (const Json& l : replies[2]["lines"]) startLog += l["text"].get<std::string>() + "\n";
  EXPECT_EQ(startLog.find("OpenGL ES") != std::string::npos, gles) << startLog;

  const Picture picture = ReadPng(shot);
  ASSERT_TRUE(picture.Loaded());
  EXPECT_EQ(picture.width, 1280);
  EXPECT_EQ(picture.height, 720);
  // Not empty and not one flat colour: many colours, none covering most of the frame.
  std::map<uint32_t, int> counts;
  for (size_t i = 0; i < picture.rgba.size(); i += 4) {
    ++counts[static_cast<uint32_t>(picture.rgba[i]) << 16 | picture.rgba[i + 1] << 8 | picture.rgba[i + 2]];
  }
  EXPECT_GT(counts.size(), 500u);
  int most = 0;
  for (const auto& [colour, count] : counts) most = std::max(most, count);
  EXPECT_LT(most, picture.width * picture.height / 2);

  // The UI lies over the scene where its layout puts it: the button's blue left of its label.
  const auto button = picture.At(470, 320);
  EXPECT_TRUE(Near(button, {0x2F, 0x80, 0xED}, 12)) << Describe(button);
  // The sky above, in the camera's background colour, and grass below (greener than red or blue).
  const auto sky = picture.At(300, 560);
  EXPECT_TRUE(Near(sky, {0x8E, 0xC5, 0xEA}, 20)) << Describe(sky);
  const auto ground = picture.At(200, 250);
  EXPECT_GT(ground[1], ground[0]);
  EXPECT_GT(ground[1], ground[2]);

  // The unknown sprite: one error naming it, and the gauge drawn as a plain panel of its colour.
  const auto& lines = replies[5]["lines"];
  int errors = 0;
  for (const Json& l : lines) {
    if (l["level"] == "error") {
      ++errors;
      EXPECT_NE(l["text"].get<std::string>().find("no_such_sprite"), std::string::npos) << l.dump();
    }
  }
  EXPECT_EQ(errors, 1) << lines.dump();
  const Picture after = ReadPng(fallback);
  ASSERT_TRUE(after.Loaded());
  // Inside the ring's hole: the scene showed through before, the gauge's green covers it now.
  const auto hole = picture.At(1155, 135), covered = after.At(1155, 135);
  EXPECT_FALSE(Near(hole, {0x34, 0xC7, 0x59}, 20)) << Describe(hole);
  EXPECT_TRUE(Near(covered, {0x34, 0xC7, 0x59}, 12)) << Describe(covered);
}

std::string ContextName(const ::testing::TestParamInfo<const char*>& param) {
  return std::string(param.param).empty() ? "GlCore" : "Gles";
}

INSTANTIATE_TEST_SUITE_P(GlAndGles, WindowDrawingTest, ::testing::Values("", "--gles"), ContextName);

TEST_F(WindowTest, ARealMouseClickOnADrawnButtonCallsItsOperation) {
  const std::string xdotool = testing_support::FindProgram("xdotool");
  if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed";
  const auto script = Script(
      "frames 2\n"
      "buttons\n"
      "until-field Sound AudioSource playCount >= 1 20\n"
      "field Sound AudioSource playCount\n");
  GameProcess game(Environment(), Arguments(script), StderrFile());
  std::string line;
  ASSERT_TRUE(game.ReadLine(line));  // frames
  ASSERT_TRUE(game.ReadLine(line));
  const Json buttons = Json::parse(line);
  Json rect;
  for (const Json& b : buttons["buttons"]) {
    if (b["path"] == "Canvas/PlayButton") rect = b["rect"];
  }
  ASSERT_TRUE(rect.is_array()) << line;
  EXPECT_EQ(buttons["buttons"].size(), 1u);
  // The rectangle counts from the bottom left; X counts from the top left of the window.
  const int x = static_cast<int>(rect[0].get<double>() + rect[2].get<double>() * 0.3);
  const int y = static_cast<int>(720.0 - (rect[1].get<double>() + rect[3].get<double>() * 0.5));
  const std::string click = Environment() + " " + xdotool +
                            " search --sync --name '^Coachline$' mousemove --window %1 " + std::to_string(x) + " " +
                            std::to_string(y) + " click 1 >/dev/null 2>&1";
  EXPECT_EQ(std::system(click.c_str()), 0);

  ASSERT_TRUE(game.ReadLine(line));
  const Json waited = Json::parse(line);
  EXPECT_TRUE(waited["ok"].get<bool>()) << line;
  ASSERT_TRUE(game.ReadLine(line));
  EXPECT_EQ(Json::parse(line)["value"], 1) << line;  // one click, one play
  EXPECT_EQ(game.Finish(), 0) << ReadAll(StderrFile());
}

TEST_F(WindowTest, F12WritesNumberedScreenshotsIntoThePicturesFolder) {
  const auto pictures = dir_.Path() / "pictures";
  std::filesystem::create_directories(pictures);
  std::ofstream(pictures / "Coachline_2.png") << "an older picture";
  const auto script = Script(
      "frames 2\n"
      "pref int ImageName 2\n"
      "key press F12\n"
      "key press F12\n"
      "pref get ImageName\n"
      "log\n");
  GameProcess game(Environment() + " XDG_PICTURES_DIR='" + pictures.string() + "'", Arguments(script), StderrFile());
  std::vector<Json> replies;
  std::string line;
  while (game.ReadLine(line)) replies.push_back(Json::parse(line));
  ASSERT_EQ(game.Finish(), 0) << ReadAll(StderrFile());
  ASSERT_EQ(replies.size(), 6u);
  EXPECT_EQ(ReadAll(pictures / "Coachline_2.png"), "an older picture") << "never written over";
  for (const char* name : {"Coachline_3.png", "Coachline_4.png"}) {
    const Picture shot = ReadPng(pictures / name);
    EXPECT_EQ(shot.width, 1280) << name;
    EXPECT_EQ(shot.height, 720) << name;
  }
  EXPECT_EQ(replies[4]["value"], 5);
  std::string log;
  for (const Json& l : replies[5]["lines"]) log += l["text"].get<std::string>() + "\n";
  EXPECT_NE(log.find("Screenshot saved to " + (pictures / "Coachline_4.png").string()), std::string::npos) << log;
}

// On a full disk (a file size limit on the game, which stops root too) F12 says the
// screenshot was not saved, leaves no empty file and keeps its number for the next try; the
// automation's screenshot into a device that takes nothing answers not ok.
TEST_F(WindowTest, AScreenshotThatCannotBeWrittenSaysSoAndKeepsItsNumber) {
  const auto pictures = dir_.Path() / "pictures";
  std::filesystem::create_directories(pictures);
  const auto script = Script(
      "frames 2\n"
      "pref int ImageName 7\n"
      "key press F12\n"
      "pref get ImageName\n"
      "screenshot /dev/full\n"
      "log\n");
  GameProcess game("trap '' XFSZ; ulimit -f 2; " + Environment() + " XDG_PICTURES_DIR='" + pictures.string() + "'",
                   Arguments(script), StderrFile());
  std::vector<Json> replies;
  std::string line;
  while (game.ReadLine(line)) replies.push_back(Json::parse(line));
  EXPECT_EQ(game.Finish(), 1) << "the screenshot into /dev/full was not ok";
  ASSERT_EQ(replies.size(), 6u);
  EXPECT_EQ(replies[3]["value"], 7) << "the number of a picture not saved is used again";
  EXPECT_FALSE(replies[4]["ok"].get<bool>()) << replies[4].dump();
  EXPECT_NE(replies[4].value("error", "").find("No space left"), std::string::npos) << replies[4].dump();
  EXPECT_TRUE(std::filesystem::is_empty(pictures)) << "no empty or short picture is left";
  std::string log;
  for (const Json& l : replies[5]["lines"]) log += l["text"].get<std::string>() + "\n";
  EXPECT_EQ(log.find("Screenshot saved"), std::string::npos) << log;
  EXPECT_NE(log.find("Screenshot not saved: cannot write " + (pictures / "Coachline_7.png").string()),
            std::string::npos)
      << log;
}

TEST(NoDisplayTest, WithoutADisplayTheWindowExplainsItselfAndHeadlessRunsOn) {
  TempDir dir;
  const auto script = dir.Path() / "script.txt";
  std::ofstream(script) << "frames 2\ncall Sound AudioSource Play\nscreenshot " << (dir.Path() / "x.png").string()
                        << "\nfield Sound AudioSource playCount\n";
  const std::string base =
      "--scene WindowTest --prefs '" + (dir.Path() / "p.json").string() + "' --script '" + script.string() + "'";
  const auto stderrFile = dir.Path() / "stderr.txt";

  // A window cannot open: a clear message and a failure code, no crash.
  GameProcess window("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11", base, stderrFile.string());
  std::string line;
  EXPECT_FALSE(window.ReadLine(line)) << line;
  EXPECT_EQ(window.Finish(), 1);
  EXPECT_NE(ReadAll(stderrFile).find("--headless"), std::string::npos) << ReadAll(stderrFile);

  // Headless needs no display: everything but the screenshot works.
  GameProcess headless("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11", "--headless " + base,
                       stderrFile.string());
  std::vector<Json> replies;
  while (headless.ReadLine(line)) replies.push_back(Json::parse(line));
  EXPECT_EQ(headless.Finish(), 1);  // the screenshot was not ok
  ASSERT_EQ(replies.size(), 4u);
  EXPECT_TRUE(replies[1]["ok"].get<bool>());
  EXPECT_FALSE(replies[2]["ok"].get<bool>());
  EXPECT_NE(replies[2]["error"].get<std::string>().find("window"), std::string::npos);
  EXPECT_EQ(replies[3]["value"], 1);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x.png"));
}

}  // namespace
}  // namespace engine
