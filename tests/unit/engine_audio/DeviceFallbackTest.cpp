#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/OpenALBackend.h"
#include "tests/unit/engine_audio/AudioTestSupport.h"

namespace tt {
namespace {

// A device name no system has makes the open fail on any machine, sound card or not.
TEST(DeviceFallback, NoOutputDeviceFallsBackToSilentLoopbackSaysSoOnceAndKeepsTheClock) {
  AudioSettings settings;
  settings.kind = AudioBackendKind::Device;
  settings.deviceName = "tempo-table-no-such-device";
  ::testing::internal::CaptureStderr();
  const AudioBackendKind kind = AudioSystem::Init(settings);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(kind, AudioBackendKind::Loopback);
  EXPECT_EQ(AudioSystem::kind(), AudioBackendKind::Loopback);
  EXPECT_EQ(AudioSystem::settings().kind, AudioBackendKind::Loopback);
  // One newline means one line in total, so extra output from the audio libraries would fail this
  // too.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("silence"), std::string::npos) << said;

  Scene scene("fallback", 97);
  auto* source = scene.CreateGameObject("Music")->AddComponent<AudioSource>();
  scene.Activate();
  source->clip = testing_audio::SineClip(440.0, 5.0);
  source->Play();
  for (int i = 0; i < 60; ++i) AudioSystem::Update(1.0f / 60.0f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 1.0f, 0.025f);
  // The clock adds up the frame times exactly, so its tolerance is far tighter than that of the
  // position, which moves with the rendered blocks.
  EXPECT_NEAR(AudioSystem::clock(), 1.0, 1e-4);
  AudioSystem::Shutdown();
  EXPECT_FALSE(AudioSystem::initialized());
}

TEST(DeviceFallback, TheDefaultDeviceEitherOpensOrFallsBackWithoutChatter) {
  AudioSettings settings;  // Device, default output
  ::testing::internal::CaptureStderr();
  const AudioBackendKind kind = AudioSystem::Init(settings);
  const std::string said = ::testing::internal::GetCapturedStderr();
  if (kind == AudioBackendKind::Device) {
    EXPECT_TRUE(said.empty()) << said;
  } else {
    EXPECT_EQ(kind, AudioBackendKind::Loopback);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;  // not the sound system's own lines
  }
  AudioSystem::Shutdown();
}

TEST(AudioSystemSettings, OutOfRangeSettingsAreBroughtIntoRange) {
  AudioSettings settings = testing_audio::Simulated(-5, 5);
  AudioSystem::Init(settings);
  // The simulated back end accepts a block size of zero, so -5 only rises to 0; loopback, below,
  // turns 0 into 1024.
  EXPECT_EQ(AudioSystem::settings().blockFrames, 0);
  EXPECT_EQ(AudioSystem::settings().sampleRate, 8000);
  // Init is called again without a Shutdown between, and the new settings must take over.
  AudioSystem::Init(testing_audio::Loopback(0));
  EXPECT_EQ(AudioSystem::settings().blockFrames, 1024) << "the mixer needs a block size";
  AudioSystem::Shutdown();
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// The short buffer is asked for only where its mixer can run at a real-time priority; at an
// ordinary priority it ran dry under load, so the longer one is asked for there instead.
TEST(DevicePeriods, TheShortBufferOnlyWhereRealTimeThreadsAreAllowed) {
  struct Case {
    const char* name;
    int frames, periods;
    bool realTime;
    audio::PeriodWish asked;
  };
  const Case cases[] = {
      {"real time allowed", 256, 5, true, {256, 5}},
      {"ordinary priority only", 256, 5, false, {512, 4}},
      {"a buffer already longer than the fallback", 1024, 4, false, {1024, 4}},
      {"OpenAL's own choice", 0, 0, false, {0, 0}},
      {"OpenAL's own choice, real time", 0, 0, true, {0, 0}},
  };
  for (const Case& c : cases) {
    AudioSettings settings;
    settings.periodFrames = c.frames;
    settings.periods = c.periods;
    EXPECT_EQ(audio::PeriodsToAsk(settings, c.realTime), c.asked) << c.name;
  }
}

}  // namespace
}  // namespace tt
