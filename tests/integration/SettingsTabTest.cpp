// The settings tab in every language, on the headless host with the real content and fonts: each
// page is reached with the keyboard as a player would, drawn, and every label's every character
// has a glyph in the font the label is drawn in. The pictures are kept in the build folder
// (settings-screens/) for a look by eye.
#include <gtest/gtest.h>

#include "engine/ui/text/TextEngine.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/host/Host.h"
#include "engine/input/SystemLocale.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/persistence/SaveData.h"
#include "game/settings/FontSettings.h"
#include "game/settings/SettingsTabsManager.h"
#include "scenes/SettingsPreviewScene.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

class SettingsTabScreens : public testing_scene::ContentSuite<int> {};

TEST_P(SettingsTabScreens, EveryPageDrawsEveryCharacterInEachLanguage) {
  const int language = GetParam();
  testing_scene::ScratchData data("tt-settings");
  ASSERT_TRUE(testing_scene::WriteSaveWithLanguage(language));
  const fs::path shots = fs::path(TT_BINARY_DIR) / "settings-screens";
  fs::create_directories(shots);

  for (int page = 0; page < 3; ++page) {
    game::SaveData fresh;
    game::SaveData::current(&fresh);
    // Each run starts from an empty scene manager, as a launch does.
    scenes::RegisterSettingsPreview(*content_);
    HostConfig host;
    host.headless = true;
    host.firstScene = scenes::kSettingsPreviewScene;
    host.frames = 4 + 4 * page;
    host.screenshotPath = (shots / ("settings-" + std::to_string(language) + "-" + std::to_string(page) + ".png")).string();
    // The focus starts on the first page's button: right arrow and Return for each page further.
    for (int step = 0; step < page; ++step) {
      const long f = 1 + 4 * step;
      host.script.push_back({f, ScriptedInput::Kind::KeyDown, KeyCode::RightArrow, {}});
      host.script.push_back({f + 1, ScriptedInput::Kind::KeyUp, KeyCode::RightArrow, {}});
      host.script.push_back({f + 2, ScriptedInput::Kind::KeyDown, KeyCode::Return, {}});
      host.script.push_back({f + 3, ScriptedInput::Kind::KeyUp, KeyCode::Return, {}});
    }
    ASSERT_EQ(RunHeadlessHost(host), 0);
    EXPECT_TRUE(fs::exists(host.screenshotPath));
    Scene* scene = SceneManager::Instance().GetActiveScene();
    ASSERT_NE(scene, nullptr);
    auto* tabs = scene->FindObjectOfType<game::SettingsTabsManager>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->Shown(), page) << "reached with the keyboard";
    const auto* fonts = scene->FindObjectOfType<game::FontSettings>();
    const bool cjk = game::FontSettings::NeedsCjkFont(static_cast<game::EnumLanguages>(language));
    int labels = 0;
    for (const auto& go : scene->objects()) {
      if (!go->activeInHierarchy()) continue;
      const auto* text = go->GetComponent<ui::Text>();
      if (!text || text->text().empty()) continue;
      ASSERT_NE(text->font(), nullptr) << go->name;
      ++labels;
      for (char32_t c : tt::ui::CodePoints(text->text()))
        EXPECT_TRUE(c == U' ' || ui::TextEngine::Get().HasGlyph(*text->font(), c))
            << go->name << " U+" << std::hex << static_cast<uint32_t>(c) << " language " << std::dec << language;
      // A label that shrinks to fit and was drawn found room above its smallest size: at the
      // smallest it may run over its box.
      if (text->autoSize && text->rebuilds() > 0) {
        EXPECT_GT(text->fontSizeUsed(), text->minSize) << go->name << " \"" << text->text() << "\" language " << language;
      }
    }
    EXPECT_GT(labels, 4);
    EXPECT_EQ(fonts->font, cjk ? game::EnumFonts::Chinese : game::EnumFonts::Pixel);
    SceneManager::Instance().Reset();
  }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, SettingsTabScreens, ::testing::Range(0, 14));

// The real binary with the system's locale in its environment, as a user would start it.
std::string RunGame(const std::string& env, const std::string& args) {
  const std::string cmd = "env -u LANGUAGE " + env + " " + std::string(TT_GAME_BINARY) + " " + args + " 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

int SavedLanguage(const fs::path& data) {
  const std::string shown = RunGame("", "save show --data-dir " + data.string());
  const auto at = shown.find("\"language\": ");
  return at == std::string::npos ? -1 : std::atoi(shown.c_str() + at + 12);
}

TEST(FirstLaunchLanguage, TheSystemLocaleChoosesItOnceAndTheSaveKeepsIt) {
  const fs::path data = fs::temp_directory_path() / ("tt-first-launch-" + std::to_string(::getpid()));
  fs::remove_all(data);
  const std::string preview = "--headless --scene settings --frames 3 --data-dir " + data.string();
  RunGame("LANG=pl_PL.UTF-8", preview);
  EXPECT_EQ(SavedLanguage(data), 6) << "Polish";
  RunGame("LANG=ja_JP.UTF-8", preview);
  EXPECT_EQ(SavedLanguage(data), 6) << "a save keeps its language whatever the locale";
  fs::remove_all(data);
  RunGame("LANG=it_IT.UTF-8", preview);
  EXPECT_EQ(SavedLanguage(data), 0) << "a language the game does not have gives English";
  fs::remove_all(data);
}

}  // namespace
}  // namespace tt
