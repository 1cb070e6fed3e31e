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
#include "engine/audio/AudioSourceImpl.h"
#include "engine/audio/AudioSystem.h"
#include "engine/host/Host.h"
#include "game/core/AudioManager.h"
#include "game/core/Conductor.h"
#include "game/core/GameStateManager.h"
#include "game/persistence/SaveData.h"
#include "game/phone/shell/MobileState.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/platform/NintendoInput.h"
#include "game/presentation/SFXManager.h"
#include "game/story/VoiceSupport.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "scenes/MainScenePhone.h"
#include "scenes/StoryClips.h"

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

// A pause into the phone and Continue: the new countdown's steps and the returns after it keep the
// music's beat, which resumes on the countdown's fourth step. The phone's own sounds play there
// too, so each pong's start is read from the effects' player: where on the audio clock its clip
// begins.
TEST(BeatSoundsAfterAPause, TheResumedRunsPongsStayOnTheMusicsBeats) {
  AudioSettings audio;
  audio.kind = AudioBackendKind::Loopback;
  audio.sampleRate = kRate;
  audio.blockFrames = 256;
  audio.loopbackLatency = 0.03;
  testing_scene::MainSceneHarness main;
  ASSERT_TRUE(main.Start({.autoplay = true, .scratchData = "tt-beat-pause", .audio = audio})) << main.error();
  Scene* scene = main.scene();
  auto* audioManager = scene->FindObjectOfType<game::AudioManager>();
  auto* conductor = scene->FindObjectOfType<game::Conductor>();
  auto* state = scene->FindObjectOfType<game::GameStateManager>();
  AudioSource* effects = scene->FindObjectOfType<game::SFXManager>()->audioSource;
  ASSERT_NE(effects, nullptr);
  auto frame = [&](KeyCode key = KeyCode::None) {
    Input::BeginFrame();
    Input::FeedKey(KeyCode::Escape, key == KeyCode::Escape);
    game::NintendoInput::Poll();
    RunEngineFrame(1.0f / 60.0f);
  };
  for (int f = 0; f < 60 * 6; ++f) frame();  // into the run
  ASSERT_FALSE(state->GetPauseOrCounting());
  frame(KeyCode::Escape);
  ASSERT_TRUE(state->gameIsPaused);
  const scenes::PhoneParts* phone = scenes::LastPhone();
  for (int i = 0; i < 400 && !phone->mobileState->mobileIsActive; ++i) frame();
  phone->switchTabs->SwitchToTab(game::EnumMobileTabs::MusicPlayer);
  for (int i = 0; i < 30; ++i) frame();
  // Where the paused music will go on from: what its player had mixed when it paused.
  const double pausedAt = audioManager->audioSource->impl()->voice->Poll().offset;
  phone->tabRoots[1]->transform().Find("Continue Button")->gameObject()->GetComponent<ui::Button>()->Press();
  std::vector<double> starts;  // where each pong's clip begins on the audio clock
  float last = effects->time();
  double grid = -1.0;
  for (int f = 0; f < 60 * 6; ++f) {
    frame();
    const float now = effects->time();
    if (effects->isPlaying() && now < last - 0.01f) starts.push_back(effects->DspTimeOf(0.0));
    last = now;
    // The music's beat grid on the audio clock, once it plays again.
    if (grid < 0.0 && !state->GetPauseOrCounting()) grid = audioManager->audioSource->DspTimeOf(0.0);
  }
  ASSERT_GT(grid, 0.0) << "the run resumed";
  const double crotchet = conductor->Crotchet();
  ASSERT_GE(starts.size(), 3u + 5u) << "the countdown's three steps and the returns after it";
  // The countdown's steps a beat apart, and the music going on from where it stood a beat after the
  // last of them (where it stood need not be on a beat: the steps keep their own).
  const double sample = 1.0 / kRate;
  EXPECT_NEAR(starts[1] - starts[0], crotchet, sample);
  EXPECT_NEAR(starts[2] - starts[1], crotchet, sample);
  EXPECT_NEAR(audioManager->audioSource->DspTimeOf(pausedAt), starts[2] + crotchet, sample);
  for (size_t i = 3; i < starts.size(); ++i) {
    const double beats = (starts[i] - grid) / crotchet;
    EXPECT_NEAR((beats - std::round(beats)) * crotchet, 0.0, sample) << "the pong near beat " << std::round(beats);
  }
}

// A pause or a restart in the moment between a beat's sound being cued and that beat: the sound
// belonged to a beat that no longer comes, so it must not be heard. The pong is caught while it
// waits for its mixing time, the key comes in the next frame, and the output is searched for an
// onset at the sample the pong was cued for.
struct Interruption {
  const char* name;
  KeyCode key;
  bool inCountdown;  // the countdown's step rather than the boy's return
};

class CuedSoundsAfterAnInterruption : public ::testing::TestWithParam<Interruption> {};

TEST_P(CuedSoundsAfterAnInterruption, TheSoundCuedForTheBeatIsNotHeard) {
  const Interruption& c = GetParam();
  std::vector<float> left;
  left.reserve(static_cast<size_t>(kRate) * 12);
  AudioSettings audio;
  audio.kind = AudioBackendKind::Loopback;
  audio.sampleRate = kRate;
  audio.blockFrames = 256;
  audio.loopbackLatency = 0.03;
  game::SaveData record;
  record.musicVolume = 0.0f;  // the pongs and the spoken hints alone
  record.voiceVolume = 1.0f;
  scenes::StoryClips clips;  // the game's own spoken hints
  std::string error;
  ASSERT_TRUE(scenes::LoadStoryClips(TT_BINARY_DIR "/assets", &clips, &error)) << error;
  testing_scene::MainSceneHarness main;
  ASSERT_TRUE(main.Start({.autoplay = true,
                          .storyClips = &clips,
                          .scratchData = "tt-cued-interrupted",
                          .saveRecord = record,
                          .audio = audio}))
      << main.error();
  AudioSystem::SetRenderTap([&](const float* data, int frames, int channels) {
    for (int i = 0; i < frames; ++i) left.push_back(data[static_cast<size_t>(i * channels)]);
  });
  Scene* scene = main.scene();
  auto* state = scene->FindObjectOfType<game::GameStateManager>();
  AudioSource* effects = scene->FindObjectOfType<game::SFXManager>()->audioSource;
  ASSERT_NE(effects, nullptr);
  auto* hints = scene->FindObjectOfType<game::VoiceSupport>();
  AudioSource* voice = hints ? hints->audioSource : nullptr;
  auto frame = [&](KeyCode key = KeyCode::None) {
    Input::BeginFrame();
    Input::FeedKey(KeyCode::Escape, key == KeyCode::Escape);
    Input::FeedKey(KeyCode::R, key == KeyCode::R);
    game::NintendoInput::Poll();
    RunEngineFrame(1.0f / 60.0f);
  };
  // Into the run for the boy's returns (the first beats after the serve are the girl's and his).
  if (!c.inCountdown) {
    for (int f = 0; f < 60 * 5; ++f) frame();
  }
  double cuedAt = -1.0;
  for (int f = 0; f < 60 * 3 && cuedAt < 0.0; ++f) {
    frame();
    // The boy's return is the one cued with its hint.
    const bool cued = effects->isScheduled() && (c.inCountdown || (voice && voice->isScheduled()));
    if (cued && state->countingDown == c.inCountdown) cuedAt = effects->DspTimeOf(0.0);
  }
  if (!c.inCountdown) {
    EXPECT_NEAR(voice->DspTimeOf(0.0), cuedAt, 1.0 / kRate) << "the hint is cued for the same beat";
  }
  ASSERT_GT(cuedAt, 0.0) << "a pong was cued ahead of its beat";
  ASSERT_GT(cuedAt, AudioSystem::dspTime()) << "the key comes before the pong is mixed";
  const size_t pressedAt = left.size();
  frame(c.key);
  for (int f = 0; f < 60 * 3; ++f) frame();
  AudioSystem::SetRenderTap({});

  // Where in each clip cued for the beat (the pong, and the hint with the boy's return) its first
  // audible sample lies.
  auto head = [](const std::shared_ptr<AudioClip>& clip) {
    long h = 0;
    if (!clip || !clip->EnsureLoaded()) return h;
    while (h < static_cast<long>(clip->data().size()) && clip->data()[static_cast<size_t>(h)] == 0) ++h;
    return h / clip->channels();
  };
  std::vector<long> heads = {head(scene->FindObjectOfType<game::SFXManager>()->pongSFX)};
  if (voice && voice->clip) heads.push_back(head(voice->clip));
  std::vector<long> onsets;  // after the key, in output frames
  long quiet = kRate;
  for (size_t i = 0; i < left.size(); ++i) {
    if (left[i] != 0.0f && quiet > kRate / 50 && i >= pressedAt) onsets.push_back(static_cast<long>(i));
    quiet = left[i] == 0.0f ? quiet + 1 : 0;
  }
  const long cued = std::lround(cuedAt * kRate);
  for (long onset : onsets) {
    for (long h : heads) EXPECT_GT(std::labs(onset - h - cued), 2) << "a sound cued for the beat was heard after " << c.name;
  }
  // A restart counts down again, with its own pongs.
  if (c.key == KeyCode::R) {
    EXPECT_GE(onsets.size(), 3u) << "the new countdown's steps";
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, CuedSoundsAfterAnInterruption,
                         ::testing::Values(Interruption{"PauseBeforeTheBoysReturn", KeyCode::Escape, false},
                                           Interruption{"RestartBeforeTheBoysReturn", KeyCode::R, false},
                                           Interruption{"PauseBeforeACountdownStep", KeyCode::Escape, true},
                                           Interruption{"RestartBeforeACountdownStep", KeyCode::R, true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tt
