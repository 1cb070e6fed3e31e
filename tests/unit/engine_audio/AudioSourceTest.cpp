/*
 * Runs one set of playback checks against both the simulated and the loopback back end: play,
 * pause, seek, loop, one-shots, disabling and shutdown. Each test builds an AudioFixture, which
 * starts the audio system, and moves audio time forward with f.Step in frames of 1/60 s. Positions
 * are mostly compared within 0.025 s, because loopback renders blocks of 1024 frames, about 21 ms
 * at 48 kHz.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tests/unit/engine_audio/AudioTestSupport.h"

namespace tt {
namespace {

using testing_audio::AudioFixture;
using testing_audio::SineClip;

constexpr float kFrame = 1.0f / 60.0f;

// The same semantics on every back end that runs without a sound card.
class SourceTest : public ::testing::TestWithParam<AudioBackendKind> {
 protected:
  AudioSettings Settings() const {
    return GetParam() == AudioBackendKind::Simulated ? testing_audio::Simulated() : testing_audio::Loopback();
  }
};

TEST_P(SourceTest, PlayAdvancesMonotonicallyPauseFreezesUnPauseResumesStopZeroes) {
  AudioFixture f(Settings());
  // Init may settle on another back end than the one asked for; stop here rather than test the
  // wrong one.
  ASSERT_EQ(f.kind(), GetParam());
  AudioSource& s = *f.source;
  s.clip = SineClip(440.0, 5.0);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);

  s.Play();
  EXPECT_TRUE(s.isPlaying());
  float previous = s.time();
  for (int i = 0; i < 60; ++i) {
    f.Step(kFrame);
    const float t = s.time();
    // Equal times are accepted: one step covers 800 sample frames, less than a loopback block of
    // 1024, so some steps render nothing.
    ASSERT_GE(t, previous) << "frame " << i;
    previous = t;
  }
  // One second of frames; the loopback device may have started the voice up to a block early.
  EXPECT_NEAR(previous, 1.0f, 0.025f);

  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  const float paused = s.time();
  f.Step(kFrame, 30);
  // Compared exactly, since a paused source must not drift at all.
  EXPECT_EQ(s.time(), paused);

  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  f.Step(kFrame, 30);
  EXPECT_GT(s.time(), paused);
  EXPECT_NEAR(s.time(), paused + 0.5f, 0.025f);

  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
  f.Step(kFrame, 10);
  EXPECT_EQ(s.time(), 0.0f);
}

TEST_P(SourceTest, PlayResumesAPausedSourceAndRestartsAPlayingOne) {
  AudioFixture f(Settings());
  AudioSource& s = *f.source;
  s.clip = SineClip(440.0, 5.0);
  s.Play();
  f.Step(kFrame, 60);
  s.Pause();
  const float paused = s.time();
  // On a paused source Play carries on from the paused position; only on a playing one does it go
  // back to the start.
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.time(), paused);
  f.Step(kFrame, 6);
  EXPECT_GT(s.time(), paused);

  s.Play();  // restart
  EXPECT_LT(s.time(), 0.001f);
  f.Step(kFrame, 30);
  EXPECT_NEAR(s.time(), 0.5f, 0.025f);
}

TEST_P(SourceTest, SetTimeMovesThePlayheadAndAfterAStopSetsWhereTheNextPlayStarts) {
  AudioFixture f(Settings());
  AudioSource& s = *f.source;
  s.clip = SineClip(440.0, 5.0);
  s.Play();
  f.Step(kFrame, 10);
  s.SetTime(3.0f);
  // The new position is visible at once, before the next update.
  EXPECT_FLOAT_EQ(s.time(), 3.0f);
  f.Step(kFrame, 30);
  EXPECT_NEAR(s.time(), 3.5f, 0.025f);

  s.Stop();
  // Stop has put the time at zero, so this sets the next start: 2.0 s plus 30 frames gives 2.5 s.
  s.SetTime(2.0f);
  s.Play();
  f.Step(kFrame, 30);
  EXPECT_NEAR(s.time(), 2.5f, 0.025f);

  s.SetTime(99.0f);
  EXPECT_LE(s.time(), 5.0f) << "clamped to the clip";
}

TEST_P(SourceTest, AClipThatRunsOutStopsAndRewinds) {
  AudioFixture f(Settings());
  AudioSource& s = *f.source;
  s.clip = SineClip(440.0, 0.5);
  s.Play();
  float previous = 0.0f;
  int frames = 0;
  // The limit of 120 frames, two seconds, turns a clip that never ends into a failed check instead
  // of a hang.
  while (s.isPlaying() && frames < 120) {
    f.Step(kFrame);
    ++frames;
    // Asked again after the step, because the step that ends the clip also rewinds the time to
    // zero, which would fail the comparison with previous.
    if (s.isPlaying()) {
      EXPECT_GE(s.time(), previous);
      EXPECT_LE(s.time(), 0.5f);
      previous = s.time();
    }
  }
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
  EXPECT_NEAR(frames * kFrame, 0.5f, 0.05f);
}

TEST_P(SourceTest, ALoopingClipWrapsAndKeepsPlaying) {
  AudioFixture f(Settings());
  AudioSource& s = *f.source;
  s.clip = SineClip(440.0, 0.5);
  s.loop = true;
  s.Play();
  int wraps = 0;
  float previous = 0.0f;
  // Wraps fall at 0.5 s and 1.0 s. Stopping at 1.45 s stays 0.05 s short of the third, twice the
  // usual tolerance, so a block of jitter cannot change the count.
  for (int i = 0; i < 87; ++i) {  // 1.45 s
    f.Step(kFrame);
    ASSERT_TRUE(s.isPlaying());
    ASSERT_LT(s.time(), 0.5f);
    if (s.time() < previous) ++wraps;
    previous = s.time();
  }
  EXPECT_EQ(wraps, 2);
}

TEST_P(SourceTest, AssigningAnotherClipStopsThePlayingOne) {
  AudioFixture f(Settings());
  AudioSource& s = *f.source;
  s.clip = SineClip(440.0, 5.0);
  s.Play();
  f.Step(kFrame, 10);
  s.clip = SineClip(220.0, 5.0);
  // One update passes before the check, which gives the system the chance to notice the swapped
  // clip.
  f.Step(kFrame);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
  s.Play();
  f.Step(kFrame, 6);
  EXPECT_NEAR(s.time(), 0.1f, 0.025f);
}

TEST_P(SourceTest, AnInactiveSourceDoesNotPlayAndDisablingStopsIt) {
  AudioFixture f(Settings());
  AudioSource& s = *f.source;
  s.clip = SineClip(440.0, 5.0);
  std::vector<std::string> warnings;
  // Takes messages of every level, so the single entry expected below also proves that the first
  // Play and the disabling log nothing.
  Log::SetSink([&](LogLevel, std::string_view m) { warnings.emplace_back(m); });
  s.Play();
  f.Step(kFrame, 3);
  s.SetEnabled(false);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
  // Play on a disabled source is refused with a warning that names its object, "Speaker" in the
  // fixture.
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  Log::SetSink({});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Speaker"), std::string::npos);

  s.playOnAwake = true;
  s.SetEnabled(true);
  EXPECT_TRUE(s.isPlaying()) << "playOnAwake plays when the source becomes active";
}

TEST_P(SourceTest, PlayWithoutAClipWarnsAndDoesNothing) {
  AudioFixture f(Settings());
  std::vector<std::string> warnings;
  Log::SetSink([&](LogLevel, std::string_view m) { warnings.emplace_back(m); });
  f.source->Play();
  Log::SetSink({});
  EXPECT_FALSE(f.source->isPlaying());
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_P(SourceTest, OneShotsLeaveTheClipAndTimeAloneAndStopWithTheSource) {
  AudioFixture f(Settings());
  AudioSource& s = *f.source;
  s.clip = SineClip(440.0, 5.0);
  s.Play();
  f.Step(kFrame, 6);
  const float before = s.time();
  auto shot = SineClip(880.0, 0.2);
  // Each shot lasts 0.2 s and only one frame passes before the count, so none has run out: six
  // requests leave four active because the voices are reused.
  for (int i = 0; i < 6; ++i) s.PlayOneShot(shot, 0.5f);  // more than there are voices: oldest reused
  f.Step(kFrame);
  EXPECT_GT(s.time(), before);
  EXPECT_NE(s.clip, shot);
  int active = 0;
  for (const auto& o : s.impl()->oneShots) active += o.active;
  EXPECT_EQ(active, 4);
  // Stop ends the one-shots along with the main clip.
  s.Stop();
  for (const auto& o : s.impl()->oneShots) EXPECT_FALSE(o.active);
}

TEST_P(SourceTest, ShutdownStopsSourcesAndANewBackEndPlaysThemAgain) {
  AudioFixture f(Settings());
  AudioSource& s = *f.source;
  s.clip = SineClip(440.0, 5.0);
  s.Play();
  f.Step(kFrame, 6);
  // The source outlives the back end here: it must read as stopped now and work with the next one.
  // The fixture's destructor shuts down the second back end.
  AudioSystem::Shutdown();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
  AudioSystem::Init(Settings());
  s.Play();
  f.Step(kFrame, 30);
  EXPECT_NEAR(s.time(), 0.5f, 0.025f);
}

INSTANTIATE_TEST_SUITE_P(Backends, SourceTest,
                         ::testing::Values(AudioBackendKind::Simulated, AudioBackendKind::Loopback),
                         [](const auto& p) {
                           return p.param == AudioBackendKind::Simulated ? std::string("Simulated")
                                                                         : std::string("Loopback");
                         });

}  // namespace
}  // namespace tt
