// The real main scene on OpenAL's loopback device: what a player hears of the countdown and the hits.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "game/content/ContentLoader.h"
#include "game/core/GameStateManager.h"
#include "game/presentation/SFXManager.h"
#include "scenes/MainScene.h"

namespace tt {
namespace {

// Runs the main scene on autoplay for five simulated seconds, captures the mixed audio through a
// render tap, and judges it by loudness alone. The tap folds each audio frame into one mono
// sample, the samples become 10 ms peaks, and those peaks are checked against the beat grid.
// Set-up comes first: the content, seed, clock, input and audio device are ready before the scene
// loads. The engine state is global, so the scene and audio are shut down before the measuring
// starts.
TEST(StageSoundTest, TheCountdownSoundsThreeSeparatePongsAndTheHitsSitAboveTheMusic) {
  Log::SetEnabled(false);
  Application::assetsPath = TT_BINARY_DIR "/assets";
  Application::persistentDataPath = TT_BINARY_DIR "/integration-data";
  auto loaded = game::LoadContent(Application::assetsPath);
  ASSERT_TRUE(loaded) << (loaded.error ? loaded.error->message() : "");
  scenes::MainSceneOptions o;
  o.content = loaded.content.get();
  std::string error;
  o.track = o.content->ResolveTrack("test_steady_ball", &error);  // 96 bpm: a beat is 0.625 s
  ASSERT_NE(o.track, nullptr) << error;
  o.autoplay = true;
  Random::InitState(3);
  Time::Reset();
  Input::Reset();
  // Init returns the backend it really got, so a machine without loopback skips here instead of
  // failing.
  if (AudioSystem::Init({AudioBackendKind::Loopback, 48000, 512}) != AudioBackendKind::Loopback)
    GTEST_SKIP() << "no OpenAL loopback device";
  std::vector<float> mono;
  AudioSystem::SetRenderTap([&](const float* data, int frames, int channels) {
    for (int i = 0; i < frames; ++i) {
      float s = 0;
      // Absolute values are averaged, so channels of opposite sign cannot cancel out and read as
      // silence.
      for (int c = 0; c < channels; ++c) s += std::abs(data[i * channels + c]);
      mono.push_back(s / static_cast<float>(channels));
    }
  });
  scenes::RegisterScenes(o);
  Scene* scene = SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene);
  ASSERT_NE(scene, nullptr);
  auto* sfx = scene->FindObjectOfType<game::SFXManager>();
  ASSERT_TRUE(sfx->pongSFX && sfx->phewSFX) << "the build renders the sound effects";

  const float dt = 1.0f / 60.0f;
  // 300 fixed steps of 1/60 s make five seconds of game time, whatever the speed of the machine.
  for (int f = 0; f < 60 * 5; ++f) {
    Input::BeginFrame();
    RunEngineFrame(dt);
  }
  // The tap holds a reference to the local mono, so it is removed before teardown; nothing is
  // appended after this.
  AudioSystem::SetRenderTap({});
  SceneManager::Instance().Reset();
  AudioSystem::Shutdown();

  // Loudness in 10 ms windows.
  std::vector<float> level;
  // At 48000 Hz, 480 samples last 10 ms, so level[w] starts at w * 0.01 s. A last partial window
  // is dropped.
  for (size_t i = 0; i + 480 <= mono.size(); i += 480) {
    float peak = 0;
    for (size_t k = i; k < i + 480; ++k) peak = std::max(peak, mono[k]);
    level.push_back(peak);
  }
  // Also guards the fixed indices below, which read up to level[186] without a bounds check.
  ASSERT_GT(level.size(), 400u);
  // The countdown (three beats, 1.875 s) is the pongs alone: three bursts with silence between.
  int bursts = 0;
  bool loud = false;
  // 187 windows end at 1.87 s, just short of the first beat of music at 1.875 s.
  for (size_t w = 0; w < 187; ++w) {
    // Two thresholds keep one pong from counting twice: a burst starts above 0.05, and another can
    // start only after the level has fallen below 0.005.
    if (!loud && level[w] > 0.05f) ++bursts;
    if (level[w] > 0.05f) loud = true;
    if (level[w] < 0.005f) loud = false;
  }
  EXPECT_EQ(bursts, 3);
  // Once the music plays, each hit (the serve, then a return every beat) stands out of it.
  float musicAlone = 0, withHits = 0;
  for (size_t w = 200; w < level.size(); ++w) {
    // Seconds since the last beat. Window 260 is at 2.6 s: 2.6 - 1.875 = 0.725, less one beat of
    // 0.625 gives 0.1. Starting at window 200 keeps the value positive.
    const float beatPhase = std::fmod(static_cast<float>(w) * 0.01f - 1.875f, 0.625f);
    // The middle of the beat, after a hit has faded and before the next one, stands for the music
    // without hits.
    if (beatPhase > 0.3f && beatPhase < 0.55f) musicAlone = std::max(musicAlone, level[w]);
    if (beatPhase < 0.1f) withHits = std::max(withHits, level[w]);
  }
  EXPECT_GT(musicAlone, 0.01f) << "the music plays";
  EXPECT_GT(withHits, musicAlone) << "a hit is heard over the music";
  EXPECT_LT(withHits, 1.0f) << "and does not clip";
}

}  // namespace
}  // namespace tt
