#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/content/Records.h"
#include "game/content/TextIds.h"
#include "game/debug/ColorblindEffect.h"
#include "game/persistence/ExtraSettings.h"
#include "game/settings/ColorFilterSettings.h"
#include "game/settings/FontSettings.h"
#include "game/settings/InputSettings.h"
#include "game/settings/LanguageSettings.h"
#include "tests/unit/settings/SettingsFixture.h"

// The settings' accessibility group: the font choice and the colour-blind filter, which the save
// record has no member for, so they live in the settings file beside it.
namespace tt::game {
namespace {

using testing_settings::SettingsFixture;

class AccessibilityTest : public SettingsFixture {
 protected:
  void TearDown() override {
    // The override is static and would carry over into the next test.
    ColorblindEffect::overrideSetting.reset();
    SettingsFixture::TearDown();
  }
  static nlohmann::json ReadSettingsFile() {
    std::ifstream in(ExtraSettings::FilePath());
    // Exceptions are turned off, so a missing or broken file gives a discarded value and shows up
    // as a failed comparison.
    return nlohmann::json::parse(in, nullptr, false);
  }
  static void WriteSettingsFile(const std::string& text) {
    // An output stream does not create folders, so the directory has to exist before the file is
    // opened.
    std::filesystem::create_directories(std::filesystem::path(ExtraSettings::FilePath()).parent_path());
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // next launch reads it.
    std::ofstream(ExtraSettings::FilePath()) << text;
  }
  // A launch: the scene with the filter on its camera, as the main scene has it, and one frame.
  ColorblindEffect* Launch() {
    Build();
    // Returned anew by each launch, along with the contents of parts_; pointers from an earlier
    // launch must not be used after the next one.
    auto* effect = scene_->CreateGameObject("Camera")->AddComponent<ColorblindEffect>();
    Frame();
    return effect;
  }
  ui::Text* SomeLabel() const { return parts_.labels.front(); }
};

TEST_F(AccessibilityTest, TheDyslexiaFontIsKeptByTheSaveActionAndBackOnTheNextLaunch) {
  Launch();
  // Choice 1 of the font dropdown is the dyslexia font; the same index must come back after the
  // second launch.
  parts_.fontDropdown->SetValue(1);
  EXPECT_EQ(parts_.fontSettings->font, EnumFonts::Dyslexic);
  EXPECT_EQ(SomeLabel()->font(), parts_.fontSettings->dyslexicFont) << "at once";
  EXPECT_FALSE(std::filesystem::exists(ExtraSettings::FilePath()))
      << "nothing written before the save action";
  parts_.saveButton->onClick.Raise();
  EXPECT_EQ(ReadSettingsFile()["font"], "dyslexic");

  Launch();
  EXPECT_EQ(parts_.fontSettings->font, EnumFonts::Dyslexic);
  EXPECT_EQ(parts_.fontDropdown->value(), 1);
  EXPECT_EQ(SomeLabel()->font(), parts_.fontSettings->dyslexicFont)
      << "the labels hear it on the first frame";
}

// The dyslexia-friendly font has no Cyrillic and no CJK glyphs: a language written in them keeps its
// own font with that choice saved, the list still shows the choice and its option says the font does
// not serve the language, and the choice comes back with a language it can draw.
TEST_F(AccessibilityTest, TheLanguagesRuleStillWinsOverAKeptDyslexiaFont) {
  struct Case {
    EnumLanguages language;
    EnumFonts inForce;
  } cases[] = {{EnumLanguages::Japanese, EnumFonts::Chinese}, {EnumLanguages::Russian, EnumFonts::Pixel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    SaveData record;
    record.language = static_cast<int32_t>(c.language);
    record.LanguageWasChanged(true);
    WriteSave(record);
    WriteSettingsFile(R"({"font": "dyslexic"})");
    Launch();
    EXPECT_EQ(parts_.fontSettings->font, c.inForce);
    EXPECT_EQ(SomeLabel()->font(), parts_.fontSettings->FontFor(c.language, EnumFonts::Pixel));
    EXPECT_NE(SomeLabel()->font(), parts_.fontSettings->dyslexicFont);
    EXPECT_EQ(parts_.fontDropdown->value(), 1) << "the choice is shown, waiting";
    const std::string option = parts_.fontDropdown->options[1].text;
    EXPECT_NE(option, testing_settings::SharedContent().FindText("font.dyslexic")->english);
    EXPECT_TRUE(option.find('(') != std::string::npos || option.find("\uFF08") != std::string::npos)
        << option << ": says the font does not serve the language";
    // Saved while the language's own font is in force: the player's choice is kept.
    parts_.saveButton->onClick.Raise();
    EXPECT_EQ(ReadSettingsFile()["font"], "dyslexic");
    parts_.languageSettings->ChangeLanguage(EnumLanguages::German);
    EXPECT_EQ(SomeLabel()->font(), parts_.fontSettings->dyslexicFont) << "back with a language it draws";
  }
}

TEST_F(AccessibilityTest, TheColourFilterActsAtOnceAndIsSavedWithTheRestKeepingOtherMembers) {
  // The windowSize member has nothing to do with the filter; it is there to show that saving
  // updates the file instead of writing it afresh.
  WriteSettingsFile(R"({"windowSize": "720x1280", "colorFilter": "off"})");
  ColorblindEffect* effect = Launch();
  EXPECT_FALSE(effect->colorblindEnabled);
  EXPECT_EQ(parts_.colorFilterDropdown->value(), 0);
  parts_.colorFilterDropdown->SetValue(static_cast<int>(ColorVision::Deutan));
  EXPECT_TRUE(effect->colorblindEnabled) << "at once";
  EXPECT_EQ(effect->colorblindMat, ColorVision::Deutan);
  EXPECT_EQ(ReadSettingsFile()["colorFilter"], "off") << "nothing written before the save action";
  parts_.saveButton->onClick.Raise();
  const nlohmann::json saved = ReadSettingsFile();
  EXPECT_EQ(saved["colorFilter"], "deutan");
  EXPECT_EQ(saved["windowSize"], "720x1280");

  // The old effect belongs to the previous launch, so the pointer is replaced before the checks.
  effect = Launch();
  EXPECT_EQ(parts_.colorFilterDropdown->value(), static_cast<int>(ColorVision::Deutan));
  EXPECT_TRUE(effect->colorblindEnabled);
  // Value 0 is off: it disables the effect instead of choosing another colour matrix.
  parts_.colorFilterDropdown->SetValue(0);
  EXPECT_FALSE(effect->colorblindEnabled) << "switched off again at once";
}

TEST_F(AccessibilityTest, TheCommandLinesFilterShowsAsTheOneInForce) {
  // Must be set before Launch, since the dropdown and the effect take it up as the scene starts.
  ColorblindEffect::overrideSetting = ColorVision::Protan;
  ColorblindEffect* effect = Launch();
  EXPECT_EQ(parts_.colorFilterDropdown->value(), static_cast<int>(ColorVision::Protan));
  EXPECT_TRUE(effect->colorblindEnabled);
  EXPECT_EQ(effect->colorblindMat, ColorVision::Protan);
  // Saving the other settings keeps the file's choice: the command line's is for this run only.
  parts_.saveButton->onClick.Raise();
  // The dropdown shows Protan, yet the save writes off: an override is not taken for a choice.
  // Only changing the dropdown, as below, makes its value the one to be saved.
  EXPECT_EQ(ReadSettingsFile()["colorFilter"], "off");
  parts_.colorFilterDropdown->SetValue(static_cast<int>(ColorVision::Deutan));
  parts_.saveButton->onClick.Raise();
  EXPECT_EQ(ReadSettingsFile()["colorFilter"], "deutan") << "a choice in the settings is kept";
}

TEST_F(AccessibilityTest, TheFilterRowAndItsChoicesFollowTheLanguage) {
  Launch();
  parts_.colorFilterDropdown->SetValue(static_cast<int>(ColorVision::Protan));
  parts_.languageSettings->ChangeLanguage(EnumLanguages::German);
  const Content& content = testing_settings::SharedContent();
  // Index 1 is the name of the Protan choice; the names stand in the order of the dropdown's
  // values.
  const std::string german = content.FindText(text_ids::kColorFilterNames[1])->GetText(EnumLanguages::German);
  // If the German and English names were equal, the caption check below would pass without any
  // translation.
  ASSERT_NE(german, content.FindText(text_ids::kColorFilterNames[1])->english);
  EXPECT_EQ(parts_.colorFilterDropdown->captionText->text(), german);
  // The row's label has no pointer of its own here, so all labels are searched and one match is
  // enough.
  bool rowLabel = false;
  for (ui::Text* label : parts_.labels)
    rowLabel |=
        label->text() == content.FindText(text_ids::kColorFilterLabel)->GetText(EnumLanguages::German);
  EXPECT_TRUE(rowLabel);
}

// A font that is not a choice costs the font alone: the key bindings and offsets beside it stay.
TEST_F(AccessibilityTest, AFontValueThatIsNotAChoiceStartsFromPixelAndKeepsTheRest) {
  for (const char* bad : {R"({"font": "chinese", "audioOffsetMs": 30, "keys": {"hitLeft": "q"}})",
                          R"({"font": 2, "audioOffsetMs": 30, "keys": {"hitLeft": "q"}})"}) {
    SCOPED_TRACE(bad);
    WriteSettingsFile(bad);
    EXPECT_EQ(ExtraSettings::Load().font, EnumFonts::Pixel);
    EXPECT_TRUE(std::filesystem::exists(ExtraSettings::FilePath()));
    EXPECT_FALSE(std::filesystem::exists(ExtraSettings::FilePath() + ".unreadable"));
    const InputSettings input = InputSettings::Load();
    EXPECT_EQ(input.audioOffsetMs, 30);
    EXPECT_EQ(input.keys.KeyFor(KeyAction::HitLeft), KeyCode::Q);
  }
}

// The hit-error bar is off unless the file says true; anything else costs that member alone.
TEST_F(AccessibilityTest, TheHitErrorBarIsOffUnlessTheFileSaysTrueAndIsSavedWithTheRest) {
  EXPECT_FALSE(ExtraSettings::Load().hitErrorBar) << "no file";
  for (const char* bad : {R"({"hitErrorBar": "yes", "audioOffsetMs": 30})", R"({"hitErrorBar": 1, "audioOffsetMs": 30})"}) {
    SCOPED_TRACE(bad);
    WriteSettingsFile(bad);
    EXPECT_FALSE(ExtraSettings::Load().hitErrorBar);
    EXPECT_FALSE(std::filesystem::exists(ExtraSettings::FilePath() + ".unreadable"));
    EXPECT_EQ(InputSettings::Load().audioOffsetMs, 30);
  }
  WriteSettingsFile(R"({"hitErrorBar": true, "audioOffsetMs": 30})");
  ExtraSettings extra = ExtraSettings::Load();
  EXPECT_TRUE(extra.hitErrorBar);
  extra.hitErrorBar = false;
  extra.Save();
  EXPECT_EQ(ReadSettingsFile()["hitErrorBar"], false);
  EXPECT_EQ(ReadSettingsFile()["audioOffsetMs"], 30);
}

}  // namespace
}  // namespace tt::game
