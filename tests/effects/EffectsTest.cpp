// The light, motion and tween effects on their test stage, each with its scene values.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "effects/slowmotiontest.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

namespace {

using engine::Time;
using engine::Vec3;
using engine::Vec4;
using testing_support::GameFixture;

// Loads a stage where each effect has its own object and checks it against a timeline of game
// seconds. RunTo steps frames up to a moment, and the helpers then look the object up by path and
// read its place, scale or colour. Times given to RunTo count from the scene load, so within a
// test they must rise. RunTo also needs a running clock: at time scale 0 it would never end, which
// is why the paused checks count frames.
class EffectsTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Load("EffectsTest");
  }
  // Runs frames until `seconds` of game time have passed since the scene loaded.
  void RunTo(double seconds) {
    while (Time::GetTime() + 1e-6 < seconds) Frames(1);
  }
  Vec3 Position(const std::string& path) { return Object(path)->GetTransform().GetPosition(); }
  Vec3 LocalPosition(const std::string& path) { return Object(path)->GetTransform().GetLocalPosition(); }
  float Scale(const std::string& path) { return Object(path)->GetTransform().GetLocalScale().x; }
  Vec4 Colour(const std::string& path) { return Object(path)->GetComponent<engine::MeshRenderer>()->material.mainColor; }
};

// One frame of slack each way: a tween's end can fall between two frames.
constexpr float kFrameSlack = 0.05f;

TEST_F(EffectsTest, MoveScaleAndColourPlayOneAfterAnotherFromTheObjectsOwnPlace) {
  const Vec3 home = Position("#PopUp");
  RunTo(0.95);
  EXPECT_NEAR(Scale("#PopUp"), 1.0f, 1e-4f) << "the move to its own place takes the first second";
  EXPECT_NEAR(glm::distance(Position("#PopUp"), home), 0.0f, 1e-4f);
  RunTo(1.25);
  EXPECT_NEAR(Scale("#PopUp"), 2.0f, 0.1f) << "halfway through the half-second scale";
  EXPECT_FLOAT_EQ(Colour("#PopUp").y, 1.0f) << "the colour waits for the scale";
  RunTo(1.55);
  EXPECT_FLOAT_EQ(Scale("#PopUp"), 3.0f);
  RunTo(2.0);
  EXPECT_NEAR(Colour("#PopUp").y, 0.5f, kFrameSlack);
  RunTo(2.6);
  EXPECT_EQ(Colour("#PopUp"), Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_FLOAT_EQ(Scale("#PopUp"), 3.0f) << "each kind plays once";
}

TEST_F(EffectsTest, ASequenceGoesThereWithItsEaseAndComesBack) {
  RunTo(0.5);
  EXPECT_NEAR(Position("#SlideThere").y, 2.0f, 0.1f) << "in-out quad is halfway at half time";
  // One frame past the turn at 1 s; the way back starts slowly, so the object is still almost at
  // 4.
  RunTo(1.0 + 1.0 / 60.0);
  EXPECT_NEAR(Position("#SlideThere").y, 4.0f, kFrameSlack);
  RunTo(2.05);
  EXPECT_FLOAT_EQ(Position("#SlideThere").y, 0.0f);
}

TEST_F(EffectsTest, MoversPingPongWithTheGameTime) {
  struct Case {
    double time;
    float x;
  };
  // The path from -15 to -3 is 12 long and takes 4 s at 3 per second. At 6 s the mover has covered
  // 18, which is 6 beyond the far end and so back at -9.
  for (const Case c : {Case{0.0, -15.0f}, Case{2.0, -9.0f}, Case{4.0, -3.0f}, Case{6.0, -9.0f}, Case{8.0, -15.0f}}) {
    RunTo(c.time);
    // RunTo(0) runs no frame, so one is needed for the movers to act. They cover 0.05 in it, hence
    // the wider slack of 0.06.
    if (c.time == 0.0) Frames(1);
    const float slack = c.time == 0.0 ? 0.06f : 0.01f;
    EXPECT_NEAR(Position("#Slider").x, c.x, slack) << "at " << c.time << " s";
    EXPECT_NEAR(Position("#Lift").y, c.x, slack) << "MoverY at " << c.time << " s";
  }
  EXPECT_FLOAT_EQ(Position("#Slider").y, 2.0f) << "y and z stay";
}

TEST_F(EffectsTest, TheTwoPoliceLightsTakeTurnsAndAreNeverOnTogether) {
  int blueFlashes = 0, redFlashes = 0;
  bool blueWas = false, redWas = false;
  for (int frame = 0; frame < 300; ++frame) {
    Frames(1);
    const bool blue = IsActive("LightBar/Blue"), red = IsActive("LightBar/Red");
    ASSERT_FALSE(blue && red) << "both lit at " << Time::GetTime() << " s";
    // Only the change from dark to lit counts, so a flash lasting several frames is one flash; 300
    // frames are 5 s and give 10 per colour.
    blueFlashes += blue && !blueWas;
    redFlashes += red && !redWas;
    blueWas = blue;
    redWas = red;
  }
  EXPECT_EQ(blueFlashes, 10) << "two blue flashes a second";
  EXPECT_EQ(redFlashes, 10);
}

TEST_F(EffectsTest, TheShineSweepsAfterItsDelayThenStartsAgainFromTheOtherSide) {
  RunTo(0.25);
  EXPECT_FLOAT_EQ(LocalPosition("Button/Shine").x, 0.0f) << "waits for its delay";
  RunTo(0.5);
  EXPECT_NEAR(LocalPosition("Button/Shine").x, 1.0f, 0.1f) << "the first sweep starts where it is placed";
  RunTo(0.8);
  // The tight tolerance shows the shine standing at -2 at this moment, not yet moving on its next
  // sweep.
  EXPECT_NEAR(LocalPosition("Button/Shine").x, -2.0f, 1e-4f) << "jumps back once the sweep is done";
  RunTo(1.3);
  EXPECT_NEAR(LocalPosition("Button/Shine").x, 0.0f, 0.25f) << "the next sweep runs from -offset";
}

TEST_F(EffectsTest, RotatorsTurnByTheScaledFrameTimeAndStandStillWhenPaused) {
  RunTo(1.0);
  const float coinYaw = Object("#Coin")->GetTransform().GetEulerAngles().y;
  // The coin turns 90 degrees a second, or 1.5 a frame, so 2 degrees allow for one frame more or
  // less.
  EXPECT_NEAR(coinYaw, 90.0f, 2.0f);
  Time::SetTimeScale(0.0f);
  const Vec3 slider = Position("#Slider");
  const float scale = Scale("#PopUp");
  Frames(30);
  EXPECT_NEAR(Object("#Coin")->GetTransform().GetEulerAngles().y, coinYaw, 1e-3f);
  EXPECT_EQ(Position("#Slider"), slider);
  EXPECT_EQ(Scale("#PopUp"), scale);
  // The time scale is static state, so it is put back before the test ends.
  Time::SetTimeScale(1.0f);
}

TEST_F(EffectsTest, SlowMotionTestPiecePullsTheTimeScaleBackToHalfTheFrameAfterResume) {
  Object("#Sign")->AddComponent<game::slowmotiontest>();
  Frames(2);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
  Time::SetTimeScale(1.0f);  // what the pause menu's Resume does
  // A single frame brings 0.5 back, so the component must write the scale repeatedly and not just
  // when it starts.
  Frames(1);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
}

// A step of a sequence that ends inside a frame hands the rest of that frame to the next step:
// played in long frames (0.3 s) the sequence is where it is in short ones at the same time, and
// it ends on time instead of a frame late at every step.
TEST_F(EffectsTest, ASequencePlayedInLongFramesKeepsItsTime) {
  auto slideAt = [this](float frameTime, const std::vector<double>& times) {
    StartEngine();
    Load("EffectsTest");
    Frames(1);  // the tweens start
    std::vector<float> heights;
    for (double t : times) {
      while (Time::GetTime() + 1e-4 < t) GetEngine().Frame(frameTime);
      EXPECT_NEAR(Time::GetTime(), t, 1e-3);
      heights.push_back(Position("#SlideThere").y);
    }
    return heights;
  };
  // On both frame grids: one 1/60 s frame, then 0.3 s (18 short frames) at a time.
  std::vector<double> times;
  for (int k = 3; k <= 7; ++k) times.push_back((1.0 + 18.0 * k) / 60.0);  // 0.92 s .. 2.12 s
  const std::vector<float> shortFrames = slideAt(kFrameTime, times);
  const std::vector<float> longFrames = slideAt(0.3f, times);
  for (size_t i = 0; i < times.size(); ++i) {
    EXPECT_NEAR(longFrames[i], shortFrames[i], 0.02f) << "at " << times[i] << " s";
  }
  EXPECT_FLOAT_EQ(longFrames.back(), 0.0f) << "back home 2 s after it set off";
}

TEST_F(EffectsTest, TweensStopWithTheirObject) {
  RunTo(1.2);
  GetEngine().QueueDestroy(Object("#PopUp"));
  // At 1.2 s the scale tween is halfway and the colour still waits. Two more seconds pass the
  // times at which both would have finished.
  Frames(120);  // no tween may touch the freed object
  // A reply without an ok field reads as true and fails the check, so only an explicit refusal
  // passes.
  EXPECT_FALSE(Run("get #PopUp").value("ok", true)) << "gone, and nothing crashed on the way";
}

}  // namespace
