// A player whose disk is full wins a run: the best cannot be written, and the window says so once,
// over the game, in the player's language and its font, while the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SceneHarness.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/persistence/SerializationManager.h"
#include "game/persistence/WriteFailures.h"
#include "game/platform/NintendoInput.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"
#include "scenes/MainScene.h"

namespace tt {
namespace {

namespace fs = std::filesystem;
using game::EnumLanguages;

struct NoticeCase {
  EnumLanguages language;
  const char* shown;  // a file standing where the save folder was is no reason of its own
};

TEST(WriteFailureNoticeTest, AWinThatCannotBeSavedTellsThePlayerOnceInTheirLanguageAndPlaysOn) {
  std::string error;
  ASSERT_TRUE(ui::LoadFontChains(ui::TextEngine::Get(), TT_BINARY_DIR "/assets", &error)) << error;
  const NoticeCase cases[] = {
      {EnumLanguages::English, "Progress could not be saved: the file could not be written"},
      {EnumLanguages::German, "Der Fortschritt konnte nicht gespeichert werden: die Datei konnte nicht geschrieben werden"},
      {EnumLanguages::Japanese, "進行状況を保存できませんでした：ファイルを書き込めませんでした"},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    game::WriteFailures::Reset();
    testing_scene::MainSceneHarness main;
    ASSERT_TRUE(main.Start({.track = "test_steady_ball", .autoplay = true, .scratchData = "tt-notice"})) << main.error();
    const float dt = 1.0f / 60.0f;
    RunEngineFrame(dt);
    // Chosen as the settings' language list chooses it.
    main.scene()->FindObjectOfType<game::LanguageSettings>()->ChangeLanguage(c.language);
    // The disk is gone from under the save folder: a file stands where it was.
    const fs::path saves = game::SerializationManager::SaveFolder();
    fs::remove_all(saves);
    std::ofstream(saves) << "in the way";

    GameObject* notice = main.scene()->Find("Write Failure Notice");
    ASSERT_NE(notice, nullptr);
    RunEngineFrame(dt);
    EXPECT_FALSE(notice->activeSelf()) << "nothing failed yet";
    for (int frame = 0; frame < 60 * 120 && !scenes::RunIsWon(); ++frame) {
      game::NintendoInput::Poll();
      RunEngineFrame(dt);
    }
    ASSERT_TRUE(scenes::RunIsWon());
    RunEngineFrame(dt);
    EXPECT_TRUE(game::WriteFailures::Any());
    ASSERT_TRUE(notice->activeSelf()) << "the failure is shown";
    const auto* text = notice->GetComponentInChildren<ui::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), c.shown);
    EXPECT_EQ(text->font(),
              ui::TextEngine::Get().Chain(game::FontSettings::ChainName(c.language, game::EnumFonts::Pixel)))
        << "drawn in the language's font";

    // It goes after a while, and a second failure in the same launch does not bring it back.
    for (int frame = 0; frame < 60 * 10; ++frame) RunEngineFrame(dt);
    EXPECT_FALSE(notice->activeSelf());
    game::WriteFailures::Report("the save file", std::runtime_error("again"));
    RunEngineFrame(dt);
    EXPECT_FALSE(notice->activeSelf()) << "once a launch";
    main.Stop();
  }
  game::WriteFailures::Reset();
}

// The settings' Save with the disk gone: the tab keeps the values for this launch, and the player is
// told they were not kept (only the log was).
TEST(WriteFailureNoticeTest, SettingsThatCannotBeSavedAreNotPassedOffAsKept) {
  std::string error;
  ASSERT_TRUE(ui::LoadFontChains(ui::TextEngine::Get(), TT_BINARY_DIR "/assets", &error)) << error;
  game::WriteFailures::Reset();
  testing_scene::MainSceneHarness main;
  ASSERT_TRUE(main.Start({.track = nullptr, .scratchData = "tt-notice-settings"})) << main.error();
  const float dt = 1.0f / 60.0f;
  RunEngineFrame(dt);
  const fs::path saves = game::SerializationManager::SaveFolder();
  fs::remove_all(saves);
  std::ofstream(saves) << "in the way";
  GameObject* notice = main.scene()->Find("Write Failure Notice");
  GameObject* save = main.scene()->Find("Save Button");
  ASSERT_NE(notice, nullptr);
  ASSERT_NE(save, nullptr);
  save->GetComponent<ui::Button>()->onClick.Raise();
  RunEngineFrame(dt);
  EXPECT_TRUE(game::WriteFailures::Any());
  ASSERT_TRUE(notice->activeSelf());
  EXPECT_EQ(notice->GetComponentInChildren<ui::Text>()->text(),
            "Progress could not be saved: the file could not be written");
  main.Stop();
  game::WriteFailures::Reset();
}

}  // namespace
}  // namespace tt
