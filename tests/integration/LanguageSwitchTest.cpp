// The language chosen at run time on the real main scene: after the choice, no label that a player
// can reach (every phone tab, the win screen's lines, the playfield's grade word, the tutorial's
// panels) still shows a text in English or in a language chosen before, where the new language has
// its own words. Track titles and artists are data and stay as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/RectTransform.h"
#include "game/settings/FontSettings.h"
#include "engine/ui/text/TextEngine.h"
#include "game/content/Records.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/GameStateManager.h"
#include "game/persistence/SaveData.h"
#include "game/phone/shell/PlayButton.h"
#include "game/phone/shell/StatisticsManager.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/platform/PlatformSettings.h"
#include "game/presentation/GradeUI.h"
#include "game/settings/LanguageSettings.h"

namespace fs = std::filesystem;

namespace tt {
namespace {

class LanguageSwitch : public ::testing::Test {
 protected:
  void Build(game::EnumPlatform platform) {
    ASSERT_TRUE(main_.Start({.track = nullptr,
                             .launchOnStart = false,
                             .platform = platform,
                             .scratchData = "tt-language-switch",
                             // everything open: no locked "?????" in the way
                             .saveRecord = testing_scene::SaveWithStagesOpen(16)}))
        << main_.error();
    content_ = main_.content();
    scene_ = main_.scene();
    Frames(120);
  }
  void TearDown() override { main_.Stop(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      RunEngineFrame(1.0f / 60.0f);
    }
  }

  // Every label that is live in the scene and shows, on one of its lines or as a caption before a
  // colon, a text in another language (English or one chosen before) where `language` says
  // otherwise. Words that some text has in `language` itself are not counted.
  std::vector<std::string> InAnotherLanguage(game::EnumLanguages language) const {
    std::set<std::string> current;
    for (const auto& [id, text] : content_->texts()) current.insert(text->GetText(language));
    std::map<std::string, std::string> elsewhere;  // a text in another language -> its id
    for (const auto& [id, text] : content_->texts())
      for (int other = 0; other <= static_cast<int>(game::EnumLanguages::Korean); ++other) {
        const std::string& words = text->GetText(static_cast<game::EnumLanguages>(other));
        if (!words.empty() && !current.count(words)) elsewhere.emplace(words, id);
      }
    std::vector<std::string> data;
    for (const auto& track : content_->tracks()) {
      data.push_back(track->track);
      data.push_back(track->artist);
    }
    std::vector<std::string> found;
    for (const auto& go : scene_->objects()) {
      if (!go->activeInHierarchy()) continue;
      const auto* label = go->GetComponent<ui::Text>();
      if (!label || label->text().empty()) continue;
      std::istringstream lines{std::string(label->text())};
      for (std::string line; std::getline(lines, line);) {
        bool isData = false;
        for (const std::string& d : data) isData |= !d.empty() && line.find(d) != std::string::npos;
        if (isData) continue;
        const std::string caption = line.substr(0, line.find(':'));
        for (const std::string& candidate : {line, caption}) {
          auto hit = elsewhere.find(candidate);
          if (hit != elsewhere.end()) {
            found.push_back(go->name + ": \"" + line + "\" (" + hit->second + ")");
            break;
          }
        }
      }
    }
    return found;
  }

  std::string Lines(const std::vector<std::string>& v) const {
    std::string out;
    for (const std::string& s : v) out += "  " + s + "\n";
    return out;
  }

  testing_scene::MainSceneHarness main_;
  game::Content* content_ = nullptr;
  Scene* scene_ = nullptr;
};

// The phone and the console show partly different labels (the tutorial's touch or press texts,
// the console's list button), so both are walked.
class LanguageSwitchOn : public LanguageSwitch, public ::testing::WithParamInterface<game::EnumPlatform> {};

TEST_P(LanguageSwitchOn, NoReachableLabelKeepsItsEnglishTextAfterAChoiceInTheSettings) {
  ASSERT_NO_FATAL_FAILURE(Build(GetParam()));
  // Labels that only show after a run: the win screen's lines and the grade word, in English first.
  auto* stats = scene_->FindObjectOfType<game::StatisticsManager>();
  auto* accuracy = scene_->FindObjectOfType<game::AccuracyGradePointsManager>();
  auto* grade = scene_->FindObjectOfType<game::GradeUI>();
  ASSERT_TRUE(stats && accuracy && grade);
  accuracy->overallAccuracy = 0.9f;
  stats->UpdateStatistics();
  grade->ShowGrade(game::EnumHitGrade::Perfect);
  Frames(2);
  ASSERT_FALSE(InAnotherLanguage(game::EnumLanguages::Russian).empty()) << "the check sees the English labels";

  auto* settings = scene_->FindObjectOfType<game::LanguageSettings>();
  ASSERT_NE(settings, nullptr);
  // Every language in turn, ending on Korean (the CJK font) for the checks below.
  for (int i = 1; i <= static_cast<int>(game::EnumLanguages::Korean); ++i) {
    const auto language = static_cast<game::EnumLanguages>(i);
    SCOPED_TRACE(i);
    // As the player chooses it: the settings' language list.
    settings->dropdown->SetValue(static_cast<int>(language));
    Frames(2);
    EXPECT_EQ(settings->language, language);
    const std::vector<std::string> left = InAnotherLanguage(language);
    EXPECT_TRUE(left.empty()) << "still in another language:\n" << Lines(left);
  }

  // Data labels have no language but take the font in force: the phone's clock, the win screen's
  // track name (Korean brings the Korean font).
  const ui::FontChain* korean = ui::TextEngine::Get().Chain(ui::kKoreanChain);
  for (const char* name : {"Clock", "Track"})
    EXPECT_EQ(scene_->Find(name)->GetComponent<ui::Text>()->font(), korean) << name;

  // Buttons that were hidden during the changes come back in the language in force: the win
  // screen's story buttons after a story run, the continue buttons while a started run is held.
  auto* state = scene_->FindObjectOfType<game::GameStateManager>();
  auto* play = scene_->FindObjectOfType<game::PlayButton>();
  ASSERT_TRUE(state && play);
  state->gameState = game::EnumGameState::StoryMode;
  play->runsStarted = 1;
  state->gameIsPaused = true;
  Frames(2);
  ASSERT_TRUE(scene_->Find("Continue Button") && scene_->Find("Continue Button")->activeInHierarchy());
  const std::vector<std::string> left = InAnotherLanguage(game::EnumLanguages::Korean);
  EXPECT_TRUE(left.empty()) << "back in another language:\n" << Lines(left);
}

INSTANTIATE_TEST_SUITE_P(Platforms, LanguageSwitchOn,
                         ::testing::Values(game::EnumPlatform::Mobile, game::EnumPlatform::Switch));

// The win screen and the info screen drawn in a few languages, reached as a player would (the
// language chosen in the settings while the game runs): every character of every label on them has a
// glyph in the label's font, and the info text fits its panel. The pictures are kept in the build
// folder (language-screens/) for a look by eye.
struct ScreenCase {
  game::EnumLanguages language;
  game::EnumMobileTabs tab;
};

class LanguageScreens : public LanguageSwitch, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LanguageScreens, EveryCharacterHasAGlyphAndTheInfoTextFits) {
  const ScreenCase c = GetParam();
  // The host run below resets the clock, starts the sound and loads the scene itself.
  ASSERT_TRUE(main_.Start({.track = nullptr,
                           .launchOnStart = false,
                           .platform = game::EnumPlatform::Mobile,
                           .scratchData = "tt-language-screens",
                           .saveRecord = game::SaveData{},
                           .loadScene = false}))
      << main_.error();
  content_ = main_.content();

  const fs::path shots = fs::path(TT_BINARY_DIR) / "settings-screens";
  fs::create_directories(shots);
  HostConfig host;
  host.headless = true;
  host.frames = 150;
  host.firstScene = scenes::kMainScene;
  const char* tabName = c.tab == game::EnumMobileTabs::WinScreen     ? "win"
                        : c.tab == game::EnumMobileTabs::InfoScreen  ? "info"
                        : c.tab == game::EnumMobileTabs::MusicPlayer ? "music"
                                                                     : "levels";
  host.screenshotPath =
      (shots / (std::string(tabName) + "-" + std::to_string(static_cast<int>(c.language)) + ".png")).string();
  host.afterInput = [&c] {
    Scene* scene = SceneManager::Instance().GetActiveScene();
    if (!scene || Time::frameCount != 100) return;
    auto* stats = scene->FindObjectOfType<game::StatisticsManager>();
    auto* accuracy = scene->FindObjectOfType<game::AccuracyGradePointsManager>();
    accuracy->overallAccuracy = 0.98765f;
    accuracy->overallGrade = game::EnumHitGrade::Great;
    stats->UpdateStatistics();
    scene->FindObjectOfType<game::LanguageSettings>()->dropdown->SetValue(static_cast<int>(c.language));
    scene->FindObjectOfType<game::SwitchTabs>()->SwitchToTab(c.tab);
  };
  ASSERT_EQ(RunHeadlessHost(host), 0);
  EXPECT_TRUE(fs::exists(host.screenshotPath));
  scene_ = SceneManager::Instance().GetActiveScene();
  ASSERT_NE(scene_, nullptr);
  auto* tabs = scene_->FindObjectOfType<game::SwitchTabs>();
  GameObject* tab = tabs->tabs[static_cast<size_t>(c.tab)]->gameObject();
  const auto* fonts = scene_->FindObjectOfType<game::FontSettings>();
  const ui::FontChain* languageFont = fonts->FontFor(c.language, game::EnumFonts::Pixel);
  ASSERT_NE(languageFont, nullptr);
  int labels = 0, names = 0;
  for (const auto& go : scene_->objects()) {
    if (!go->activeInHierarchy()) continue;
    bool onTab = false;
    for (Transform* t = &go->transform(); t && !onTab; t = t->parent()) onTab = t->gameObject() == tab;
    const auto* text = go->GetComponent<ui::Text>();
    if (!onTab || !text || text->text().empty()) continue;
    ASSERT_NE(text->font(), nullptr) << go->name;
    ++labels;
    // Every label of the screen, data and buttons alike, is drawn in the language's own font.
    EXPECT_EQ(text->font(), languageFont) << go->name << " \"" << text->text() << "\"";
    // A name that ends in an ellipsis where it is too long is drawn inside its box, never cut by it.
    if (text->ellipsis && text->rebuilds() > 0) {
      ++names;
      EXPECT_LE(static_cast<float>(text->renderedWidth()), text->rectTransform()->rect().width + 1.0f)
          << go->name << " \"" << text->text() << "\"";
    }
    for (char32_t ch : tt::ui::CodePoints(text->text()))
      EXPECT_TRUE(ch == U' ' || ch == U'\n' || ui::TextEngine::Get().HasGlyph(*text->font(), ch))
          << go->name << " U+" << std::hex << static_cast<uint32_t>(ch);
  }
  EXPECT_GT(labels, 2);
  if (c.tab == game::EnumMobileTabs::WinScreen || c.tab == game::EnumMobileTabs::MusicPlayer) {
    EXPECT_GE(names, 2) << "the track's names were drawn";
  }
  if (c.tab == game::EnumMobileTabs::InfoScreen) {
    // The whole text fits its panel above the smallest size (at the smallest it may run over).
    const auto* body = scene_->Find("Info Text")->GetComponent<ui::Text>();
    EXPECT_GT(body->fontSizeUsed(), body->minSize);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageScreens,
    ::testing::Values(ScreenCase{game::EnumLanguages::English, game::EnumMobileTabs::WinScreen},
                      ScreenCase{game::EnumLanguages::Russian, game::EnumMobileTabs::WinScreen},
                      ScreenCase{game::EnumLanguages::Japanese, game::EnumMobileTabs::WinScreen},
                      ScreenCase{game::EnumLanguages::Korean, game::EnumMobileTabs::WinScreen},
                      ScreenCase{game::EnumLanguages::Chinese, game::EnumMobileTabs::WinScreen},
                      ScreenCase{game::EnumLanguages::English, game::EnumMobileTabs::InfoScreen},
                      ScreenCase{game::EnumLanguages::Russian, game::EnumMobileTabs::InfoScreen},
                      ScreenCase{game::EnumLanguages::Japanese, game::EnumMobileTabs::InfoScreen},
                      ScreenCase{game::EnumLanguages::Korean, game::EnumMobileTabs::InfoScreen},
                      ScreenCase{game::EnumLanguages::Chinese, game::EnumMobileTabs::InfoScreen},
                      ScreenCase{game::EnumLanguages::Polish, game::EnumMobileTabs::WinScreen},
                      ScreenCase{game::EnumLanguages::German, game::EnumMobileTabs::WinScreen},
                      ScreenCase{game::EnumLanguages::German, game::EnumMobileTabs::MusicPlayer},
                      ScreenCase{game::EnumLanguages::ChineseTr, game::EnumMobileTabs::WinScreen},
                      ScreenCase{game::EnumLanguages::Japanese, game::EnumMobileTabs::MusicPlayer},
                      ScreenCase{game::EnumLanguages::Polish, game::EnumMobileTabs::MusicPlayer},
                      ScreenCase{game::EnumLanguages::Korean, game::EnumMobileTabs::MusicPlayer},
                      ScreenCase{game::EnumLanguages::Japanese, game::EnumMobileTabs::LevelChoose},
                      ScreenCase{game::EnumLanguages::Polish, game::EnumMobileTabs::LevelChoose},
                      ScreenCase{game::EnumLanguages::Korean, game::EnumMobileTabs::LevelChoose}));

}  // namespace
}  // namespace tt
