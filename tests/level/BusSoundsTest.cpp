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

TEST_F(BusSoundsTest, PausingSilencesTheEngine) {
  Frame();
  ASSERT_TRUE(Object("Cars/Bus01/EngineSound")->GetComponent<engine::AudioSource>()->IsPlaying());
  engine::Time::SetTimeScale(0.0f);  // the pause menu
  Frame();
  EXPECT_FALSE(Object("Cars/Bus01/EngineSound")->GetComponent<engine::AudioSource>()->IsPlaying());
}

}  // namespace
}  // namespace game
