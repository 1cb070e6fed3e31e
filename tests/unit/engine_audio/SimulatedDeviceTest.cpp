/*
 * Drives an audio source on the simulated device, stepping time by hand so that no sound hardware
 * or wall clock is involved. Each test sets up the fixture's source, calls Step to advance the
 * audio, then compares the source's time, or what its voice applied, with values worked out
 * independently. The timing tests add up their own clock from the same steps, while the others
 * look at gain, filter state and the links between filters and sources. Changes made between steps
 * are checked only after the next Step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioMixer.h"
#include "tests/unit/engine_audio/AudioTestSupport.h"

namespace tt {
namespace {

using testing_audio::AudioFixture;
using testing_audio::SineClip;

// A blockFrames of 0 stands for a device without block steps, whose report moves on every frame.
struct StepCase {
  int blockFrames;
  float pitch;
};

class SimulatedStepping : public ::testing::TestWithParam<StepCase> {};

// The device reports in whole blocks at `pitch` times the block's length; time() between those
// reports tracks the beat-exact position (frames played times pitch) to well under a millisecond.
TEST_P(SimulatedStepping, ReportsComeInBlocksAndTimeFollowsTheTrueClock) {
  const StepCase c = GetParam();
  AudioFixture f(testing_audio::Simulated(c.blockFrames));
  AudioSource& s = *f.source;
  // The clip must outlast the run: two minutes at the highest pitch, 1.25, use up 150 of its 200
  // seconds.
  s.clip = SineClip(440.0, 200.0, 8000);
  s.pitch = c.pitch;
  s.Play();

  const double block = c.blockFrames / 48000.0;
  double truth = 0.0, sumErr = 0.0, sumSq = 0.0, maxErr = 0.0;
  double lastReport = 0.0;
  int reportChanges = 0;
  const int frames = 60 * 120;  // two minutes at 60 fps
  for (int i = 0; i < frames; ++i) {
    const float dt = 1.0f / 60.0f;
    f.Step(dt);
    // Summing the same rounded float that Step receives keeps the rounding of 1/60 out of the
    // measured error.
    truth += static_cast<double>(dt) * c.pitch;
    const double report = s.impl()->reportedTime();
    // Reports that are still 0 don't count as changes: a 4096-frame block lasts 85.3 ms, so the
    // first five frames see none.
    if (report != lastReport) {
      ++reportChanges;
      if (c.blockFrames > 0) {
        const double blocks = report / (block * c.pitch);
        ASSERT_NEAR(blocks, std::round(blocks), 1e-6) << "reports land on block boundaries";
      }
      lastReport = report;
    }
    ASSERT_LE(report, truth + 1e-9);
    if (c.blockFrames > 0) {
      // Together with the check above, this holds the report less than one block behind the truth:
      // at 1024 frames and pitch 1.25, under 26.7 ms of clip time.
      ASSERT_GT(report, truth - block * c.pitch - 1e-9);
    }
    const double err = std::abs(s.time() - truth);
    sumErr += err;
    sumSq += err * err;
    maxErr = std::max(maxErr, err);
  }
  // A float carries seconds to about 8 microseconds at two minutes; beyond that the time is exact.
  EXPECT_LT(sumErr / frames, 0.0002);
  EXPECT_LT(std::sqrt(sumSq / frames), 0.0002);
  EXPECT_LT(maxErr, 0.001);
  if (c.blockFrames > 0) {
    // For 1024 frames this expects 5625 changes. Even that block, at 21.3 ms, outlasts a 16.7 ms
    // frame, so no frame can swallow two blocks and lower the count.
    EXPECT_NEAR(reportChanges, 120.0 * 48000.0 / c.blockFrames, 2.0);
  } else {
    EXPECT_EQ(reportChanges, frames);
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, SimulatedStepping,
                         ::testing::Values(StepCase{1024, 1.0f}, StepCase{1024, 1.25f}, StepCase{1024, 0.8f},
                                           StepCase{4096, 1.0f}, StepCase{0, 1.0f}),
                         [](const auto& p) {
                           // GoogleTest allows no decimal point in a test name and needs each name
                           // to be unique, so pitch is written in hundredths: block1024_pitch125.
                           return "block" + std::to_string(p.param.blockFrames) + "_pitch" +
                                  std::to_string(static_cast<int>(p.param.pitch * 100));
                         });

TEST(SimulatedDevice, UnevenFrameTimesKeepTheTimeMonotoneAndClose) {
  AudioFixture f(testing_audio::Simulated());
  AudioSource& s = *f.source;
  s.clip = SineClip(440.0, 100.0, 8000);
  s.Play();
  double truth = 0.0;
  float previous = 0.0f;
  // One round of six steps lasts about 0.135 s, so 3000 frames cover some 67 s and stay inside the
  // 100 s clip.
  const float pattern[] = {1.0f / 60, 1.0f / 30, 1.0f / 144, 0.05f, 1.0f / 90, 1.0f / 60};
  for (int i = 0; i < 3000; ++i) {
    const float dt = pattern[i % 6];
    f.Step(dt);
    truth += dt;
    ASSERT_GE(s.time(), previous);
    previous = s.time();
    ASSERT_NEAR(s.time(), truth, 0.001) << "frame " << i;
  }
}

TEST(SimulatedDevice, PitchChangesMidPlayAreFollowed) {
  AudioFixture f(testing_audio::Simulated());
  AudioSource& s = *f.source;
  s.clip = SineClip(440.0, 100.0, 8000);
  s.Play();
  f.Step(1.0f / 60, 60);
  s.pitch = 2.0f;
  f.Step(1.0f / 60, 60);
  // One second at pitch 1 plus one at pitch 2 gives 3; applying the new pitch to the time already
  // played would give 4.
  EXPECT_NEAR(s.time(), 3.0, 0.002);
}

TEST(SimulatedDevice, MixerLevelsVolumeMuteAndFiltersReachTheVoice) {
  AudioFixture f(testing_audio::Simulated());
  AudioMixer mixer;
  AudioMixerGroup* music = mixer.AddGroup("Music");
  ASSERT_TRUE(mixer.ExposeVolume("MusicVolume", music));
  AudioSource& s = *f.source;
  s.clip = SineClip(440.0, 5.0, 8000);
  s.outputAudioMixerGroup = music;
  s.volume = 0.5f;
  auto* lowPass = f.object()->AddComponent<AudioLowPassFilter>();
  auto* reverb = f.object()->AddComponent<AudioReverbFilter>();
  lowPass->Awake();
  reverb->Awake();
  lowPass->cutoffFrequency = 800.0f;
  reverb->SetEnabled(false);
  s.Play();
  f.Step();
  EXPECT_FLOAT_EQ(s.impl()->appliedGain(), 0.5f);
  EXPECT_TRUE(s.impl()->appliedFilters().lowPass);
  EXPECT_FLOAT_EQ(s.impl()->appliedFilters().cutoffFrequency, 800.0f);
  EXPECT_FALSE(s.impl()->appliedFilters().reverb);

  // Halving the level is about -6.02 dB, which multiplies with the source's own 0.5 to give the
  // 0.25 expected below.
  mixer.SetFloat("MusicVolume", 20.0f * std::log10(0.5f));
  reverb->SetEnabled(true);
  lowPass->SetEnabled(false);
  f.Step();
  EXPECT_NEAR(s.impl()->appliedGain(), 0.25f, 1e-6f);
  EXPECT_FALSE(s.impl()->appliedFilters().lowPass);
  EXPECT_TRUE(s.impl()->appliedFilters().reverb);

  s.mute = true;
  f.Step();
  EXPECT_EQ(s.impl()->appliedGain(), 0.0f);
}

TEST(SimulatedDevice, AFilterDestroyedBeforeItsSourceIsForgotten) {
  AudioFixture f(testing_audio::Simulated());
  {
    Scene scene("filters", 98);
    GameObject* o = scene.CreateGameObject("Radio");
    auto* src = o->AddComponent<AudioSource>();
    auto* lp = o->AddComponent<AudioLowPassFilter>();
    scene.Activate();
    EXPECT_EQ(lp->source(), src);
    EXPECT_EQ(src->impl()->lowPass, lp);
    src->clip = SineClip(440.0, 1.0, 8000);
    src->Play();
    f.Step();
  }  // the scene's objects go in any order; ASan would catch a dangling link
  // The fixture outlives the inner scene, so this step runs the audio once more after the source
  // and filter are gone.
  f.Step();
}

}  // namespace
}  // namespace tt
