#pragma once
// The real scenes built in-process as the game builds them, on the headless host's parts, for the
// tests that play or draw them: the shipped content from the build tree, a data folder, a seeded
// random state, a fresh clock and input, and the simulated sound device. A test says what it varies
// and gets the scene; the harness takes it all down again when it stops or goes away.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/SystemLocale.h"
#include "engine/core/GameObject.h"
#include "engine/host/Host.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/TextEngine.h"
#include "game/content/ContentLoader.h"
#include "game/import/PlayerSongs.h"
#include "game/persistence/SaveCommands.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"
#include "game/platform/PlatformSettings.h"
#include "scenes/MainScene.h"

namespace tt::testing_scene {

namespace fs = std::filesystem;

// A data folder of the test's own below the temporary folder, empty at the start, for a test whose
// run writes a save or settings it then reads (or that must not find another run's). The game's data
// path points at it while it lives; afterwards the folder is gone and the path is what it was.
class ScratchData {
 public:
  explicit ScratchData(const std::string& name)
      : path_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))),
        before_(Application::persistentDataPath) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    Application::persistentDataPath = path_.string();
  }
  ~ScratchData() {
    Application::persistentDataPath = before_;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchData(const ScratchData&) = delete;
  ScratchData& operator=(const ScratchData&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  std::string before_;
};

// A fresh save record with `openedStages` stages open.
// A finger down and up again on the middle of a shown element, one engine frame each; false when
// the element is not on the screen.
inline bool TapMiddleOf(GameObject* go) {
  Vector2 corners[4];
  const auto* rect = go ? go->GetComponent<ui::RectTransform>() : nullptr;
  if (!rect || !rect->GetScreenCorners(corners)) return false;
  const Vector2 middle = (corners[0] + corners[2]) * 0.5f;
  for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
    Input::BeginFrame();
    Input::FeedTouch({0, middle, phase});
    RunEngineFrame(1.0f / 60.0f);
  }
  return true;
}

inline game::SaveData SaveWithStagesOpen(int openedStages) {
  game::SaveData record;
  record.openedStages = openedStages;
  return record;
}

// Writes a save file whose language the player chose, so a start takes it and not the system's.
inline bool WriteSaveWithLanguage(int language) {
  game::SaveData record;
  record.language = language;
  record.LanguageWasChanged(true);
  return game::SerializationManager::Save(std::string(game::kSaveFileName), record);
}

// What a test chooses about the main scene it plays; the rest is as the game starts it.
struct MainSceneSetup {
  // The track the run plays, by its id as the command line names it; null chooses none, and the
  // game waits in the phone.
  const char* track = "test_steady_ball";
  const char* mode = nullptr;   // by name; null: the content's own choice
  const char* level = nullptr;  // by name; null: the content's own choice
  bool autoplay = false;
  bool launchOnStart = true;
  const scenes::StoryClips* storyClips = nullptr;
  // The platform the scene is built for, put back to the phone at Stop; unset leaves the one that
  // was asked for before.
  std::optional<game::EnumPlatform> platform;
  uint64_t seed = 5;
  // Empty: the build tree's shared integration-data folder; otherwise a ScratchData of this name.
  std::string scratchData;
  // Made current before the content loads (with no save file the scene keeps it); Stop makes a
  // fresh record current again. Unset leaves the current record as it is.
  std::optional<game::SaveData> saveRecord;
  // Nonzero: the window's size while the scene is built and played, put back at Stop.
  int screenWidth = 0, screenHeight = 0;
  // A song file of the player's own: imported into the data folder's library as the game imports
  // it, and played instead of `track`.
  std::string songFile;
  // False: the scenes are only registered, for a headless host run that resets the clock, starts
  // the sound and loads the scene itself.
  bool loadScene = true;
  // True: a first start (no save file) takes its language from the machine's locale; otherwise it
  // is English, so no test reads the texts of whatever locale the machine has.
  bool systemLocale = false;
  // The audio back end the scene plays on; unset: the simulated one, blocks of 1024 at 48 kHz.
  std::optional<AudioSettings> audio;
};

// The shipped content and the main scene built from it, as the game does at start.
class MainSceneHarness {
 public:
  MainSceneHarness() = default;
  ~MainSceneHarness() { Stop(); }
  MainSceneHarness(const MainSceneHarness&) = delete;
  MainSceneHarness& operator=(const MainSceneHarness&) = delete;

  // False with error() saying what was missing: the content, a track, mode or level it names, or the
  // scene. A harness that is running is stopped first.
  bool Start(const MainSceneSetup& setup) {
    Stop();
    running_ = true;
    platformSet_ = setup.platform.has_value();
    saveRecordSet_ = setup.saveRecord.has_value();
    screenSet_ = setup.screenWidth > 0;
    error_.clear();
    Log::SetEnabled(false);
    Application::assetsPath = TT_BINARY_DIR "/assets";
    if (setup.scratchData.empty())
      Application::persistentDataPath = TT_BINARY_DIR "/integration-data";
    else
      scratch_ = std::make_unique<ScratchData>(setup.scratchData);
    if (setup.saveRecord) game::SaveData::current(&*setup.saveRecord);
    auto loaded = game::LoadContent(Application::assetsPath);
    if (!loaded) {
      error_ = loaded.error ? loaded.error->message() : "content did not load";
      return false;
    }
    content_ = std::move(loaded.content);
    scenes::MainSceneOptions o;
    o.content = content_.get();
    if (!setup.songFile.empty()) {
      game::SongLibrary library;
      library.Load();
      const game::ImportOutcome imported = game::ImportSong(library, setup.songFile);
      if (!imported.song) {
        error_ = setup.songFile + ": " + imported.refusal;
        return false;
      }
      if (!(o.track = game::TrackForSong(*content_, *imported.song, &error_))) return false;
    } else if (setup.track) {
      o.track = content_->ResolveTrack(setup.track, &error_);
    }
    if (setup.mode) o.mode = content_->ResolveMode(setup.mode, &error_);
    if (setup.level) o.level = content_->ResolveLevel(setup.level, &error_);
    if ((setup.track && setup.songFile.empty() && !o.track) || (setup.mode && !o.mode) ||
        (setup.level && !o.level))
      return false;
    o.autoplay = setup.autoplay;
    o.launchOnStart = setup.launchOnStart;
    o.storyClips = setup.storyClips;
    if (setup.platform) game::PlatformSettings::requestedPlatform = *setup.platform;
    if (!setup.systemLocale) SystemLocale::preferredOverride = std::vector<std::string>{"en_US"};
    Random::InitState(setup.seed);
    if (setup.loadScene) Time::Reset();
    Input::Reset();
    if (screenSet_) {
      screenBefore_[0] = Screen::width;
      screenBefore_[1] = Screen::height;
      Screen::width = setup.screenWidth;
      Screen::height = setup.screenHeight;
    }
    if (setup.loadScene) {
      AudioSettings audio;
      audio.kind = AudioBackendKind::Simulated;
      AudioSystem::Init(setup.audio ? *setup.audio : audio);
    }
    scenes::RegisterScenes(o);
    if (!setup.loadScene) return true;
    scene_ = SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene);
    if (!scene_) error_ = "the main scene did not load";
    return scene_ != nullptr;
  }

  // Takes down what Start set up, however far it got; the content stays until the next Start.
  void Stop() {
    if (!running_) return;
    running_ = false;
    scene_ = nullptr;
    SceneManager::Instance().Reset();
    if (platformSet_) game::PlatformSettings::requestedPlatform = game::EnumPlatform::Mobile;
    SystemLocale::preferredOverride.reset();
    AudioSystem::Shutdown();
    Input::Reset();
    if (screenSet_) {
      Screen::width = screenBefore_[0];
      Screen::height = screenBefore_[1];
    }
    if (saveRecordSet_) {
      game::SaveData fresh;
      game::SaveData::current(&fresh);
    }
    scratch_.reset();
  }

  Scene* scene() const { return scene_; }
  game::Content* content() const { return content_.get(); }
  const std::string& error() const { return error_; }

 private:
  // What Stop has to put back.
  bool running_ = false, platformSet_ = false, saveRecordSet_ = false, screenSet_ = false;
  std::unique_ptr<ScratchData> scratch_;
  std::unique_ptr<game::Content> content_;
  Scene* scene_ = nullptr;
  std::string error_;
  int screenBefore_[2] = {0, 0};
};

// A suite of headless host runs over the shipped content and fonts, loaded once for all its cases:
// the runs only read them.
template <typename Param>
class ContentSuite : public ::testing::TestWithParam<Param> {
 protected:
  static void SetUpTestSuite() {
    const std::string assets = (fs::path(TT_BINARY_DIR) / "assets").string();
    auto loaded = game::LoadContent(assets);
    ASSERT_TRUE(loaded) << loaded.error->message();
    content_ = std::move(loaded.content);
    std::string error;
    ASSERT_TRUE(ui::LoadFontChains(ui::TextEngine::Get(), assets, &error)) << error;
  }
  static void TearDownTestSuite() {
    SceneManager::Instance().Reset();
    content_.reset();
  }
  static inline std::unique_ptr<game::Content> content_;
};

}  // namespace tt::testing_scene
