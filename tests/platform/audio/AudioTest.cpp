// The game's sounds: each one is made, loops where it should, and plays from the scene's
// audio sources at the listener volume.
#include <algorithm>
#include <cmath>

#include "TestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace engine {
namespace {

constexpr int kRate = 44100;

float Peak(const std::vector<float>& s) {
  float peak = 0.0f;
  for (float v : s) peak = std::max(peak, std::abs(v));
  return peak;
}

float Rms(const std::vector<float>& s) {
  double sum = 0.0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

TEST(AudioClipTest, EverySoundIsMadeAudibleWithinRangeAndTheRightLength) {
  struct Case {
    const char* name;
    double minSeconds, maxSeconds;
    bool seamless;
  };
  const Case cases[] = {
      {"click", 0.02, 0.1, false},   {"jingle_win", 0.8, 3.0, false}, {"jingle_lose", 0.8, 3.0, false},
      {"level_bg", 2.0, 20.0, true}, {"nitro", 0.4, 2.0, false},      {"dance", 2.0, 20.0, true},
      {"engine", 0.2, 5.0, true},    {"horn", 0.2, 2.0, true},        {"coin", 0.1, 1.0, false},
      {"crash", 0.2, 2.0, false},    {"door", 0.2, 2.0, false},       {"brake_hiss", 0.3, 2.0, false},
      {"squeal", 0.2, 5.0, true},    {"thump", 0.1, 1.0, false},
  };
  ASSERT_EQ(std::size(cases), KnownClipNames().size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AudioClip clip = SynthesiseClip(c.name, kRate);
    EXPECT_TRUE(clip.known);
    EXPECT_EQ(clip.seamless, c.seamless);
    EXPECT_GE(clip.GetLength(), c.minSeconds);
    EXPECT_LE(clip.GetLength(), c.maxSeconds);
    EXPECT_LE(Peak(clip.samples), 1.0f);
    EXPECT_GT(Peak(clip.samples), 0.2f);
    EXPECT_TRUE(std::all_of(clip.samples.begin(), clip.samples.end(), [](float v) { return std::isfinite(v); }));
    if (c.seamless) {
      // The end runs into the start with no more of a jump than between neighbouring samples.
      float largestStep = 0.0f;
      for (size_t i = 1; i < clip.samples.size(); ++i)
        largestStep = std::max(largestStep, std::abs(clip.samples[i] - clip.samples[i - 1]));
      EXPECT_LE(std::abs(clip.samples.front() - clip.samples.back()), largestStep + 1e-6f);
    } else {
      // One-shots end in silence rather than a cut.
      EXPECT_LT(std::abs(clip.samples.back()), 0.05f);
    }
  }
  // An unknown name gets a short, quiet stand-in.
  const AudioClip unknown = SynthesiseClip("trumpet_fanfare", kRate);
  EXPECT_FALSE(unknown.known);
  EXPECT_FALSE(unknown.samples.empty());
  EXPECT_LT(Peak(unknown.samples), Peak(SynthesiseClip("click", kRate).samples) * 0.5f);
  EXPECT_LT(unknown.GetLength(), 0.5);
}

TEST(MixVoicesTest, VoicesAddUpLoopOrFinishAndTheSumIsLimited) {
  auto clip = std::make_shared<AudioClip>();
  clip->samples = {0.5f, 0.5f, 0.5f};
  std::vector<Voice> voices(2);
  voices[0].clip = clip;
  voices[0].gain = 1.0f;
  voices[1].clip = clip;
  voices[1].gain = 0.8f;
  voices[1].loop = true;
  std::vector<float> out(5 * 2, 0.0f);
  MixVoices(voices, out.data(), 5);
  // Frames 0-2: both (0.5 + 0.4, limited below 1); frames 3-4: only the looping one.
  EXPECT_NEAR(out[0], 0.9f, 1e-6f);
  EXPECT_EQ(out[0], out[1]);  // both channels
  EXPECT_NEAR(out[3 * 2], 0.4f, 1e-6f);
  EXPECT_NEAR(out[4 * 2 + 1], 0.4f, 1e-6f);
  EXPECT_TRUE(voices[0].finished);
  EXPECT_FALSE(voices[1].finished);
  EXPECT_EQ(voices[1].position, 2u);
  voices[0] = voices[1];
  voices[0].gain = voices[1].gain = 3.0f;
  std::fill(out.begin(), out.end(), 0.0f);
  MixVoices(voices, out.data(), 5);
  EXPECT_EQ(Peak(out), 1.0f);
}

class AudioMixerTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Load("WindowTest");
    source_ = Object("Sound")->GetComponent<AudioSource>();
    ASSERT_NE(source_, nullptr);
  }
  // Mixes `seconds` of sound and returns its loudness.
  float Listen(AudioMixer& mixer, double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
    mixer.Render(out.data(), out.size() / 2);
    return Rms(out);
  }
  AudioSource* source_ = nullptr;
};

TEST_F(AudioMixerTest, APlayingSourceIsHeardAtTheListenerVolumeUntilItsClipEnds) {
  AudioMixer mixer(kRate);
  mixer.Sync(GetEngine(), 0.0);
  EXPECT_EQ(mixer.GetVoiceCount(), 0u);
  EXPECT_EQ(Listen(mixer, 0.02), 0.0f);

  // Played as the scene's button plays it.
  Ok("call Sound AudioSource Play");
  mixer.Sync(GetEngine(), 0.0);
  EXPECT_EQ(mixer.GetVoiceCount(), 1u);
  const float full = Listen(mixer, 0.03);
  EXPECT_GT(full, 0.01f);

  struct Case {
    float listener, sourceVolume, ratio;
  };
  for (const Case& c : {Case{0.5f, 1.0f, 0.5f}, Case{1.0f, 0.25f, 0.25f}, Case{0.0f, 1.0f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << c.listener << " " << c.sourceVolume);
    GetEngine().SetListenerVolume(c.listener);
    source_->volume = c.sourceVolume;
    source_->Play();  // from the start again
    mixer.Sync(GetEngine(), 0.0);
    EXPECT_NEAR(Listen(mixer, 0.03), full * c.ratio, full * 0.01f + 1e-6f);
  }
  GetEngine().SetListenerVolume(1.0f);
  source_->volume = 1.0f;

  // The click is short: after its length the source has stopped and its voice is gone.
  source_->Play();
  mixer.Sync(GetEngine(), 0.5);
  EXPECT_FALSE(source_->IsPlaying());
  mixer.Sync(GetEngine(), 0.0);
  EXPECT_EQ(mixer.GetVoiceCount(), 0u);
  EXPECT_EQ(Listen(mixer, 0.02), 0.0f);
  EXPECT_TRUE(DrainErrors().empty());
}

TEST_F(AudioMixerTest, StoppedDisabledAndLoopingSourcesAndUnknownClips) {
  AudioMixer mixer(kRate);
  source_->clip = "dance";
  source_->loop = true;
  source_->Play();
  mixer.Sync(GetEngine(), 30.0);  // far past the end of the loop
  EXPECT_TRUE(source_->IsPlaying());
  EXPECT_GT(Listen(mixer, 0.05), 0.01f);
  source_->SetEnabled(false);
  mixer.Sync(GetEngine(), 0.0);
  EXPECT_EQ(mixer.GetVoiceCount(), 0u);
  source_->SetEnabled(true);
  source_->Play();
  mixer.Sync(GetEngine(), 0.0);
  EXPECT_EQ(mixer.GetVoiceCount(), 1u);
  source_->Stop();
  mixer.Sync(GetEngine(), 0.0);
  EXPECT_EQ(mixer.GetVoiceCount(), 0u);

  // An unknown clip: one error line however often it plays, and a quiet blip.
  source_->clip = "no_such_sound";
  source_->loop = false;
  for (int i = 0; i < 3; ++i) {
    source_->Play();
    mixer.Sync(GetEngine(), 0.0);
  }
  const auto errors = DrainErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no_such_sound"), std::string::npos);
  EXPECT_GT(Listen(mixer, 0.05), 0.0f);
}

}  // namespace
}  // namespace engine
