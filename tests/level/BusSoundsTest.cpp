// The driven bus's sounds as the mixer renders them: the engine's pitch follows the speed, the
// horn and the volumes reach the output.
#include <cmath>
#include <vector>

#include "TestSupport.h"
#include "level/BusSounds.h"
#include "level/VehicleManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioVolumes.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace game {
namespace {

constexpr int kRate = 22050;

class BusSoundsTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Load("DrivingTest");
    Frames(1);
    vehicle_ = FindObjectOfType<VehicleManager>()->GetCurrentVehicle();
    ASSERT_NE(vehicle_, nullptr);
  }

  // One frame of the game with the mixer following it, as the sound device does.
  void Frame() {
    Frames(1);
    mixer_.Sync(GetEngine(), kFrameTime);
  }
  // Drives on the accelerator until the bus is at `kmh`.
  void DriveUpTo(float kmh) {
    Ok("down Canvas/Controls/Accelerator");
    for (int i = 0; i < 60 * 60 && vehicle_->GetSpeed() * 3.6f < kmh; ++i) Frame();
    ASSERT_GE(vehicle_->GetSpeed() * 3.6f, kmh);
  }
  std::vector<float> Render(float seconds) {
    std::vector<float> stereo(static_cast<size_t>(seconds * kRate) * 2);
    mixer_.Render(stereo.data(), stereo.size() / 2);
    std::vector<float> mono(stereo.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = stereo[i * 2];
    return mono;
  }
  // The strongest frequency between 15 and 400 Hz, in 1 Hz steps.
  static float DominantFrequency(const std::vector<float>& s) {
    float best = 0.0f, bestPower = -1.0f;
    for (float f = 15.0f; f <= 400.0f; f += 1.0f) {
      double re = 0.0, im = 0.0;
      const double w = 2.0 * M_PI * f / kRate;
      for (size_t i = 0; i < s.size(); ++i) {
        re += s[i] * std::cos(w * static_cast<double>(i));
        im += s[i] * std::sin(w * static_cast<double>(i));
      }
      const auto power = static_cast<float>(re * re + im * im);
      if (power > bestPower) bestPower = power, best = f;
    }
    return best;
  }
  static float Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
  }

  engine::AudioMixer mixer_{kRate};
  engine::VehicleController* vehicle_ = nullptr;
};

TEST_F(BusSoundsTest, TheEnginePitchRisesWithTheSpeed) {
  engine::AudioVolumes::SetMusic(0.0f);  // the engine alone
  DriveUpTo(10.0f);
  const float slow = DominantFrequency(Render(0.5f));
  DriveUpTo(60.0f);
  const float fast = DominantFrequency(Render(0.5f));
  EXPECT_GT(fast, slow * 1.3f) << "10 km/h: " << slow << " Hz, 60 km/h: " << fast << " Hz";
}

TEST_F(BusSoundsTest, TheHornKeyAndTheVolumesReachTheOutput) {
  Frame();
  const float engineOnly = Rms(Render(0.25f));
  EXPECT_GT(engineOnly, 0.01f) << "the engine idles";
  Ok("key press H");
  Frame();
  EXPECT_GT(Rms(Render(0.25f)), engineOnly * 1.5f) << "the horn sounds over the engine";

  engine::AudioVolumes::SetEffects(0.0f);
  engine::AudioVolumes::SetMusic(0.0f);
  Frame();
  EXPECT_EQ(Rms(Render(0.25f)), 0.0f) << "both volumes at 0: silence";
  engine::AudioVolumes::SetEffects(2.0f);
  EXPECT_EQ(engine::AudioVolumes::GetEffects(), 1.0f) << "clamped";
}

// The horn sounds for as long as it is held, a tap gives a short honk, and either fades out
// within a moment of the release: heard on the mixed output over the idling engine.
TEST_F(BusSoundsTest, TheHornLastsWhileHeldAndStopsSoonAfterTheRelease) {
  struct Case {
    const char* name;
    float holdSeconds;  // 0: pressed and released between two frames
  };
  const Case cases[] = {{"a tap", 0.0f}, {"held 1.5 s", 1.5f}, {"held 4 s", 4.0f}};
  Frame();
  const float engineOnly = Rms(Render(0.1f));
  auto* horn = Object("Cars/Bus01/HornSound")->GetComponent<engine::AudioSource>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ok("key down H");
    if (c.holdSeconds > 0.0f) {
      for (int i = 0; i < static_cast<int>(c.holdSeconds * 60.0f); ++i) {
        Frame();
        ASSERT_TRUE(horn->IsPlaying()) << "held for " << static_cast<float>(i) / 60.0f << " s";
      }
      EXPECT_GT(Rms(Render(0.1f)), engineOnly * 1.5f) << "heard at the end of the hold";
    }
    Ok("key up H");
    Frame();
    EXPECT_TRUE(horn->IsPlaying()) << "not cut off at once";
    for (int i = 0; i < 30; ++i) Frame();  // half a second
    EXPECT_FALSE(horn->IsPlaying());
    EXPECT_LT(Rms(Render(0.1f)), engineOnly * 1.2f) << "the engine alone again";
  }
}

// The HUD's horn button on a real level: the horn sounds while the finger stays on it.
TEST_F(BusSoundsTest, TheHornButtonSoundsWhileHeld) {
  Load("Level1");
  Frames(1);
  Ok("tap HUD/ObjectiveDialog/Panel/OkButton");
  Frames(1);
  auto* horn = Object("Cars/Bus01/HornSound")->GetComponent<engine::AudioSource>();
  Ok("down HUD/hornbutton");
  for (int i = 0; i < 120; ++i) {
    Frame();
    ASSERT_TRUE(horn->IsPlaying()) << "held for " << static_cast<float>(i) / 60.0f << " s";
  }
  Ok("up HUD/hornbutton");
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(horn->IsPlaying());
  EXPECT_EQ(horn->GetPlayCount(), 1) << "one press, one horn: the click after the release adds none";
}

TEST_F(BusSoundsTest, PausingSilencesTheEngine) {
  Frame();
  ASSERT_TRUE(Object("Cars/Bus01/EngineSound")->GetComponent<engine::AudioSource>()->IsPlaying());
  engine::Time::SetTimeScale(0.0f);  // the pause menu
  Frame();
  EXPECT_FALSE(Object("Cars/Bus01/EngineSound")->GetComponent<engine::AudioSource>()->IsPlaying());
}

// The air brakes hiss as the pedal comes up after a real slow-down: not after a tap, and not
// while the bus is still fast.
TEST_F(BusSoundsTest, TheBrakesHissOnlyAfterAHeldBrakeAtLowSpeed) {
  struct Case {
    const char* name;
    float kmh;        // driven up to
    int brakeFrames;  // the brake pedal held
    bool hisses;
  };
  const Case cases[] = {
      {"a tap", 20.0f, 6, false},
      {"a stop from town speed", 30.0f, 60, true},
      {"a short brake at speed", 80.0f, 27, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartEngine();
    Load("DrivingTest");
    Frames(1);
    vehicle_ = FindObjectOfType<VehicleManager>()->GetCurrentVehicle();
    DriveUpTo(c.kmh);
    Ok("up Canvas/Controls/Accelerator");
    auto* hiss = Object("Cars/Bus01/BrakeSound")->GetComponent<engine::AudioSource>();
    Ok("down Canvas/Controls/Brake");
    for (int i = 0; i < c.brakeFrames; ++i) {
      Frame();
      ASSERT_FALSE(hiss->IsPlaying()) << "not while the pedal is down";
    }
    const float kmhAtRelease = vehicle_->GetSpeed() * 3.6f;
    Ok("up Canvas/Controls/Brake");
    Frame();
    Frame();
    EXPECT_EQ(hiss->IsPlaying(), c.hisses) << "released at " << kmhAtRelease << " km/h";
  }
}

// A hit thumps from a closing speed of 1.5 m/s, louder the harder it is; a touch is silent.
TEST_F(BusSoundsTest, OnlyAHitHarderThanATouchThumps) {
  auto* sounds = vehicle_->GetGameObject()->GetComponent<BusSounds>();
  ASSERT_NE(sounds, nullptr);
  auto* thump = Object("Cars/Bus01/HitSound")->GetComponent<engine::AudioSource>();
  const std::pair<float, float> cases[] = {{0.5f, 0.0f}, {1.4f, 0.0f}, {1.6f, 0.25f}, {4.0f, 0.5f}, {12.0f, 1.0f}};
  for (const auto& [closing, volume] : cases) {
    SCOPED_TRACE(closing);
    thump->Stop();
    engine::Collision hit;
    hit.relativeVelocity = {0.0f, 0.0f, -closing};
    sounds->OnCollisionEnter(hit);
    EXPECT_EQ(thump->IsPlaying(), volume > 0.0f);
    if (volume > 0.0f) {
      EXPECT_FLOAT_EQ(thump->volume, volume);
    }
  }
}

}  // namespace
}  // namespace game
