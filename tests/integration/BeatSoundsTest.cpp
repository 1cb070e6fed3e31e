// The sounds the game makes on a beat by itself, heard on the music's beat: the real main scene on
// OpenAL's loopback device, which mixes exactly like a sound card and here reports the latency of
// one, so the game must ask for each sound ahead. The music is silenced by its mixer level (its
// clock runs on), and each pong is found in the rendered output at the sample it begins on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SceneHarness.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/host/Host.h"
#include "game/core/AudioManager.h"
#include "game/core/Conductor.h"
#include "game/core/GameStateManager.h"
#include "game/persistence/SaveData.h"
#include "game/presentation/SFXManager.h"

namespace tt {
namespace {

constexpr int kRate = 48000;

struct Timing {
  const char* name;
  double latency;  // the output's, seconds
  float dt;        // the frame step
};

class BeatSoundsTest : public ::testing::TestWithParam<Timing> {};

TEST_P(BeatSoundsTest, EveryPongOfTheCountdownAndOfTheRunBeginsOnItsBeatsSample) {
  const Timing& t = GetParam();
  std::vector<float> left;
  left.reserve(static_cast<size_t>(kRate) * 16);
  AudioSettings audio;
  audio.kind = AudioBackendKind::Loopback;
  audio.sampleRate = kRate;
  audio.blockFrames = 256;
  audio.loopbackLatency = t.latency;
  game::SaveData record;
  record.musicVolume = 0.0f;  // silent, so the output holds the pongs alone
  record.voiceVolume = 0.0f;
  testing_scene::MainSceneHarness main;
  ASSERT_TRUE(main.Start({.autoplay = true, .scratchData = "tt-beat-sounds", .saveRecord = record, .audio = audio}))
      << main.error();
  ASSERT_EQ(AudioSystem::kind(), AudioBackendKind::Loopback);
  AudioSystem::SetRenderTap([&](const float* data, int frames, int channels) {
    for (int i = 0; i < frames; ++i) left.push_back(data[static_cast<size_t>(i * channels)]);
  });
  Scene* scene = main.scene();
  auto* audioManager = scene->FindObjectOfType<game::AudioManager>();
  auto* conductor = scene->FindObjectOfType<game::Conductor>();
  auto* state = scene->FindObjectOfType<game::GameStateManager>();
  auto* sfx = scene->FindObjectOfType<game::SFXManager>();
  ASSERT_TRUE(audioManager && conductor && state && sfx && sfx->pongSFX);
  // Where in the pong its first audible sample lies.
  ASSERT_TRUE(sfx->pongSFX->EnsureLoaded());
  long pongHead = 0;
  while (pongHead < static_cast<long>(sfx->pongSFX->data().size()) && sfx->pongSFX->data()[static_cast<size_t>(pongHead)] == 0)
    ++pongHead;
  pongHead /= sfx->pongSFX->channels();

  double musicStart = -1.0;
  for (int f = 0; f < static_cast<int>(12.0 / t.dt); ++f) {
    RunEngineFrame(t.dt);
    if (musicStart < 0.0 && !state->countingDown) musicStart = audioManager->audioSource->DspTimeOf(0.0);
  }
  AudioSystem::SetRenderTap({});
  ASSERT_GT(musicStart, 0.0) << "the countdown ended";

  // Every onset after silence, as a frame of the output.
  std::vector<long> onsets;
  long quiet = kRate;
  for (size_t i = 0; i < left.size(); ++i) {
    if (left[i] != 0.0f && quiet > kRate / 20) onsets.push_back(static_cast<long>(i) - pongHead);
    quiet = left[i] == 0.0f ? quiet + 1 : 0;
  }
  const double crotchet = conductor->Crotchet();
  int matched = 0;
  for (long onset : onsets) {
    const double beats = (static_cast<double>(onset) / kRate - musicStart) / crotchet;
    const double nearest = std::round(beats);
    EXPECT_NEAR((beats - nearest) * crotchet * 1000.0, 0.0, 1000.0 / kRate + 1e-6)
        << "the pong near beat " << nearest << " is off it";
    ++matched;
  }
  // Three countdown steps, the serve and one pong a beat after it up to the end of the recording.
  const double recordedBeats = (static_cast<double>(left.size()) / kRate - musicStart) / crotchet;
  EXPECT_GE(matched, 3 + static_cast<int>(recordedBeats) - 1);
}

INSTANTIATE_TEST_SUITE_P(Outputs, BeatSoundsTest,
                         ::testing::Values(Timing{"ThirtyMsAt60Hz", 0.030, 1.0f / 60.0f},
                                           Timing{"TenMsAt144Hz", 0.010, 1.0f / 144.0f},
                                           Timing{"FortyMsAt30Hz", 0.040, 1.0f / 30.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tt
