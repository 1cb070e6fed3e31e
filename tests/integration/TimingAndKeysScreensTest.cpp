// The calibration and key screens in every language, reached from the settings with the keyboard
// as a player would: drawn headless, every label's every character has a glyph in its font. The
// pictures stay in the build folder (settings-screens/) for a look by eye, at the phone's size in
// every language and at a desktop window's size in English.
#include <gtest/gtest.h>

#include "engine/ui/text/TextEngine.h"

#include <filesystem>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/host/Host.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/persistence/SaveData.h"
#include "game/settings/CalibrationPanel.h"
#include "game/settings/ControlsPanel.h"
#include "scenes/SettingsPreviewScene.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

enum class Screen { CalibrationIntro, Calibration, Keys };

struct ScreenCase {
  int language;
  Screen screen;
  int width, height;
};

class TimingAndKeysScreens : public testing_scene::ContentSuite<ScreenCase> {
 protected:
  static void SetUpTestSuite() {
    // The calibration screen opens its sound effects from the assets folder.
    Application::assetsPath = (fs::path(TT_BINARY_DIR) / "assets").string();
    ContentSuite::SetUpTestSuite();
  }
};

TEST_P(TimingAndKeysScreens, OpenWithTheKeyboardAndDrawEveryCharacter) {
  const ScreenCase& c = GetParam();
  testing_scene::ScratchData data("tt-timing-screens");
  ASSERT_TRUE(testing_scene::WriteSaveWithLanguage(c.language));
  game::SaveData fresh;
  game::SaveData::current(&fresh);
  const fs::path shots = fs::path(TT_BINARY_DIR) / "settings-screens";
  fs::create_directories(shots);

  scenes::RegisterSettingsPreview(*content_);
  HostConfig host;
  host.headless = true;
  host.firstScene = scenes::kSettingsPreviewScene;
  host.windowWidth = c.width;
  host.windowHeight = c.height;
  const char* name = c.screen == Screen::CalibrationIntro ? "calibration-intro"
                     : c.screen == Screen::Calibration    ? "calibration"
                                                          : "keys";
  host.screenshotPath = (shots / (std::string(name) + "-" + std::to_string(c.language) + "-" +
                                  std::to_string(c.width) + "x" + std::to_string(c.height) + ".png"))
                            .string();
  long f = 1;
  auto press = [&](KeyCode key) {
    host.script.push_back({f, ScriptedInput::Kind::KeyDown, key, {}});
    host.script.push_back({f + 1, ScriptedInput::Kind::KeyUp, key, {}});
    f += 2;
  };
  // From the first page's button down the sound page: three volumes, two offsets, the calibration
  // row and the keys row.
  const int downs = c.screen == Screen::Keys ? 7 : 6;
  for (int i = 0; i < downs; ++i) press(KeyCode::DownArrow);
  press(KeyCode::Return);
  // In the key screen, the second action waits for its key; in the calibration, Start plays.
  if (c.screen == Screen::Keys) press(KeyCode::DownArrow);
  if (c.screen != Screen::CalibrationIntro) press(KeyCode::Return);
  host.frames = f + 30;
  // Looked at before the host shuts the scene down (which closes the screens).
  bool opened = false;
  host.beforeShutdown = [&] {
    Scene* scene = SceneManager::Instance().GetActiveScene();
    if (!scene) return;
    if (c.screen == Screen::CalibrationIntro) {
      auto* panel = scene->FindObjectOfType<game::CalibrationPanel>();
      opened = panel && panel->CurrentPhase() == game::CalibrationPanel::Phase::Ready;
    } else if (c.screen == Screen::Calibration) {
      auto* panel = scene->FindObjectOfType<game::CalibrationPanel>();
      opened = panel && panel->CurrentPhase() == game::CalibrationPanel::Phase::Tapping && panel->clickSource->isPlaying();
    } else {
      auto* panel = scene->FindObjectOfType<game::ControlsPanel>();
      opened = panel && panel->IsOpen() && panel->Waiting() && panel->WaitingFor() == game::KeyAction::HitCenter;
    }
  };
  ASSERT_EQ(RunHeadlessHost(host), 0);
  EXPECT_TRUE(fs::exists(host.screenshotPath));
  EXPECT_TRUE(opened) << "the screen reached its state with the keyboard";
  Scene* scene = SceneManager::Instance().GetActiveScene();
  ASSERT_NE(scene, nullptr);
  int labels = 0;
  for (const auto& go : scene->objects()) {
    if (!go->activeInHierarchy()) continue;
    const auto* text = go->GetComponent<ui::Text>();
    if (!text || text->text().empty()) continue;
    ASSERT_NE(text->font(), nullptr) << go->name;
    ++labels;
    for (char32_t ch : tt::ui::CodePoints(text->text()))
      EXPECT_TRUE(ch == U' ' || ch == U'\n' || ui::TextEngine::Get().HasGlyph(*text->font(), ch))
          << go->name << " \"" << text->text() << "\" U+" << std::hex << static_cast<uint32_t>(ch) << std::dec
          << " language " << c.language;
  }
  EXPECT_GT(labels, 5);
  SceneManager::Instance().Reset();
}

std::vector<ScreenCase> Cases() {
  std::vector<ScreenCase> v;
  for (int language = 0; language < 14; ++language)
    for (Screen s : {Screen::CalibrationIntro, Screen::Calibration, Screen::Keys}) v.push_back({language, s, 540, 960});
  for (Screen s : {Screen::CalibrationIntro, Screen::Calibration, Screen::Keys}) v.push_back({0, s, 1920, 1080});
  return v;
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, TimingAndKeysScreens, ::testing::ValuesIn(Cases()), [](const auto& i) {
  const char* screen = i.param.screen == Screen::CalibrationIntro ? "CalibrationIntro"
                       : i.param.screen == Screen::Calibration    ? "Calibration"
                                                                  : "Keys";
  return std::string(screen) + "_" +
         std::to_string(i.param.language) + "_" + std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
});

}  // namespace
}  // namespace tt
