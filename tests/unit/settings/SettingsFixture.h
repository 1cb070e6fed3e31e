/*
 * Gives each settings test its own data folder, a fresh record, a fixed system locale and, on
 * request, a running settings tab. The usual order is WriteSave if an earlier launch is needed,
 * then Build, which creates and activates the scene, then Frame or PressKey to let the components
 * run. Paths, platform, locale and record are global, so SetUp and TearDown set them around every
 * test.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/input/DeviceOrientation.h"
#include "engine/input/Input.h"
#include "engine/input/SystemLocale.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/content/ContentLoader.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/persistence/SerializationManager.h"
#include "game/platform/PlatformSettings.h"
#include "scenes/SettingsTab.h"

namespace tt::testing_settings {

namespace fs = std::filesystem;

// The real content and fonts, loaded once per program.
inline game::Content& SharedContent() {
  // The lambda runs on the first call only, and the content then lives until the program ends, so
  // references to it may be kept across tests.
  static std::unique_ptr<game::Content> content = [] {
    const std::string assets = (fs::path(TT_BINARY_DIR) / "assets").string();
    auto loaded = game::LoadContent(assets);
    EXPECT_TRUE(loaded) << (loaded.error ? loaded.error->message() : "");
    std::string error;
    EXPECT_TRUE(ui::LoadFontChains(ui::TextEngine::Get(), assets, &error)) << error;
    return std::move(loaded.content);
  }();
  return *content;
}

// A scene with the save manager and the settings tab on a canvas, over a fresh data folder.
class SettingsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run side by side apart. Whatever an earlier run
    // left under the same name is removed first.
    dir_ = fs::temp_directory_path() / ("tt_settings_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    savedPath_ = Application::persistentDataPath;
    Application::persistentDataPath = dir_.string();
    game::SaveData fresh;
    game::SaveData::current(&fresh);
    // Without this, a first launch would take the language of the machine the tests run on.
    SystemLocale::preferredOverride = std::vector<std::string>{"en_US"};
    Input::Reset();
  }
  void TearDown() override {
    // The scene goes first, so its components are destroyed while the data path and the other
    // globals are still the test's own.
    scene_.reset();
    Application::persistentDataPath = savedPath_;
    game::PlatformSettings::requestedPlatform = game::EnumPlatform::Mobile;
    SystemLocale::preferredOverride.reset();
    DeviceOrientationInfo::currentOverride.reset();
    game::SaveData fresh;
    game::SaveData::current(&fresh);
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Writes `record` as the save file, as an earlier launch would have.
  void WriteSave(const game::SaveData& record) { game::SerializationManager::Save("progress", record); }
  // A missing file fails the test but still returns a default record, so the caller can go on
  // without touching an empty result.
  game::SaveData ReadSave() const {
    auto loaded = game::SerializationManager::Load("progress");
    EXPECT_TRUE(loaded);
    return loaded ? *loaded : game::SaveData{};
  }
  bool SaveExists() const { return fs::exists(game::SerializationManager::SavePath("progress")); }

  // `wiring` is taken by value and its content and save manager are filled in here, so a caller
  // sets only the extras it needs. Calling Build again replaces the scene, and pointers taken from
  // the earlier parts are no longer valid.
  scenes::SettingsTabParts& Build(scenes::SettingsWiring wiring = {}) {
    scene_ = std::make_unique<Scene>("settings test", 1);
    save_ = scene_->CreateGameObject("Save")->AddComponent<game::SaveLoadManager>(std::string("progress"));
    ui::Canvas* canvas = ui::CreateCanvas(*scene_, "Canvas");
    wiring.content = &SharedContent();
    wiring.saveLoadManager = save_;
    parts_ = scenes::BuildSettingsTab(*scene_, ui::RectOf(canvas->gameObject()), wiring);
    // Comes last, when the save manager and the tab are both in place and wired to each other.
    scene_->Activate();
    return parts_;
  }
  void Frame() {
    Input::BeginFrame();
    scene_->Update();
  }
  // One complete press, seen as down by a single Update. The release goes into a new input frame
  // without an Update, so repeated calls count as separate presses.
  void PressKey(KeyCode key) {
    Input::BeginFrame();
    Input::FeedKey(key, true);
    scene_->Update();
    Input::BeginFrame();
    Input::FeedKey(key, false);
  }

  fs::path dir_;
  std::string savedPath_;
  std::unique_ptr<Scene> scene_;
  game::SaveLoadManager* save_ = nullptr;
  // Points at objects owned by `scene_`, so it is of use only until that scene is reset or
  // rebuilt.
  scenes::SettingsTabParts parts_;
};

}  // namespace tt::testing_settings
