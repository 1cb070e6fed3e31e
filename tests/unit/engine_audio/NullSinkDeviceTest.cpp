// The real output device path, on PulseAudio's null sink (scripts/with-null-sink.sh starts one).
// What OpenAL really sent to the device is recorded from the sink's monitor and compared with what
// the game believed it played. Without the sink these tests skip; CI runs them under the script
// with --require, where a missing sink fails them instead.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/unit/engine_audio/AudioTestSupport.h"

extern char** environ;

namespace tt {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 48000;

const char* Monitor() { return std::getenv("TT_NULL_SINK_MONITOR"); }

#define REQUIRE_NULL_SINK()                                                             \
  do {                                                                                  \
    if (!Monitor()) {                                                                   \
      if (std::getenv("TT_NULL_SINK_REQUIRED")) FAIL() << "the null sink was required"; \
      GTEST_SKIP() << "no PulseAudio null sink; run under scripts/with-null-sink.sh";   \
    }                                                                                   \
  } while (0)

// parec on the monitor, read as it arrives: every chunk is stamped with the moment it came in, so a
// sample's index gives the moment the sink played it (less the recorder's own small delay).
class MonitorRecording {
 public:
  MonitorRecording() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string device = std::string("--device=") + Monitor();
    std::vector<std::string> args = {
        "parec", device, "--format=s16le", "--rate=48000", "--channels=2", "--latency-msec=5", "--raw"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "parec", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    fd_ = fds[0];
    reader_ = std::thread([this] { Read(); });
  }
  ~MonitorRecording() { Stop(); }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool started() const { return pid_ > 0; }
  // Waits until the recorder delivers samples (it takes a moment to connect).
  bool WaitForData() {
    for (int i = 0; i < 300 && frames() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return frames() > 0;
  }
  size_t frames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_.size() / 2;
  }
  // Left channel as float, and the moment at which frame `i` arrived.
  std::vector<float> Left() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<float> out(samples_.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = samples_[2 * i] / 32768.0f;
    return out;
  }
  Clock::time_point ArrivalOf(size_t frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [endFrame, at] : arrivals_)
      if (endFrame > frame) return at - std::chrono::nanoseconds((endFrame - frame) * 1000000000LL / kRate);
    return Clock::now();
  }

 private:
  void Read() {
    std::vector<std::int16_t> chunk(4096);
    std::vector<char> bytes(chunk.size() * 2);
    size_t carry = 0;
    for (;;) {
      const ssize_t n = read(fd_, bytes.data() + carry, bytes.size() - carry);
      if (n <= 0) return;
      const auto at = Clock::now();
      const size_t total = carry + static_cast<size_t>(n);
      const size_t whole = total / 4 * 4;  // whole stereo frames
      std::lock_guard<std::mutex> lock(mutex_);
      const size_t first = samples_.size();
      samples_.resize(first + whole / 2);
      std::memcpy(samples_.data() + first, bytes.data(), whole);
      arrivals_.emplace_back(samples_.size() / 2, at);
      carry = total - whole;
      std::memmove(bytes.data(), bytes.data() + whole, carry);
    }
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  std::vector<std::pair<size_t, Clock::time_point>> arrivals_;
};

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
  RunFrames(9.0, [&] { return f.source->isPlaying(); });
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
