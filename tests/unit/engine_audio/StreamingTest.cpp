#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/audio/OpenALBackend.h"
#include "tests/unit/engine_audio/AudioTestSupport.h"

namespace tt {
namespace {

using testing_audio::AudioFixture;
using testing_audio::WriteSound;

constexpr int kRate = 48000;

// Six seconds of stereo (long enough to be streamed) whose every sample differs from its
// neighbours: a rising sweep on the left, a different one on the right, so a buffer played twice,
// skipped or out of order shows in the output.
std::vector<float> Sweep(double seconds) {
  const auto frames = static_cast<size_t>(seconds * kRate);
  std::vector<float> s(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[2 * i] = 0.4f * static_cast<float>(std::sin(2.0 * testing_audio::kPi * (200.0 * t + 40.0 * t * t)));
    s[2 * i + 1] = 0.3f * static_cast<float>(std::sin(2.0 * testing_audio::kPi * (900.0 * t - 30.0 * t * t)));
  }
  return s;
}

struct Clips {
  std::shared_ptr<AudioClip> streamed, whole;
};

// The same samples twice: from a 16-bit file (streamed) and in memory (one whole buffer). 16-bit
// PCM decodes exactly, so the two must sound the same to the last sample.
Clips SweepClips(double seconds = 6.0) {
  static int n = 0;
  const std::string path = WriteSound("sweep" + std::to_string(++n) + ".wav",
                                      SF_FORMAT_WAV | SF_FORMAT_PCM_16, Sweep(seconds), 2, kRate);
  Clips c;
  c.streamed = AudioClip::Open(path);
  EXPECT_NE(c.streamed, nullptr);
  if (!c.streamed) return c;
  EXPECT_TRUE(c.streamed->streamed());
  auto reference = AudioClip::Open(path);
  EXPECT_TRUE(reference->EnsureLoaded());
  std::vector<float> pcm(reference->data().size());
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<float>(reference->data()[i]) / 32767.0f;
  c.whole = AudioClip::FromSamples("whole", pcm, 2, kRate);
  EXPECT_FALSE(c.whole->streamed());
  return c;
}

struct Take {
  std::vector<float> rendered;
  std::vector<float> times;  // the source's time after every frame
  std::vector<bool> playing;
};

struct Script {
  const char* name;
  float dt;    // frame length
  int frames;  // frames to run
  float pitch;
  bool loop;
  int seekAt;  // frame at which SetTime(seekTo) runs; -1 for none
  float seekTo;
  int pauseAt;           // frame at which the source pauses for 20 frames; -1 for none
  bool preload = false;  // the clip is preloaded (its start read ahead) before it plays
};

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

Take Perform(const std::shared_ptr<AudioClip>& clip, const Script& s) {
  AudioFixture f(testing_audio::Loopback(1024, kRate));
  EXPECT_EQ(f.kind(), AudioBackendKind::Loopback);
  Take take;
  AudioSystem::SetRenderTap([&](const float* data, int frames, int channels) {
    take.rendered.insert(take.rendered.end(), data, data + static_cast<size_t>(frames) * channels);
  });
  AudioSource& src = *f.source;
  src.clip = clip;
  src.pitch = s.pitch;
  src.loop = s.loop;
  if (s.preload) AudioSystem::Preload(clip);
  src.Play();
  for (int i = 0; i < s.frames; ++i) {
    if (i == s.seekAt) src.SetTime(s.seekTo);
    if (i == s.pauseAt) src.Pause();
    if (i == s.pauseAt + 20) src.UnPause();
    f.Step(s.dt);
    take.times.push_back(src.time());
    take.playing.push_back(src.isPlaying());
  }
  AudioSystem::SetRenderTap({});
  return take;
}

class StreamedLikeWhole : public ::testing::TestWithParam<Script> {};

// Whatever the frame pacing, pitch, looping, seeking or pausing, a streamed clip must be heard
// and timed exactly as the same samples played from one buffer.
TEST_P(StreamedLikeWhole, RendersTheSameSamplesAndReportsTheSameTimes) {
  const Script s = GetParam();
  const Clips clips = SweepClips();
  ASSERT_TRUE(clips.streamed && clips.whole);
  const Take streamed = Perform(clips.streamed, s);
  const Take whole = Perform(clips.whole, s);

  ASSERT_EQ(streamed.rendered.size(), whole.rendered.size());
  double loudness = 0.0;
  size_t firstDiff = streamed.rendered.size();
  for (size_t i = 0; i < whole.rendered.size(); ++i) {
    loudness += std::abs(whole.rendered[i]);
    if (firstDiff == streamed.rendered.size() && std::abs(streamed.rendered[i] - whole.rendered[i]) > 1e-5f)
      firstDiff = i;
  }
  EXPECT_GT(loudness / static_cast<double>(whole.rendered.size()), 0.05) << "the reference must be heard";
  EXPECT_EQ(firstDiff, streamed.rendered.size()) << "first differing sample at output frame " << firstDiff / 2
                                                 << " (" << firstDiff / 2.0 / kRate << " s)";
  for (size_t i = 0; i < whole.times.size(); ++i) {
    ASSERT_NEAR(streamed.times[i], whole.times[i], 1e-5f) << "frame " << i;
    ASSERT_EQ(streamed.playing[i], whole.playing[i]) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, StreamedLikeWhole,
    ::testing::Values(
        // to the end and past it: the clip stops at the same frame
        Script{"WholeClipAt60fps", 1.0f / 60.0f, 400, 1.0f, false, -1, 0.0f, -1},
        // one frame longer than the whole queue: the queue is refilled inside the frame
        Script{"HalfSecondFrames", 0.5f, 14, 1.0f, false, -1, 0.0f, -1},
        Script{"FastPitch", 1.0f / 60.0f, 300, 1.7f, false, -1, 0.0f, -1},
        Script{"LoopsAcrossTheSeam", 1.0f / 30.0f, 420, 1.0f, true, -1, 0.0f, -1},
        Script{"SeeksForwardAndBack", 1.0f / 60.0f, 300, 1.0f, false, 40, 4.5f, 150},
        Script{"SeeksWhilePaused", 1.0f / 60.0f, 200, 1.0f, false, 70, 1.25f, 60},
        // the read-ahead start is queued first, then the reader carries on where it stopped
        Script{"PreloadedStart", 1.0f / 60.0f, 400, 1.0f, false, -1, 0.0f, -1, true},
        Script{"PreloadedThenSeekBackToTheStart", 1.0f / 60.0f, 200, 1.0f, false, 20, 0.0f, -1, true},
        Script{"PreloadedAndLooped", 0.25f, 40, 1.3f, true, -1, 0.0f, -1, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Streaming, PlayingATrackKeepsNoneOfItsSamplesAndAnotherTrackReplacesItsReader) {
  const Clips first = SweepClips(), second = SweepClips();
  ASSERT_TRUE(first.streamed && second.streamed);
  const int before = audio::AudioStream::live();
  {
    AudioFixture f(testing_audio::Loopback());
    AudioSource& s = *f.source;
    s.clip = first.streamed;
    s.Play();
    f.Step(0.25f, 30);  // past its end
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(first.streamed->isLoaded());
    EXPECT_TRUE(first.streamed->data().empty()) << "a streamed track is never decoded whole";

    s.clip = second.streamed;
    s.Play();
    f.Step(1.0f / 60.0f, 10);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(audio::AudioStream::live(), before + 1) << "the first track's reader is gone";
  }
  EXPECT_EQ(audio::AudioStream::live(), before) << "shutting the device down closes every reader";
}

TEST(Streaming, ATrackThatRanOutLetsGoOfItsReaderAndPlaysAgainFromTheStart) {
  const Clips clips = SweepClips(5.0);
  ASSERT_TRUE(clips.streamed);
  const int before = audio::AudioStream::live();
  AudioFixture f(testing_audio::Loopback());
  double energy = 0.0;
  AudioSystem::SetRenderTap([&](const float* d, int frames, int channels) {
    for (int i = 0; i < frames * channels; ++i) energy += std::abs(d[i]);
  });
  AudioSource& s = *f.source;
  s.clip = clips.streamed;
  s.Play();
  f.Step(0.5f, 12);  // past the end
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio::AudioStream::live(), before) << "the finished track's decoder is still held";

  energy = 0.0;
  s.Play();
  f.Step(1.0f / 60.0f, 30);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.5f, 0.025f);
  EXPECT_GT(energy, 1000.0) << "the second play is heard";
  AudioSystem::SetRenderTap({});
}

TEST(Streaming, OnlyTheTrackAboutToPlayKeepsAReadAhead) {
  const Clips a = SweepClips(), b = SweepClips();
  ASSERT_TRUE(a.streamed && b.streamed);
  AudioFixture f(testing_audio::Loopback());
  const int before = audio::AudioStream::live();
  AudioSystem::Preload(a.streamed);
  AudioSystem::Preload(a.streamed);  // the same track again: one read-ahead
  AudioSystem::Preload(b.streamed);  // another track chosen instead: the first one's is freed
  auto primedB = b.streamed->TakePrimed();
  ASSERT_NE(primedB, nullptr);
  EXPECT_EQ(audio::AudioStream::live(), before + 1);
  EXPECT_EQ(a.streamed->TakePrimed(), nullptr);
  EXPECT_EQ(static_cast<double>(primedB->head.size()) / 2.0 / kRate, AudioClip::kPrimeSeconds);
  primedB.reset();
  EXPECT_EQ(audio::AudioStream::live(), before);
}

TEST(Streaming, ATrackSetAgainWhileItsVoiceHoldsItUsesTheNewReadAheadAndKeepsNoOther) {
  const Clips clips = SweepClips();
  ASSERT_TRUE(clips.streamed && clips.whole);
  const int before = audio::AudioStream::live();
  AudioFixture f(testing_audio::Loopback());
  AudioSource& s = *f.source;
  s.clip = clips.streamed;
  s.Play();
  f.Step(1.0f / 60.0f, 30);
  // What setting the same track again does: preload it while the source still holds it, rewind, play.
  AudioSystem::Preload(clips.streamed);
  s.Stop();
  s.Play();
  f.Step(1.0f / 60.0f, 30);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.5f, 0.025f);
  EXPECT_EQ(clips.streamed->TakePrimed(), nullptr) << "the new read-ahead was left unused";
  EXPECT_EQ(audio::AudioStream::live(), before + 1) << "one reader: the voice's, nothing left read ahead";
}

// Effects are decoded once: OpenAL keeps the only copy for as long as the clip exists, whichever
// voice played it last, and lets it go with the clip.
TEST(Streaming, AnEffectIsDecodedOnceKeptByTheDeviceWhileItExistsAndFreedWithIt) {
  auto effect = [](const char* name, double hz) {
    auto clip = AudioClip::Open(
        WriteSound(name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, testing_audio::Sine(hz, 0.3, kRate, 1), 1, kRate));
    EXPECT_TRUE(clip && !clip->streamed());
    return clip;
  };
  auto blip = effect("blip.wav", 700.0), blop = effect("blop.wav", 300.0);
  ASSERT_TRUE(blip && blop);
  AudioFixture f(testing_audio::Loopback());
  auto* backend = dynamic_cast<audio::OpenALBackend*>(audio::CurrentBackend());
  ASSERT_NE(backend, nullptr);
  double energy = 0.0;
  AudioSystem::SetRenderTap([&](const float* d, int frames, int channels) {
    for (int i = 0; i < frames * channels; ++i) energy += std::abs(d[i]);
  });
  auto play = [&](const std::shared_ptr<AudioClip>& clip) {
    energy = 0.0;
    f.source->PlayOneShot(clip);  // each ends before the next: the same voice plays them all
    f.Step(1.0f / 60.0f, 30);
    return energy;
  };
  EXPECT_GT(play(blip), 100.0);
  EXPECT_TRUE(blip->data().empty()) << "OpenAL holds the only copy";
  EXPECT_GT(play(blop), 100.0);
  // No voice holds the blip now; played again it must come from OpenAL's copy, not a new decode.
  std::filesystem::remove(blip->path());
  EXPECT_GT(play(blip), 100.0) << "the effect was decoded again from its file";
  EXPECT_GT(play(blop), 100.0);
  EXPECT_EQ(backend->buffersHeld(), 2u);
  blip.reset();  // the content that held it is gone
  f.Step(1.0f / 60.0f, 300);
  EXPECT_EQ(backend->buffersHeld(), 1u) << "a clip that no longer exists keeps its buffer";
  AudioSystem::SetRenderTap({});
}

TEST(Streaming, ATrackWhoseFileVanishedDoesNotPlayAndSaysSoOnce) {
  const std::string path = WriteSound("gone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, Sweep(5.0), 2, kRate);
  auto clip = AudioClip::Open(path);
  ASSERT_NE(clip, nullptr);
  std::filesystem::remove(path);
  AudioFixture f(testing_audio::Loopback());
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  f.source->clip = clip;
  for (int i = 0; i < 3; ++i) {
    f.source->Play();
    f.Step();
    EXPECT_FALSE(f.source->isPlaying());
    EXPECT_EQ(f.source->time(), 0.0f);
  }
  Log::SetSink({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(path), std::string::npos);
}

}  // namespace
}  // namespace tt
