#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSourceImpl.h"
#include "tests/unit/engine_audio/AudioTestSupport.h"

namespace tt {
namespace {

using testing_audio::AudioFixture;
using testing_audio::SineClip;

// Collects what the loopback device renders.
class Capture {
 public:
  Capture() {
    // Room for four seconds of stereo at 48 kHz; a longer capture still works but reallocates.
    samples_.reserve(48000 * 2 * 4);
    AudioSystem::SetRenderTap([this](const float* data, int frames, int channels) {
      samples_.insert(samples_.end(), data,
                      data + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    });
  }
  // The tap holds a pointer to this object, so it has to be removed before the object goes.
  ~Capture() { AudioSystem::SetRenderTap({}); }
  void Clear() { samples_.clear(); }
  size_t size() const { return samples_.size(); }
  // Averages over the values of all channels together; an empty capture counts as silence, which
  // avoids dividing by zero.
  double Rms() const {
    double sum = 0.0;
    for (float v : samples_) sum += static_cast<double>(v) * v;
    return samples_.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples_.size()));
  }

 private:
  std::vector<float> samples_;
};

// Renders `seconds` of `clip` on a fresh loopback device (after a settling frame) and returns the RMS.
double RenderedRms(const std::shared_ptr<AudioClip>& clip, const std::function<void(AudioFixture&)>& setup,
                   double seconds = 0.5) {
  AudioFixture f(testing_audio::Loopback());
  EXPECT_EQ(f.kind(), AudioBackendKind::Loopback);
  // Declared after the fixture so that it is destroyed first: the tap is gone before the audio
  // system shuts down.
  Capture capture;
  f.source->clip = clip;
  // Runs before Play, so filters and routing are in place for the first block.
  if (setup) setup(f);
  f.source->Play();
  f.Step(1.0f / 60.0f, 6);  // let filters and gain ramps settle
  capture.Clear();
  f.Step(1.0f / 60.0f, static_cast<int>(seconds * 60));
  return capture.Rms();
}

TEST(LoopbackRender, RendersExactlyTheBlocksTheClockCovers) {
  AudioFixture f(testing_audio::Loopback(1024));
  Capture capture;
  f.Step(1.0f / 60.0f, 60);  // one second: 46 whole blocks of 1024 at 48 kHz
  // 48000 / 1024 is 46.875, and the unfinished block is not rendered. 46 blocks of two channels
  // make 94208 floats.
  EXPECT_EQ(capture.size(), 46u * 1024u * 2u);
  EXPECT_EQ(capture.Rms(), 0.0) << "nothing plays: silence";
}

TEST(LoopbackRender, ASineClipRendersAtItsLevel) {
  // A 0.5-amplitude sine has an RMS of 0.354 before panning; a centred mono source keeps most of it.
  const double rms = RenderedRms(SineClip(440.0, 2.0), nullptr);
  // The bounds are wide to allow for the pan law: an equal-power centre, for example, gives 0.354
  // * 0.707, about 0.25.
  EXPECT_GT(rms, 0.15);
  EXPECT_LT(rms, 0.40);
}

TEST(LoopbackRender, TheLowPassFilterMakesAHighToneQuieterAndLeavesALowOneAlone) {
  auto lowPassOn = [](AudioFixture& f) {
    auto* lp = f.object()->AddComponent<AudioLowPassFilter>();
    lp->Awake();
    lp->cutoffFrequency = 1000.0f;
  };
  const double highDry = RenderedRms(SineClip(9000.0, 2.0), nullptr);
  const double highFiltered = RenderedRms(SineClip(9000.0, 2.0), lowPassOn);
  // 9000 Hz lies more than three octaves above the cutoff, so even a gentle slope cuts well below
  // half.
  EXPECT_LT(highFiltered, highDry * 0.5) << "dry " << highDry << " filtered " << highFiltered;

  const double lowDry = RenderedRms(SineClip(200.0, 2.0), nullptr);
  const double lowFiltered = RenderedRms(SineClip(200.0, 2.0), lowPassOn);
  EXPECT_GT(lowFiltered, lowDry * 0.8);
}

TEST(LoopbackRender, ReverbLeavesATailAfterTheSoundEnds) {
  auto tailAfterEnd = [](bool reverbOn) {
    AudioFixture f(testing_audio::Loopback());
    auto* reverb = f.object()->AddComponent<AudioReverbFilter>();
    reverb->Awake();
    reverb->room = 0.0f;
    reverb->decayTime = 3.0f;
    reverb->SetEnabled(reverbOn);
    Capture capture;
    f.source->clip = SineClip(600.0, 0.3);
    f.source->Play();
    f.Step(1.0f / 60.0f, 30);  // the clip ends within this half second
    EXPECT_FALSE(f.source->isPlaying());
    // Drops the sound itself; the next 12 frames, 0.2 s, hold only what rings on after the clip.
    capture.Clear();
    f.Step(1.0f / 60.0f, 12);
    return capture.Rms();
  };
  // The control case keeps the filter on the object but disabled, so the difference comes from the
  // reverb alone.
  EXPECT_LT(tailAfterEnd(false), 1e-4);
  EXPECT_GT(tailAfterEnd(true), 1e-3);
}

TEST(LoopbackRender, MixerLevelsScaleTheRoutedSource) {
  AudioMixer mixer;
  AudioMixerGroup* music = mixer.AddGroup("Music");
  mixer.ExposeVolume("MusicVolume", music);
  auto routedAt = [&](float dB) {
    // dB is copied because the parameter is gone once routedAt returns; the mixer lives until the
    // end of the test and can be held by reference.
    return [&mixer, music, dB](AudioFixture& f) {
      f.source->outputAudioMixerGroup = music;
      mixer.SetFloat("MusicVolume", dB);
    };
  };
  const auto clip = SineClip(440.0, 2.0);
  const double full = RenderedRms(clip, routedAt(0.0f));
  const double half = RenderedRms(clip, routedAt(20.0f * std::log10(0.5f)));
  const double silent = RenderedRms(clip, routedAt(-INFINITY));
  EXPECT_NEAR(half / full, 0.5, 0.02);
  // Exactly zero, since minus infinity must give a gain of 0 and not merely a very small one.
  EXPECT_EQ(silent, 0.0);
}

// A source started at the group's old level and turned down later in the same frame (the phone's music
// starts before the saved levels are read): a real device mixes on its own thread between the two, so
// the new level must reach the voice when it is set, not at the frame's audio update.
TEST(LoopbackRender, ALevelSetReachesAVoiceAlreadyPlayingAtOnce) {
  AudioMixer mixer;
  AudioMixerGroup* music = mixer.AddGroup("Music");
  mixer.ExposeVolume("MusicVolume", music);
  AudioFixture f(testing_audio::Loopback());
  f.source->outputAudioMixerGroup = music;
  f.source->clip = SineClip(440.0, 2.0);
  f.source->Play();
  ASSERT_FLOAT_EQ(f.source->impl()->appliedGain(), 1.0f);
  mixer.SetFloat("MusicVolume", -INFINITY);
  EXPECT_EQ(f.source->impl()->appliedGain(), 0.0f) << "the voice kept its old level until the frame's update";
  mixer.SetFloat("MusicVolume", 20.0f * std::log10(0.5f));
  EXPECT_NEAR(f.source->impl()->appliedGain(), 0.5f, 1e-6);
}

TEST(LoopbackRender, PositionReportsStepInWholeBlocks) {
  AudioFixture f(testing_audio::Loopback(1024));
  AudioSource& s = *f.source;
  s.clip = SineClip(440.0, 5.0);
  s.Play();
  const double block = 1024.0 / 48000.0;
  for (int i = 0; i < 120; ++i) {
    f.Step(1.0f / 60.0f);
    // Reads the position reported underneath the source rather than time(), which the other tests
    // use.
    const double r = s.impl()->reportedTime();
    // Dividing by the block length must give a whole number: 0.064 s / 0.02133 s is 3, for
    // example.
    ASSERT_NEAR(r / block, std::round(r / block), 1e-3) << "frame " << i;
  }
}

}  // namespace
}  // namespace tt
