// The real output device path, on PulseAudio's null sink (scripts/with-null-sink.sh starts one).
// What OpenAL really sent to the device is recorded from the sink's monitor and compared with what
// the game believed it played. Without the sink these tests skip; CI runs them under the script
// with --require, where a missing sink fails them instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/support/NullSinkRecording.h"
#include "tests/unit/engine_audio/AudioTestSupport.h"

namespace tt {
namespace {

using testing_sink::Clock;
using testing_sink::MonitorRecording;
constexpr int kRate = testing_sink::kSinkRate;

// The game's frame loop against the wall clock: audio step every 1/60 s.
template <class EachFrame>
void RunFrames(double seconds, EachFrame&& each) {
  const auto start = Clock::now();
  auto next = start;
  while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
    AudioSystem::Update(1.0f / 60.0f);
    if (!each()) return;
  }
}

AudioSettings Device() {
  AudioSettings s;
  s.kind = AudioBackendKind::Device;
  return s;
}

// Silence, then a steady tone from `onset` to the end: a level to measure and an edge to time.
std::shared_ptr<AudioClip> ToneFile(const std::string& name, double seconds, double onset) {
  std::vector<float> samples = testing_audio::Sine(440.0, seconds, kRate, 2);
  std::fill(samples.begin(), samples.begin() + static_cast<long>(onset * kRate) * 2, 0.0f);
  auto clip =
      AudioClip::Open(testing_audio::WriteSound(name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, samples, 2, kRate));
  EXPECT_TRUE(clip && clip->streamed());
  return clip;
}

// First and last frame louder than the noise floor.
std::pair<long, long> Span(const std::vector<float>& left) {
  long first = -1, last = -1;
  for (size_t i = 0; i < left.size(); ++i) {
    if (std::abs(left[i]) > 0.02f) {
      if (first < 0) first = static_cast<long>(i);
      last = static_cast<long>(i);
    }
  }
  return {first, last};
}

TEST(NullSinkDevice, AStreamedTrackIsPlayedWholeAtItsLengthAndLevelWithoutGaps) {
  REQUIRE_NULL_SINK();
  testing_audio::AudioFixture f(Device());
  ASSERT_EQ(f.kind(), AudioBackendKind::Device) << "OpenAL did not open the null sink";
  auto clip = ToneFile("device-track.wav", 6.0, 0.0);
  ASSERT_NE(clip, nullptr);
  MonitorRecording recording;
  ASSERT_TRUE(recording.started());
  ASSERT_TRUE(recording.WaitForData()) << "parec records nothing";
  f.source->clip = clip;
  f.source->Play();
  RunFrames(10.0, [&] { return f.source->isPlaying(); });
  EXPECT_FALSE(f.source->isPlaying()) << "the track did not end";
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the device's buffer drains
  recording.Stop();

  const std::vector<float> left = recording.Left();
  const auto [first, last] = Span(left);
  ASSERT_GE(first, 0) << "nothing was heard";
  const double heard = static_cast<double>(last - first + 1) / kRate;
  EXPECT_NEAR(heard, clip->lengthSeconds(), 0.005) << "a lost or repeated buffer changes the length";
  // A dropout inside the tone (a queue that ran dry) shows as a run of near-zero samples longer
  // than the tone's own zero crossings.
  long longestQuiet = 0, quiet = 0;
  double sumSq = 0.0;
  for (long i = first; i <= last; ++i) {
    quiet = std::abs(left[static_cast<size_t>(i)]) < 0.01f ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
    sumSq += static_cast<double>(left[static_cast<size_t>(i)]) * left[static_cast<size_t>(i)];
  }
  EXPECT_LT(longestQuiet, 10) << "a gap of " << longestQuiet << " frames";
  const double rms = std::sqrt(sumSq / static_cast<double>(last - first + 1));
  EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.03) << "a 0.5 sine, unattenuated";
}

// A frame that stalls for longer than the whole queue (a hitch while something loads) lets the device
// run dry; the track must carry on from where it stood, losing and repeating nothing.
TEST(NullSinkDevice, AStallLongerThanTheQueueResumesTheTrackWhereItStood) {
  REQUIRE_NULL_SINK();
  testing_audio::AudioFixture f(Device());
  ASSERT_EQ(f.kind(), AudioBackendKind::Device);
  auto clip = ToneFile("device-stall.wav", 4.0, 0.0);
  ASSERT_NE(clip, nullptr);
  MonitorRecording recording;
  ASSERT_TRUE(recording.WaitForData());
  f.source->clip = clip;
  f.source->Play();
  int frame = 0;
  float previous = -1.0f;  // below 0 until the start is heard
  RunFrames(8.0, [&] {
    if (++frame == 60) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    if (!f.source->isPlaying()) return false;  // ended: time is back at 0
    EXPECT_GE(f.source->time(), previous) << "frame " << frame;
    previous = f.source->time();
    return true;
  });
  EXPECT_FALSE(f.source->isPlaying()) << "the track did not end";
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  recording.Stop();
  const std::vector<float> left = recording.Left();
  const auto [first, last] = Span(left);
  ASSERT_GE(first, 0) << "nothing was heard";
  long longestQuiet = 0, quiet = 0;
  for (long i = first; i <= last; ++i) {
    quiet = std::abs(left[static_cast<size_t>(i)]) < 0.01f ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  const double heard = static_cast<double>(last - first + 1 - longestQuiet) / kRate;
  EXPECT_NEAR(heard, clip->lengthSeconds(), 0.005) << "music lost or repeated around the gap";
  EXPECT_GT(longestQuiet, kRate / 10) << "no gap was heard: the stall did not empty the queue";
}

// The device tells how long its buffer holds a sample before the sink plays it; the source's time
// must name what is being heard, not what OpenAL has mixed.
TEST(NullSinkDevice, TheSourceTimeFollowsWhatIsHeardNotWhatIsMixed) {
  REQUIRE_NULL_SINK();
  testing_audio::AudioFixture f(Device());
  ASSERT_EQ(f.kind(), AudioBackendKind::Device);
  constexpr double kOnset = 1.5;
  auto clip = ToneFile("device-onset.wav", 4.5, kOnset);
  ASSERT_NE(clip, nullptr);
  MonitorRecording recording;
  ASSERT_TRUE(recording.WaitForData());
  f.source->clip = clip;
  f.source->Play();
  double latency = 0.0;
  Clock::time_point believed{};
  float previous = -1.0f;  // below 0 until the start is heard
  auto* impl = f.source->impl();
  RunFrames(3.0, [&] {
    const auto now = Clock::now();
    const float t = f.source->time();
    EXPECT_GE(t, previous);
    previous = t;
    latency = std::max(latency, impl->reportedLatency());
    if (believed == Clock::time_point{} && t >= kOnset)
      believed = now - std::chrono::nanoseconds(static_cast<long long>((t - kOnset) * 1e9));
    return true;
  });
  recording.Stop();
  ASSERT_NE(believed, Clock::time_point{}) << "the source never reached the onset";
  const auto [first, last] = Span(recording.Left());
  ASSERT_GE(first, 0) << "nothing was heard";
  const double error =
      std::chrono::duration<double>(believed - recording.ArrivalOf(static_cast<size_t>(first))).count();
  // With the script's device buffer the mixer runs far ahead of the sink (about 130 ms here); the
  // time must allow for it. The margin covers the recorder's own delay and a loaded machine.
  std::printf("onset: source time %.1f ms from the recording; device latency %.1f ms\n", error * 1000.0,
              latency * 1000.0);
  EXPECT_GT(latency, 0.05) << "the device reported almost no latency; this test cannot tell";
  EXPECT_NEAR(error, 0.0, 0.045) << "the source's time names the onset " << error * 1000.0
                                << " ms away from when it was heard (device latency " << latency * 1000.0
                                << " ms)";
}

// Pulse tells the latency of the last sample written, so the reading climbs at every write of the
// mixer and falls until the next. The latency the game plans with (how early to ask for a sound) must
// not follow that sawtooth, and the clock that judges presses must run on steadily through it.
TEST(NullSinkDevice, TheLatencyToPlanWithAndTheJudgingClockStaySteadyWhileTheBufferFillsAndDrains) {
  REQUIRE_NULL_SINK();
  testing_audio::AudioFixture f(Device());
  ASSERT_EQ(f.kind(), AudioBackendKind::Device);
  auto clip = ToneFile("device-steady.wav", 12.0, 0.0);
  ASSERT_NE(clip, nullptr);
  f.source->clip = clip;
  f.source->Play();
  auto* impl = f.source->impl();
  std::vector<double> reading, planned, wall, judged;
  double playedAgain = -1.0, flowing = -1.0;
  int flowingFrames = 0;
  const auto start = Clock::now();
  RunFrames(10.0, [&] {
    const double now = AudioSystem::clock();
    // A new stream on Pulse takes a moment to flow (its latency reads 1 ms until it does): played
    // again a second after it flows, and measured from a second after that.
    flowingFrames = impl->reportedLatency() > 0.01 ? flowingFrames + 1 : 0;
    if (flowing < 0.0 && flowingFrames == 30) flowing = now;
    if (playedAgain < 0.0 && flowing >= 0.0 && now - flowing > 1.0) {
      f.source->Stop();
      f.source->Play();
      playedAgain = now;
    }
    if (playedAgain < 0.0 || now - playedAgain < 1.0) return true;
    reading.push_back(impl->reportedLatency());
    planned.push_back(AudioSystem::outputLatency());
    wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    judged.push_back(f.source->time());
    return true;
  });
  ASSERT_GT(reading.size(), 60u) << "the device never played steadily";
  auto spread = [](const std::vector<double>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *hi - *lo;
  };
  std::printf("latency read %.1f-%.1f ms, planned with %.1f-%.1f ms\n",
              *std::min_element(reading.begin(), reading.end()) * 1000.0,
              *std::max_element(reading.begin(), reading.end()) * 1000.0,
              *std::min_element(planned.begin(), planned.end()) * 1000.0,
              *std::max_element(planned.begin(), planned.end()) * 1000.0);
  ASSERT_GT(spread(reading), 0.005) << "the reading did not saw; this test cannot tell";
  EXPECT_LT(spread(planned), 0.002) << "the latency planned with follows the buffer's fill";
  // The judging clock against the wall clock: a straight line, whatever the reading did.
  const double t0 = wall.front(), j0 = judged.front();
  std::vector<double> residual;
  for (size_t i = 0; i < wall.size(); ++i) residual.push_back((judged[i] - j0) - (wall[i] - t0));
  std::sort(residual.begin(), residual.end());
  const double median = residual[residual.size() / 2];
  EXPECT_LT(std::max(residual.back() - median, median - residual.front()), 0.001)
      << "the judging clock strays from the wall clock's pace";
}

// A sound scheduled to a place in the music, asked for while the music plays on the real device,
// reaches the sink together with that place: both pass the same mixer, whatever its latency.
TEST(NullSinkDevice, ASoundScheduledToAPlaceInTheMusicIsHeardWithIt) {
  REQUIRE_NULL_SINK();
  testing_audio::AudioFixture f(Device());
  ASSERT_EQ(f.kind(), AudioBackendKind::Device);
  constexpr double kMusicOnset = 2.0, kAt = 1.0;
  auto music = ToneFile("device-music.wav", 4.5, kMusicOnset);
  ASSERT_NE(music, nullptr);
  GameObject* other = f.object()->scene()->CreateGameObject("Effects");
  auto* effect = other->AddComponent<AudioSource>();
  effect->clip = AudioClip::FromSamples("blip", testing_audio::Sine(880.0, 0.3, kRate, 1), 1, kRate);
  MonitorRecording recording;
  ASSERT_TRUE(recording.WaitForData());
  f.source->clip = music;
  f.source->Play();
  bool scheduled = false;
  RunFrames(4.0, [&] {
    if (!scheduled && f.source->time() >= 0.5f) {
      effect->PlayScheduled(f.source->DspTimeOf(kAt));
      scheduled = true;
    }
    return true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  recording.Stop();
  ASSERT_TRUE(scheduled);
  const std::vector<float> left = recording.Left();
  const auto [blip, unused] = Span(left);
  ASSERT_GE(blip, 0) << "nothing was heard";
  long tone = -1;
  for (size_t i = static_cast<size_t>(blip) + kRate / 2; i < left.size() && tone < 0; ++i)
    if (std::abs(left[i]) > 0.02f) tone = static_cast<long>(i);
  ASSERT_GE(tone, 0) << "the music's tone was not heard";
  const double apart = static_cast<double>(tone - blip) / kRate;
  EXPECT_NEAR(apart, kMusicOnset - kAt, 0.001) << "the sound was not heard at its place in the music";
}

TEST(NullSinkDevice, WithoutTheSinkTheHostFallsBackToLoopbackSaysSoOnceAndKeepsTime) {
  REQUIRE_NULL_SINK();
  const std::string sink = std::getenv("TT_NULL_SINK");
  ASSERT_EQ(std::system("pactl unload-module module-null-sink"), 0);
  ::testing::internal::CaptureStderr();
  const AudioBackendKind kind = AudioSystem::Init(Device());
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(kind, AudioBackendKind::Loopback);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("silence"), std::string::npos) << said;
  Scene scene("no sink", 96);
  auto* source = scene.CreateGameObject("Music")->AddComponent<AudioSource>();
  scene.Activate();
  source->clip = ToneFile("device-fallback.wav", 5.0, 0.0);
  source->Play();
  for (int i = 0; i < 120; ++i) AudioSystem::Update(1.0f / 60.0f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 2.0f, 0.025f);
  AudioSystem::Shutdown();
  const std::string reload =
      "pactl load-module module-null-sink sink_name=" + sink + " rate=48000 channels=2 >/dev/null";
  EXPECT_EQ(std::system(reload.c_str()), 0) << "the sink could not be put back";
}

}  // namespace
}  // namespace tt
