// Every sound of the real main scene under the settings' sliders: a save whose music, effects and
// voice sliders stand at 0 plays nothing, and one at 0.8 is heard, on the home screen (the phone's
// own music), for a previewed row of the music player, during a run and in the phone that pauses it
// (the lo-fi copy of the run's track). Heard twice: on OpenAL's
// loopback device (always), and on a real output device, PulseAudio's null sink recorded from its
// monitor (scripts/with-null-sink.sh; these skip without it, and CI requires it).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "SceneHarness.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "game/persistence/SaveCommands.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/TrackRowPool.h"
#include "game/phone/shell/SwitchTabs.h"
#include "tests/support/NullSinkRecording.h"

namespace tt {
namespace {

enum class Heard { HomeScreen, Preview, Run, Paused };

struct Listening {
  Heard what;
  const char* name;
};
void PrintTo(const Listening& l, std::ostream* os) { *os << l.name; }

// What came out over the stretch a case listens to, as the left channel's level.
struct Level {
  double peak = 0.0, rms = 0.0;
  size_t frames = 0;
  double RmsDb() const { return rms > 0.0 ? 20.0 * std::log10(rms) : -999.0; }
};

Level Measure(const std::vector<float>& left, size_t first, size_t last) {
  Level l;
  last = std::min(last, left.size());
  double sumSq = 0.0;
  for (size_t i = first; i < last; ++i) {
    l.peak = std::max(l.peak, static_cast<double>(std::abs(left[i])));
    sumSq += static_cast<double>(left[i]) * left[i];
  }
  l.frames = last > first ? last - first : 0;
  if (l.frames) l.rms = std::sqrt(sumSq / static_cast<double>(l.frames));
  return l;
}

// The output that a case reads: the loopback device's rendered samples, or the sink's recording.
class Output {
 public:
  virtual ~Output() = default;
  virtual AudioBackendKind kind() const = 0;
  virtual bool Begin() = 0;  // after the sound started
  virtual size_t Mark() const = 0;
  virtual void Pace() = 0;  // between two frames
  virtual std::vector<float> Left() = 0;
  virtual size_t Latency() const = 0;  // frames from what is rendered to what is heard
};

class LoopbackOutput : public Output {
 public:
  AudioBackendKind kind() const override { return AudioBackendKind::Loopback; }
  bool Begin() override {
    AudioSystem::SetRenderTap([this](const float* data, int frames, int channels) {
      for (int i = 0; i < frames; ++i) left_.push_back(data[i * channels]);
    });
    return true;
  }
  size_t Mark() const override { return left_.size(); }
  void Pace() override {}
  std::vector<float> Left() override {
    AudioSystem::SetRenderTap({});
    return left_;
  }
  size_t Latency() const override { return 0; }

 private:
  std::vector<float> left_;
};

class SinkOutput : public Output {
 public:
  AudioBackendKind kind() const override { return AudioBackendKind::Device; }
  bool Begin() override {
    if (!recording_.started() || !recording_.WaitForData()) return false;
    next_ = testing_sink::Clock::now();
    return true;
  }
  size_t Mark() const override { return recording_.frames(); }
  // The device plays in real time: the frames must too.
  void Pace() override {
    next_ += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next_);
  }
  std::vector<float> Left() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the device's buffer drains
    recording_.Stop();
    return recording_.Left();
  }
  // The script's device buffer holds about 130 ms; a stretch is read a little later than it was made.
  size_t Latency() const override { return testing_sink::kSinkRate / 4; }

 private:
  testing_sink::MonitorRecording recording_;
  testing_sink::Clock::time_point next_{};
};

constexpr float kDt = 1.0f / 60.0f;

// The main scene from a save file whose three sliders stand at `slider`, played as the case's player
// does, with the level of what `out` heard while the case's sound played.
Level Play(Heard what, float slider, Output& out) {
  testing_scene::MainSceneHarness main;
  const bool run = what == Heard::Run || what == Heard::Paused;
  testing_scene::MainSceneSetup setup;
  setup.track = run ? "test_steady_ball" : nullptr;
  setup.autoplay = run;
  setup.launchOnStart = run;
  setup.platform = game::EnumPlatform::Mobile;
  setup.seed = 3;
  setup.scratchData = "tt-sliders";
  setup.loadScene = false;
  Level none;
  EXPECT_TRUE(main.Start(setup)) << main.error();
  game::SaveData record;
  record.musicVolume = slider;
  record.sfxVolume = slider;
  record.voiceVolume = slider;
  EXPECT_TRUE(game::SerializationManager::Save(std::string(game::kSaveFileName), record));
  Time::Reset();
  if (AudioSystem::Init({out.kind(), 48000, 1024}) != out.kind()) {
    ADD_FAILURE() << "the audio device did not open";
    return none;
  }
  if (!out.Begin()) {
    ADD_FAILURE() << "nothing is recorded from the sink's monitor";
    return none;
  }
  Scene* scene = SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene);
  if (!scene) {
    ADD_FAILURE() << "the main scene did not load";
    return none;
  }
  auto frames = [&](int n, KeyCode key = KeyCode::None) {
    for (int i = 0; i < n; ++i) {
      out.Pace();
      Input::BeginFrame();
      Input::FeedKey(KeyCode::Escape, key == KeyCode::Escape && i == 0);
      RunEngineFrame(kDt);
    }
  };
  size_t from = out.Mark();
  if (what == Heard::Preview) {
    frames(120);  // the phone has opened on its own music
    scene->FindObjectOfType<game::SwitchTabs>()->SwitchToTab(game::EnumMobileTabs::MusicPlayer);
    frames(2);
    auto* songs = scene->FindObjectOfType<game::SongsTabManager>();
    auto* pool = scene->FindObjectOfType<game::TrackRowPool>();
    GameObject* row = pool->ShowPosition(songs->TracklistLength() - 1);
    if (!row || !row->GetComponent<ui::Button>()) {
      ADD_FAILURE() << "no row to tap";
      return none;
    }
    row->GetComponent<ui::Button>()->Press();
    from = out.Mark();
  }
  if (what == Heard::Paused) {
    // Into the phone in the middle of the run: it plays the run's track in its lo-fi sound.
    frames(240);
    frames(30, KeyCode::Escape);
    from = out.Mark();
  }
  // The home screen and the preview play from the first frame; a run counts in for three beats, its
  // pongs effects, before its music and returns.
  frames(what == Heard::Run ? 300 : 180);
  const size_t to = out.Mark();
  std::vector<float> left = out.Left();
  main.Stop();
  return Measure(left, from + out.Latency(), to + out.Latency());
}

void ExpectUnderTheSliders(Heard what, const char* name, Output& silentOut, Output& heardOut) {
  const Level silent = Play(what, 0.0f, silentOut);
  const Level heard = Play(what, 0.8f, heardOut);
  std::printf("%s: sliders at 0 peak %.6f, at 0.8 %.1f dBFS rms over %zu frames\n", name, silent.peak,
              heard.RmsDb(), heard.frames);
  ASSERT_GT(silent.frames, 24000u) << "half a second at least was heard";
  EXPECT_LT(silent.peak, 0.001) << name << " is heard with every slider at 0 (" << silent.RmsDb() << " dBFS)";
  EXPECT_GT(heard.RmsDb(), -50.0) << name << " is not heard with the sliders at 0.8";
}

const auto kListenings = ::testing::Values(Listening{Heard::HomeScreen, "home_screen"},
                                          Listening{Heard::Preview, "preview"}, Listening{Heard::Run, "run"},
                                          Listening{Heard::Paused, "paused_run"});
std::string ListeningName(const ::testing::TestParamInfo<Listening>& info) { return info.param.name; }

class SoundUnderSliders : public ::testing::TestWithParam<Listening> {};

TEST_P(SoundUnderSliders, SilentAtZeroAndHeardAtEightTenthsOnTheLoopbackDevice) {
  LoopbackOutput silent, heard;
  ExpectUnderTheSliders(GetParam().what, GetParam().name, silent, heard);
}

INSTANTIATE_TEST_SUITE_P(Game, SoundUnderSliders, kListenings, ListeningName);

class NullSinkSliders : public ::testing::TestWithParam<Listening> {};

TEST_P(NullSinkSliders, SilentAtZeroAndHeardAtEightTenthsOnTheRealDevice) {
  REQUIRE_NULL_SINK();
  SinkOutput silent, heard;
  ExpectUnderTheSliders(GetParam().what, GetParam().name, silent, heard);
}

INSTANTIATE_TEST_SUITE_P(Game, NullSinkSliders, kListenings, ListeningName);

}  // namespace
}  // namespace tt
