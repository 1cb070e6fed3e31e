// Sounds the game times itself are started ahead on the mixing clock, so they land on a given sample
// of the output whatever the frame they were asked for in. The loopback device renders the real
// OpenAL mixer, so the tests read the exact frame at which each sound begins.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/unit/engine_audio/AudioTestSupport.h"

namespace tt {
namespace {

using testing_audio::AudioFixture;
constexpr int kRate = 48000;

// Left channel of everything the loopback device renders.
class Capture {
 public:
  Capture() {
    AudioSystem::SetRenderTap([this](const float* data, int frames, int channels) {
      for (int i = 0; i < frames; ++i) left_.push_back(data[static_cast<size_t>(i * channels)]);
    });
  }
  ~Capture() { AudioSystem::SetRenderTap({}); }
  // The first frame at or after `from` louder than the silence.
  long Onset(long from = 0) const {
    for (size_t i = static_cast<size_t>(from); i < left_.size(); ++i)
      if (std::abs(left_[i]) > 0.05f) return static_cast<long>(i);
    return -1;
  }

 private:
  std::vector<float> left_;
};

// A constant level from the first sample: its onset is the clip's start, to the frame.
std::vector<float> Block(double seconds, int channels) {
  return std::vector<float>(static_cast<size_t>(seconds * kRate) * static_cast<size_t>(channels), 0.5f);
}

std::shared_ptr<AudioClip> StaticClip() { return AudioClip::FromSamples("block", Block(0.05, 1), 1, kRate); }

std::shared_ptr<AudioClip> StreamedClip(const std::string& name, double seconds) {
  auto clip = AudioClip::Open(
      testing_audio::WriteSound(name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, Block(seconds, 2), 2, kRate));
  EXPECT_TRUE(clip && clip->streamed());
  return clip;
}

AudioSettings Loopback(double latency = 0.0) {
  AudioSettings s = testing_audio::Loopback(1024, kRate);
  s.loopbackLatency = latency;
  return s;
}

long FrameOf(double dspTime) { return std::lround(dspTime * kRate); }

struct ScheduleCase {
  const char* name;
  bool streamed;
  double ahead;    // seconds between the request and the start
  float frameDt;   // the frame step of the loop that asks
};

class ScheduledStart : public ::testing::TestWithParam<ScheduleCase> {};

// Whatever the frame, block and distance, the sound's first sample is the one asked for.
TEST_P(ScheduledStart, TheClipBeginsOnTheRequestedSample) {
  const ScheduleCase& c = GetParam();
  AudioFixture f(Loopback());
  ASSERT_EQ(f.kind(), AudioBackendKind::Loopback);
  Capture capture;
  f.source->clip = c.streamed ? StreamedClip(std::string(c.name) + ".wav", AudioClip::kStreamFromSeconds) : StaticClip();
  f.Step(c.frameDt, 7);  // away from the clock's start and off the block grid
  const double at = AudioSystem::dspTime() + c.ahead;
  f.source->PlayScheduled(at);
  EXPECT_TRUE(f.source->isPlaying()) << "a scheduled source counts as playing at once";
  f.Step(c.frameDt, static_cast<int>((c.ahead + 0.3) / c.frameDt) + 2);
  EXPECT_EQ(capture.Onset(), FrameOf(at)) << "the start is off by " << capture.Onset() - FrameOf(at) << " frames";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduledStart,
    ::testing::Values(ScheduleCase{"StaticWithinTheBlock", false, 0.004, 1.0f / 60.0f},
                      ScheduleCase{"StaticAFrameAhead", false, 0.0417, 1.0f / 60.0f},
                      ScheduleCase{"StaticBeyondTheLeadIn", false, 0.6123, 1.0f / 60.0f},
                      ScheduleCase{"StaticWithSlowFrames", false, 0.1, 1.0f / 20.0f},
                      ScheduleCase{"StreamedWithinTheBlock", true, 0.004, 1.0f / 60.0f},
                      ScheduleCase{"StreamedAFrameAhead", true, 0.0417, 1.0f / 60.0f},
                      ScheduleCase{"StreamedBeyondTheLeadIn", true, 0.6123, 1.0f / 60.0f}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ScheduledPlay, ATimeAlreadyPassedPlaysAtOnce) {
  AudioFixture f(Loopback());
  Capture capture;
  f.source->clip = StaticClip();
  f.Step(1.0f / 60.0f, 5);
  const long now = FrameOf(AudioSystem::dspTime());
  f.source->PlayScheduled(AudioSystem::dspTime() - 0.1);
  f.Step(1.0f / 60.0f, 3);
  EXPECT_EQ(capture.Onset(), now) << "the next block the mixer makes";
}

// Paused before its start came, a scheduled sound waits; resumed, it plays from its beginning at once
// (the moment it was meant for is gone), and a stop in its wait leaves nothing to be heard.
TEST(ScheduledPlay, PausedOrStoppedBeforeItsStartItWaitsOrIsGone) {
  for (const bool streamed : {false, true}) {
    AudioFixture f(Loopback());
    Capture capture;
    f.source->clip = streamed ? StreamedClip("paused-wait.wav", AudioClip::kStreamFromSeconds) : StaticClip();
    f.Step(1.0f / 60.0f, 3);
    f.source->PlayScheduled(AudioSystem::dspTime() + 0.5);
    f.Step(1.0f / 60.0f, 6);
    f.source->Pause();
    f.Step(1.0f / 60.0f, 60);
    EXPECT_EQ(capture.Onset(), -1) << "heard while paused (streamed " << streamed << ")";
    const long resumed = FrameOf(AudioSystem::dspTime());
    f.source->UnPause();
    f.Step(1.0f / 60.0f, 6);
    EXPECT_EQ(capture.Onset(), resumed) << "streamed " << streamed;

    f.source->Stop();
    const long stopped = FrameOf(AudioSystem::dspTime()) + 2048;  // past what the stop lets ring out
    f.source->PlayScheduled(AudioSystem::dspTime() + 0.3);
    f.Step(1.0f / 60.0f, 3);
    f.source->Stop();
    f.Step(1.0f / 60.0f, 40);
    EXPECT_EQ(capture.Onset(stopped), -1) << "a stopped wait was heard (streamed " << streamed << ")";
  }
}

// A sound timed to a place in the music lands on that place's sample, however far the music has
// gone and whichever frame asks.
TEST(ScheduledPlay, ASoundTimedToTheMusicLandsOnTheMusicsSample) {
  AudioFixture f(Loopback());
  Capture capture;
  GameObject* other = f.object()->scene()->CreateGameObject("Effects");
  auto* effect = other->AddComponent<AudioSource>();
  effect->clip = StaticClip();
  // Music: silence with one loud stretch from 1.25 s on, so its position can be seen in the output.
  std::vector<float> music(static_cast<size_t>(AudioClip::kStreamFromSeconds * kRate) * 2, 0.0f);
  std::fill(music.begin() + static_cast<long>(1.25 * kRate) * 2, music.end(), 0.5f);
  f.source->clip = AudioClip::Open(
      testing_audio::WriteSound("music-mark.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, music, 2, kRate));
  f.Step(1.0f / 60.0f, 3);
  f.source->Play();
  f.Step(1.0f / 60.0f, 30);  // half a second into the music
  const double at = f.source->DspTimeOf(1.25);
  effect->volume = 0.0f;  // only its timing matters here; the music marks the place
  effect->PlayScheduled(at);
  f.Step(1.0f / 60.0f, 60);
  EXPECT_EQ(capture.Onset(), FrameOf(at)) << "the music reached 1.25 s on another sample than DspTimeOf said";
}

// The clock of a source starts where its sound will be heard: below 0 by the output's latency (and
// by the wait for a scheduled start), rising one second per second from there, never held at 0.
TEST(ScheduledPlay, TimeStartsBelowZeroByWhatIsYetToBeHeardAndRunsWithoutAStall) {
  constexpr double kLatency = 0.03;
  AudioFixture f(Loopback(kLatency));
  ASSERT_DOUBLE_EQ(AudioSystem::outputLatency(), kLatency);
  f.source->clip = StreamedClip("no-stall.wav", AudioClip::kStreamFromSeconds);
  f.Step(1.0f / 60.0f, 2);
  f.source->Play();
  EXPECT_NEAR(f.source->time(), -kLatency, 1e-6);
  std::vector<double> times;
  for (int i = 0; i < 12; ++i) {
    f.Step(1.0f / 60.0f);
    times.push_back(f.source->time());
  }
  // Within the report interval of the truth on every frame: the block reports hold it back at most
  // that much, and it never waits at 0 for the latency.
  const double block = 1024.0 / kRate;
  for (size_t i = 0; i < times.size(); ++i) {
    const double truth = (static_cast<double>(i) + 1.0) / 60.0 - kLatency;
    EXPECT_NEAR(times[i], truth, block + 1e-6) << "frame " << i;
    if (i > 0) {
      EXPECT_GT(times[i], times[i - 1]) << "frame " << i << " stood still";
    }
  }

  f.source->Stop();
  const double at = AudioSystem::dspTime() + 0.2;
  f.source->PlayScheduled(at);
  EXPECT_NEAR(f.source->time(), -(0.2 + kLatency), 1e-6);
}

}  // namespace
}  // namespace tt
