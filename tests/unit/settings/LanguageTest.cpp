/*
 * Checks how a language change reaches fonts, labels, drop-down lists, the save record and the
 * console list's scroll bar, and how a system locale becomes a language. Scene tests write a save
 * if they need one, then call Build and Frame, because the saved language is broadcast on the
 * first frame; later changes go through LanguageSettings or the drop-down and are read back at
 * once or a frame later. Heard listens to the two static broadcasts where their order or number
 * matters. The font rule and the locale table need no scene and run from lists of cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/content/Records.h"
#include "game/debug/DebugOverlay.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LangScrollbar.h"
#include "game/settings/LanguageSettings.h"
#include "game/settings/SystemLanguage.h"
#include "game/settings/TextLanguage.h"
#include "game/settings/UpdateInactiveText.h"
#include "tests/unit/settings/SettingsFixture.h"

namespace tt::game {
namespace {

using testing_settings::SettingsFixture;
using testing_settings::SharedContent;

// Records both broadcasts in order, as "L<language>" and "F<kind>".
struct Heard {
  std::vector<std::string> events;
  // Must be set before the first font broadcast: while it is null, each one is recorded as "F?".
  const FontSettings* fonts = nullptr;
  // Subscribes under its own address, and the callbacks capture it, so a Heard must stay where it
  // was constructed.
  Heard() {
    LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) {
      events.push_back("L" + std::to_string(static_cast<int>(l)));
    });
    FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* f) {
      // The broadcast carries a font chain and not its kind, so the kind is found by comparing
      // addresses. If two fields held the same chain, the later comparison would decide the name.
      std::string kind = "?";
      if (fonts && f == fonts->pixelFont) kind = "pixel";
      if (fonts && f == fonts->chineseFont) kind = "cjk";
      if (fonts && f == fonts->japaneseFont) kind = "japanese";
      if (fonts && f == fonts->koreanFont) kind = "korean";
      if (fonts && f == fonts->chineseTrFont) kind = "chinese-tr";
      if (fonts && f == fonts->dyslexicFont) kind = "dyslexic";
      events.push_back("F" + kind);
    });
  }
  // The broadcasts are static and outlive this object; a callback left behind would write into a
  // destroyed vector.
  ~Heard() {
    LanguageSettings::OnLanguageChange.Remove(this);
    FontSettings::OnFontChange.Remove(this);
  }
};

// The four CJK languages all end in EnumFonts::Chinese, so only the event tells which script's
// chain was really broadcast.
struct FontRuleCase {
  EnumFonts before;  // in force
  EnumFonts chosen;  // the player's choice
  EnumLanguages language;
  EnumFonts after;
  const char* event;  // "" for none
};

class FontRuleTest : public ::testing::TestWithParam<FontRuleCase> {};

TEST_P(FontRuleTest, TheLanguageChoosesTheFont) {
  // The result is not used: the call is made for its effect, ahead of the font chain lookups
  // below.
  SharedContent();
  FontSettings fonts;
  fonts.pixelFont = ui::TextEngine::Get().Chain(ui::kPixelChain);
  fonts.chineseFont = ui::TextEngine::Get().Chain(ui::kCjkChain);
  fonts.dyslexicFont = ui::TextEngine::Get().Chain(ui::kDyslexicChain);
  fonts.japaneseFont = ui::TextEngine::Get().Chain(ui::kJapaneseChain);
  fonts.koreanFont = ui::TextEngine::Get().Chain(ui::kKoreanChain);
  fonts.chineseTrFont = ui::TextEngine::Get().Chain(ui::kTraditionalChineseChain);
  // Heard tells chains apart by address, so two missing ones would look alike and a case could
  // pass under the wrong name.
  ASSERT_TRUE(fonts.japaneseFont && fonts.koreanFont && fonts.chineseTrFont);
  fonts.font = GetParam().before;
  fonts.chosen = GetParam().chosen;
  // Listens only now, with the fonts set up, so the record holds just what UpdateChineseFont
  // raises.
  Heard heard;
  heard.fonts = &fonts;
  fonts.UpdateChineseFont(GetParam().language);
  EXPECT_EQ(fonts.font, GetParam().after);
  // An empty event means that no broadcast at all may happen. Comparing whole lists also catches
  // one raised twice.
  const std::vector<std::string> expected =
      std::string(GetParam().event).empty() ? std::vector<std::string>{} : std::vector<std::string>{GetParam().event};
  EXPECT_EQ(heard.events, expected);
}

using L = EnumLanguages;
using F = EnumFonts;
// For a language outside CJK a broadcast is expected only where the font in force changes: Chinese
// to Dyslexic for German raises "Fdyslexic", while Dyslexic staying Dyslexic for French raises
// nothing. A CJK language broadcasts in each of its cases, even from a CJK font.
INSTANTIATE_TEST_SUITE_P(
    EveryLanguage, FontRuleTest,
    ::testing::Values(FontRuleCase{F::Pixel, F::Pixel, L::English, F::Pixel, ""},
                      FontRuleCase{F::Pixel, F::Pixel, L::Russian, F::Pixel, ""},
                      FontRuleCase{F::Pixel, F::Pixel, L::German, F::Pixel, ""},
                      FontRuleCase{F::Pixel, F::Pixel, L::Turkish, F::Pixel, ""},
                      FontRuleCase{F::Pixel, F::Pixel, L::Spanish, F::Pixel, ""},
                      FontRuleCase{F::Pixel, F::Pixel, L::French, F::Pixel, ""},
                      FontRuleCase{F::Pixel, F::Pixel, L::Polish, F::Pixel, ""},
                      FontRuleCase{F::Pixel, F::Pixel, L::Portuguese, F::Pixel, ""},
                      FontRuleCase{F::Pixel, F::Pixel, L::Norwegian, F::Pixel, ""},
                      FontRuleCase{F::Pixel, F::Pixel, L::Czech, F::Pixel, ""},
                      // Each CJK language in the font of its own script's forms.
                      FontRuleCase{F::Pixel, F::Pixel, L::Chinese, F::Chinese, "Fcjk"},
                      FontRuleCase{F::Pixel, F::Pixel, L::ChineseTr, F::Chinese, "Fchinese-tr"},
                      FontRuleCase{F::Pixel, F::Pixel, L::Japanese, F::Chinese, "Fjapanese"},
                      FontRuleCase{F::Dyslexic, F::Dyslexic, L::Korean, F::Chinese, "Fkorean"},
                      // Already in a CJK font: raised again all the same.
                      FontRuleCase{F::Chinese, F::Pixel, L::Japanese, F::Chinese, "Fjapanese"},
                      // Leaving CJK goes back to the player's choice.
                      FontRuleCase{F::Chinese, F::Pixel, L::German, F::Pixel, "Fpixel"},
                      FontRuleCase{F::Chinese, F::Dyslexic, L::German, F::Dyslexic, "Fdyslexic"},
                      FontRuleCase{F::Dyslexic, F::Dyslexic, L::French, F::Dyslexic, ""},
                      // The dyslexia-friendly font has no Cyrillic: Russian keeps its own font.
                      FontRuleCase{F::Dyslexic, F::Dyslexic, L::Russian, F::Pixel, "Fpixel"}));

class LanguageSettingsTest : public SettingsFixture {};

TEST_F(LanguageSettingsTest, FirstFrameBroadcastsTheSavedLanguage) {
  struct Case {
    EnumLanguages saved;
    std::vector<std::string> heard;
  } cases[] = {{EnumLanguages::English, {"L0"}}, {EnumLanguages::Japanese, {"L12", "Fjapanese"}}};
  for (const Case& c : cases) {
    SaveData record;
    record.language = static_cast<int32_t>(c.saved);
    record.LanguageWasChanged(true);
    WriteSave(record);
    Build();
    // Created after Build and before the first Frame, so the start-up broadcast is caught. It
    // lasts one round, since the next Build brings new font settings to compare with.
    Heard heard;
    heard.fonts = parts_.fontSettings;
    // The drop-down's change at start (a saved language other than its first) is heard too; the
    // first-frame broadcast is the last thing of the frame either way.
    Frame();
    // Guards the subtraction below: with fewer events than expected, the range would begin before
    // the start of the list.
    ASSERT_GE(heard.events.size(), c.heard.size());
    // Only the last events count. For Japanese these are the final two, "L12" then "Fjapanese",
    // however many the drop-down caused before them.
    const std::vector<std::string> tail(heard.events.end() - static_cast<long>(c.heard.size()), heard.events.end());
    EXPECT_EQ(tail, c.heard) << static_cast<int>(c.saved);
    heard.events.clear();
    Frame();
    EXPECT_TRUE(heard.events.empty()) << "the broadcast happens once";
    EXPECT_EQ(parts_.languageSettings->language, c.saved);
    EXPECT_EQ(parts_.languageDropdown->value(), static_cast<int>(c.saved));
  }
}

TEST_F(LanguageSettingsTest, ADisabledLabelKeepsItsTextUntilTheNextChange) {
  Build();
  Frame();
  const TextSO* save = SharedContent().FindText("ui.save");
  ui::Text* label = parts_.saveButton->gameObject()->transform().Find("Text")->gameObject()->GetComponent<ui::Text>();
  EXPECT_EQ(label->text(), save->GetText(EnumLanguages::English));
  // The label is a child of the button, so it goes inactive with it and misses the German
  // broadcast.
  parts_.saveButton->gameObject()->SetActive(false);
  parts_.languageSettings->ChangeLanguage(EnumLanguages::German);
  parts_.saveButton->gameObject()->SetActive(true);
  // Being shown again, with a frame to react in, does not make the label catch up; it waits for
  // the next broadcast, here French.
  Frame();
  EXPECT_EQ(label->text(), save->GetText(EnumLanguages::English));
  parts_.languageSettings->ChangeLanguage(EnumLanguages::French);
  EXPECT_EQ(label->text(), save->GetText(EnumLanguages::French));
}

TEST_F(LanguageSettingsTest, ALabelStartingAfterAnUnsavedChangeShowsTheSavedLanguage) {
  Build();
  Frame();
  // ChangeLanguage puts Polish in force without saving it. A label that starts afterwards takes
  // its language from the save record, hence the English expected below, and follows the
  // broadcasts from then on.
  parts_.languageSettings->ChangeLanguage(EnumLanguages::Polish);
  GameObject* late = ui::CreateUiObject(*scene_, "Late Label", parts_.root);
  auto* text = late->AddComponent<ui::Text>();
  auto* language = late->AddComponent<TextLanguage>();
  // Has to be set before the next Frame, in which the new label starts and looks its text up.
  language->text = SharedContent().FindText("ui.play");
  Frame();
  EXPECT_EQ(text->text(), language->text->GetText(EnumLanguages::English));
  parts_.languageSettings->ChangeLanguage(EnumLanguages::Czech);
  EXPECT_EQ(text->text(), language->text->GetText(EnumLanguages::Czech));
}

TEST_F(LanguageSettingsTest, DropDownOptionsAndTheirCaptionFollowTheLanguage) {
  Build();
  Frame();
  const TextSO* portrait = SharedContent().FindText("orientation.vertical");
  // Selects the option under test, so that the caption shows it. The caption is separate text and
  // must be translated along with the option, and must change font too.
  parts_.orientationDropdown->SetValue(1);
  parts_.languageSettings->ChangeLanguage(EnumLanguages::Turkish);
  EXPECT_EQ(parts_.orientationDropdown->options[1].text, portrait->GetText(EnumLanguages::Turkish));
  EXPECT_EQ(parts_.orientationDropdown->captionText->text(), portrait->GetText(EnumLanguages::Turkish));
  parts_.languageSettings->ChangeLanguage(EnumLanguages::Japanese);
  EXPECT_EQ(parts_.orientationDropdown->captionText->font(), parts_.fontSettings->japaneseFont);
}

// The player's choice is kept apart from the font in force. Korean puts its own font on the labels
// while the list still shows 1, German brings the dyslexia font back, and switching to 0 and to 1
// again must then work as if there had been no detour.
TEST_F(LanguageSettingsTest, TheDyslexiaFontCanBeChosenAgainAfterACjkLanguage) {
  Build();
  Frame();
  ui::Text* label = parts_.labels.front();
  parts_.fontDropdown->SetValue(1);
  EXPECT_EQ(label->font(), parts_.fontSettings->dyslexicFont);
  parts_.languageSettings->ChangeLanguage(EnumLanguages::Korean);
  EXPECT_EQ(label->font(), parts_.fontSettings->koreanFont);
  EXPECT_EQ(parts_.fontDropdown->value(), 1) << "the list shows the player's choice, waiting";
  parts_.languageSettings->ChangeLanguage(EnumLanguages::German);
  EXPECT_EQ(label->font(), parts_.fontSettings->dyslexicFont) << "the choice is back with a language it draws";
  parts_.fontDropdown->SetValue(0);
  EXPECT_EQ(label->font(), parts_.fontSettings->pixelFont);
  parts_.fontDropdown->SetValue(1);
  EXPECT_EQ(label->font(), parts_.fontSettings->dyslexicFont);
  parts_.languageSettings->ChangeLanguage(EnumLanguages::French);
  EXPECT_EQ(label->font(), parts_.fontSettings->dyslexicFont) << "a language without CJK keeps the choice";
}

TEST_F(LanguageSettingsTest, UpdateInactiveTextMovesTheFontOfHiddenLabels) {
  Build();
  Frame();
  GameObject* hidden = ui::CreateUiObject(*scene_, "Hidden", nullptr);
  auto* text = hidden->AddComponent<ui::Text>();
  text->SetFont(parts_.fontSettings->pixelFont);
  hidden->SetActive(false);
  // Added after the first frame, so the list has to be read when a font change comes and not
  // copied at start. The hidden label gets its new font through this list while it is inactive.
  parts_.updateInactiveText->texts.push_back(text);
  parts_.languageSettings->ChangeLanguage(EnumLanguages::Korean);
  EXPECT_EQ(text->font(), parts_.fontSettings->koreanFont);
  // German first, because the dyslexia font is not put in force while Korean is the language.
  parts_.languageSettings->ChangeLanguage(EnumLanguages::German);
  parts_.fontSettings->FontChange(EnumFonts::Dyslexic);
  EXPECT_EQ(text->font(), parts_.fontSettings->dyslexicFont);
}

TEST_F(LanguageSettingsTest, KeyCShowsKoreanWithoutChangingTheLanguage) {
  // Must be set before Build. It is static, so it is put back as soon as the key has been handled.
  DebugOverlay::showAtStart = true;  // a debug key: the debug tools are on
  Build();
  Frame();
  ui::Text* label = parts_.labels.front();
  PressKey(KeyCode::C);
  DebugOverlay::showAtStart = false;
  EXPECT_EQ(label->font(), parts_.fontSettings->koreanFont);
  EXPECT_EQ(label->text(), SharedContent().FindText("settings.page.sound")->GetText(EnumLanguages::Korean));
  // Only the labels changed: they show Korean text in the Korean font, while the language setting
  // and its drop-down stay on English.
  EXPECT_EQ(parts_.languageSettings->language, EnumLanguages::English);
  EXPECT_EQ(parts_.languageDropdown->value(), 0);
}

TEST_F(LanguageSettingsTest, TheFirstChoiceSavesTheFlagWithTheOldLanguageOnce) {
  Build();
  Frame();
  // Holds whether or not start-up wrote a save; the file is read only if it exists. What matters
  // is that the flag is not set yet.
  ASSERT_FALSE(SaveExists() && ReadSave().LanguageWasChanged());
  parts_.languageDropdown->SetValue(static_cast<int>(EnumLanguages::Spanish));
  // Choosing Spanish writes the flag at once but not the new language, so the record on disk still
  // says English.
  SaveData first = ReadSave();
  EXPECT_TRUE(first.LanguageWasChanged());
  EXPECT_EQ(first.language, static_cast<int32_t>(EnumLanguages::English));
  // With the file gone, its mere presence after the second choice would show that another save was
  // made.
  std::filesystem::remove(SerializationManager::SavePath("progress"));
  parts_.languageDropdown->SetValue(static_cast<int>(EnumLanguages::French));
  EXPECT_FALSE(SaveExists()) << "later choices do not save by themselves";
  EXPECT_EQ(parts_.languageDropdown->captionText->text(), "Français");
}

// The list opens on the chosen language (Japanese, twelfth of fourteen) and the bar follows the
// option that has the focus, not a count of presses from the top. (The arrows moving the focus
// through the real phone's list: FocusWalkTest.)
TEST_F(LanguageSettingsTest, TheConsoleLanguageListScrollsWithTheFocusedOption) {
  // The platform is decided at creation, so the request has to come before Build.
  PlatformSettings::requestedPlatform = EnumPlatform::Switch;
  SaveData record;
  record.language = static_cast<int32_t>(EnumLanguages::Japanese);
  record.LanguageWasChanged(true);
  WriteSave(record);
  Build();
  scene_->CreateGameObject("Event System")->AddComponent<ui::EventSystem>();
  Frame();
  ui::Dropdown* list = parts_.languageDropdown;
  list->Show();
  Frame();  // finds the scroll bar
  ASSERT_NE(parts_.langScrollbar->FoundScrollbar(), nullptr);
  Transform* content = list->list()->transform().Find("Viewport")->Find("Content");
  ASSERT_NE(content, nullptr);
  // The first round, -1, selects nothing and reads the focus the list opened with. The others jump
  // to the end, up three options and to the top, which a counter of single steps could not follow.
  for (const int option : {-1, 13, 10, 0}) {
    if (option >= 0) content->GetChild(option)->gameObject()->GetComponent<ui::Selectable>()->Select();
    Frame();
    // The bar runs from 1 at the first of fourteen options down to 0 at the last, in thirteen
    // steps: option 10 gives 1 - 10/13, about 0.231, and the opening option 12 about 0.077.
    const int expected = option >= 0 ? option : 12;  // at first, the chosen option
    EXPECT_EQ(parts_.langScrollbar->CurrentOption(), expected);
    // The list view writes the scroll bar back from its content position, a rounding off.
    EXPECT_NEAR(parts_.langScrollbar->FoundScrollbar()->value(), 1.0f - static_cast<float>(expected) / 13.0f, 1e-5)
        << expected;
  }
  list->Hide();
  Frame();
  // Closing the list must reset the option and drop the scroll bar, so that no pointer to a closed
  // list's bar is kept.
  EXPECT_EQ(parts_.langScrollbar->CurrentOption(), 0);
  EXPECT_EQ(parts_.langScrollbar->FoundScrollbar(), nullptr);
}

struct LocaleCase {
  const char* locale;
  int language;  // -1: none
};
class LocaleTableTest : public ::testing::TestWithParam<LocaleCase> {};
TEST_P(LocaleTableTest, MapsTheSystemLocale) {
  const auto got = SystemLanguage::LanguageForLocale(GetParam().locale);
  // No match is an empty optional. It is turned into -1, which no language uses, so it is never
  // dereferenced and one comparison covers both outcomes.
  EXPECT_EQ(got ? static_cast<int>(*got) : -1, GetParam().language) << GetParam().locale;
}
// Both separators are accepted and an encoding suffix is ignored: "pl_PL" and "pl_PL.UTF-8" both
// give 6. The region makes no difference for Portuguese, but it does for Chinese: "zh" and "zh_CN"
// give 10, while Taiwan, Hong Kong or the Hant script give 11. Three Norwegian codes share 8.
// Unsupported, "C" and empty locales give none.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTableTest,
    ::testing::Values(LocaleCase{"pl_PL", 6}, LocaleCase{"pl_PL.UTF-8", 6}, LocaleCase{"en", 0}, LocaleCase{"ru_RU", 1},
                      LocaleCase{"de_AT", 2}, LocaleCase{"tr", 3}, LocaleCase{"es_MX", 4}, LocaleCase{"fr_CA", 5},
                      LocaleCase{"pt_BR", 7}, LocaleCase{"pt-PT", 7}, LocaleCase{"nb_NO", 8}, LocaleCase{"nn", 8},
                      LocaleCase{"no", 8}, LocaleCase{"cs_CZ", 9}, LocaleCase{"zh_CN", 10}, LocaleCase{"zh", 10},
                      LocaleCase{"zh_TW", 11}, LocaleCase{"zh-HK", 11}, LocaleCase{"zh-Hant", 11},
                      LocaleCase{"zh_Hant_TW", 11}, LocaleCase{"ja_JP", 12}, LocaleCase{"ko_KR", 13},
                      LocaleCase{"it_IT", -1}, LocaleCase{"C", -1}, LocaleCase{"", -1}));

TEST(SystemLanguageChoice, TheFirstKnownLocaleWinsAndNoneGivesEnglish) {
  // The list is in order of preference: Italian is skipped as unsupported, and Polish wins because
  // it stands before German.
  EXPECT_EQ(SystemLanguage::ChooseLanguage({"it_IT", "pl_PL", "de_DE"}), EnumLanguages::Polish);
  EXPECT_EQ(SystemLanguage::ChooseLanguage({"it_IT", "sv_SE"}), EnumLanguages::English);
  EXPECT_EQ(SystemLanguage::ChooseLanguage({}), EnumLanguages::English);
}

TEST_F(LanguageSettingsTest, AFirstLaunchTakesTheSystemLanguageAndASaveKeepsItsOwn) {
  // Set before Build so that start-up sees it. With no saved choice, the system's language is
  // taken and also written to the save, which the second launch below relies on.
  SystemLocale::preferredOverride = std::vector<std::string>{"pl_PL"};
  Build();
  Frame();
  EXPECT_EQ(parts_.languageSettings->language, EnumLanguages::Polish);
  EXPECT_EQ(ReadSave().language, static_cast<int32_t>(EnumLanguages::Polish));
  EXPECT_EQ(parts_.labels.front()->text(), SharedContent().FindText("settings.page.sound")->GetText(EnumLanguages::Polish));

  // Next launch, the system says Japanese: the save stands.
  scene_.reset();
  SystemLocale::preferredOverride = std::vector<std::string>{"ja_JP"};
  SaveData fresh;
  // Puts a blank record in place of the one in memory, so the Polish expected below has to come
  // from the save file and not from what the first launch left behind.
  SaveData::current(&fresh);
  Build();
  Frame();
  EXPECT_EQ(parts_.languageSettings->language, EnumLanguages::Polish);
}

}  // namespace
}  // namespace tt::game
