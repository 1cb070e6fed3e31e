#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/TextEngine.h"
#include "game/content/ContentLoader.h"
#include "game/content/TextIds.h"
#include "game/settings/FontSettings.h"

// Every text the players can read, in every language, against the fonts that draw it, and the
// translations that are still missing.
namespace tt::game {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = fs::path(TT_BINARY_DIR) / "assets";
constexpr int kLanguages = 14;

const char* kLanguageNames[kLanguages] = {"English", "Russian",   "German",     "Turkish",   "Spanish",
                                          "French",  "Polish",    "Portuguese", "Norwegian", "Czech",
                                          "Chinese", "ChineseTr", "Japanese",   "Korean"};

class TextCoverageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto loaded = LoadContent(kAssets.string());
    ASSERT_TRUE(loaded) << loaded.error->message();
    content_ = loaded.content.release();
    std::string error;
    ASSERT_TRUE(ui::LoadFontChains(ui::TextEngine::Get(), kAssets.string(), &error)) << error;
  }
  static void TearDownTestSuite() {
    delete content_;
    content_ = nullptr;
  }

  // The code points of every text as shown in `language` (its own text or the English one it
  // falls back to) that `chain` cannot draw, as "language text-id U+XXXX" lines.
  static std::vector<std::string> Missing(EnumLanguages language, const char* chainName) {
    std::vector<std::string> missing;
    const ui::FontChain* chain = ui::TextEngine::Get().Chain(chainName);
    if (!chain) return {std::string("no chain ") + chainName};
    for (const auto& [id, text] : content_->texts()) {
      for (char32_t c : tt::ui::CodePoints(text->GetText(language))) {
        if (c == '\n' || ui::TextEngine::Get().HasGlyph(*chain, c)) continue;
        char line[160];
        std::snprintf(line, sizeof line, "%s (%s font) %s U+%04X", kLanguageNames[static_cast<int>(language)],
                      chainName, id.c_str(), static_cast<unsigned>(c));
        missing.emplace_back(line);
      }
    }
    return missing;
  }

  static Content* content_;
};
Content* TextCoverageTest::content_ = nullptr;

std::string Lines(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += "\n  " + l;
  return s;
}

TEST_F(TextCoverageTest, EveryCodePointOfEveryTextIsInItsLanguagesFont) {
  std::vector<std::string> missing;
  for (int i = 0; i < kLanguages; ++i) {
    const auto language = static_cast<EnumLanguages>(i);
    auto add = [&](const std::vector<std::string>& m) { missing.insert(missing.end(), m.begin(), m.end()); };
    add(Missing(language, FontSettings::ChainName(language, EnumFonts::Pixel)));
    // The dyslexia-friendly font where it can be picked in the language.
    if (FontSettings::DyslexicFontDraws(language))
      add(Missing(language, FontSettings::ChainName(language, EnumFonts::Dyslexic)));
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " code points have no glyph:" << Lines(missing);
}

// Which face draws each language's text, not only that some face does: Chinese, Japanese and Korean
// in the face of their own script's forms and nothing else; every other language's words each in one
// face (the pixel font, or the fallback for the whole of a word whose letters it lacks), the
// number after a word in the word's face; the dyslexia-friendly font draws every letter it is
// picked for, and is not offered for a script it lacks.
TEST_F(TextCoverageTest, EachLanguagesTextIsDrawnInTheFaceMeantForIt) {
  struct Own {
    EnumLanguages language;
    const char* file;
    int face;
  } own[] = {{EnumLanguages::Chinese, "wqy-zenhei.ttc", 0},
             {EnumLanguages::ChineseTr, "NotoSansCJK-Regular.ttc", 3},
             {EnumLanguages::Japanese, "NotoSansCJK-Regular.ttc", 0},
             {EnumLanguages::Korean, "NotoSansCJK-Regular.ttc", 1}};
  ui::TextEngine& engine = ui::TextEngine::Get();
  for (const Own& o : own) {
    const ui::FontChain* chain = engine.Chain(FontSettings::ChainName(o.language, EnumFonts::Dyslexic));
    ASSERT_NE(chain, nullptr) << kLanguageNames[static_cast<int>(o.language)];
    const auto first = engine.FaceOf(*chain, 0);
    EXPECT_EQ(fs::path(first.path).filename(), o.file) << kLanguageNames[static_cast<int>(o.language)];
    EXPECT_EQ(first.index, o.face) << kLanguageNames[static_cast<int>(o.language)];
  }
  EXPECT_EQ(std::string(FontSettings::ChainName(EnumLanguages::Russian, EnumFonts::Dyslexic)), ui::kPixelChain)
      << "the dyslexia-friendly font has no Cyrillic";

  auto isLetterOrDigit = [](char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x400 && c <= 0x52F);
  };
  std::vector<std::string> wrong;
  auto say = [&](EnumLanguages l, const char* chainName, const std::string& id, const std::string& what) {
    wrong.push_back(std::string(kLanguageNames[static_cast<int>(l)]) + " (" + chainName + ") " + id + ": " + what);
  };
  for (int i = 0; i < kLanguages; ++i) {
    const auto language = static_cast<EnumLanguages>(i);
    std::vector<const char*> chains = {FontSettings::ChainName(language, EnumFonts::Pixel)};
    if (FontSettings::DyslexicFontDraws(language)) chains.push_back(FontSettings::ChainName(language, EnumFonts::Dyslexic));
    for (const char* chainName : chains) {
      const ui::FontChain* chain = engine.Chain(chainName);
      ASSERT_NE(chain, nullptr) << chainName;
      const bool wholeInFirst = FontSettings::NeedsCjkFont(language) || std::string(chainName) == ui::kDyslexicChain;
      for (const auto& [id, text] : content_->texts()) {
        // The language list names each language in its own words, the same in every language;
        // each name is checked in the language it names.
        const auto* name = std::find(std::begin(text_ids::kLanguageNames), std::end(text_ids::kLanguageNames), id);
        if (name != std::end(text_ids::kLanguageNames) && name - std::begin(text_ids::kLanguageNames) != i) continue;
        const std::string shown = text->GetText(language);
        const std::u32string cps = ui::CodePoints(shown);
        const std::vector<int> faces = engine.FacesOf(*chain, shown);
        int wordFace = -1, lastWordFace = -1;
        bool wordHasLetters = false;
        for (size_t k = 0; k <= cps.size(); ++k) {
          const char32_t c = k < cps.size() ? cps[k] : U' ';
          if (c == ' ' || c == '\n' || c == 0x3000) {
            if (wordFace >= 0 && wordHasLetters) lastWordFace = wordFace;
            if (c == '\n') lastWordFace = -1;
            wordFace = -1;
            wordHasLetters = false;
            continue;
          }
          const int f = faces[k];
          if (wholeInFirst) {
            // Letters and digits from the language's own face; a mark it lacks may come from another.
            if (f != 0 && (isLetterOrDigit(c) || c >= 0x2E80)) {
              char cp[16];
              std::snprintf(cp, sizeof cp, "U+%04X", static_cast<unsigned>(c));
              say(language, chainName, id, std::string(cp) + " from face " + std::to_string(f));
            }
            continue;
          }
          if (!isLetterOrDigit(c)) continue;
          const bool letter = !(c >= '0' && c <= '9');
          if (wordFace < 0) {
            wordFace = f;
            // A number after a word is drawn in the word's face.
            if (!letter && lastWordFace >= 0 && f != lastWordFace) {
              bool numberOnly = true;
              for (size_t q = k; q < cps.size() && cps[q] != ' ' && cps[q] != '\n'; ++q)
                numberOnly = numberOnly && !(isLetterOrDigit(cps[q]) && !(cps[q] >= '0' && cps[q] <= '9'));
              if (numberOnly) say(language, chainName, id, "a number in another face than the word before it");
            }
          } else if (f != wordFace) {
            say(language, chainName, id, "a word drawn in two faces: " + shown);
            wordFace = f;
          }
          wordHasLetters = wordHasLetters || letter;
        }
      }
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " texts are drawn in a face not meant for them:" << Lines(wrong);
}

TEST_F(TextCoverageTest, TheCheckSeesACharacterNoFontHas) {
  // A private-use code point is in no shipped font: were it in a text, the check above would name it.
  const ui::FontChain* pixel = ui::TextEngine::Get().Chain(ui::kPixelChain);
  ASSERT_NE(pixel, nullptr);
  EXPECT_FALSE(ui::TextEngine::Get().HasGlyph(*pixel, U'\U000F0001'));
  // And the pixel face alone lacks letters the chain has to find further down.
  std::string error;
  const ui::FontChain* first = ui::TextEngine::Get().LoadChain(
      {"test.pixel-first-face", {(kAssets / "fonts/DotGothic16-Regular.ttf").string()}}, &error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_FALSE(ui::TextEngine::Get().HasGlyph(*first, U'ę'));
  EXPECT_TRUE(ui::TextEngine::Get().HasGlyph(*pixel, U'ę'));
}

TEST_F(TextCoverageTest, NoLanguageFallsBackToEnglishExceptForTheSharedLanguageNames) {
  // The language list shows each language's name in its own language, the same in every file.
  const std::set<std::string> shared(std::begin(text_ids::kLanguageNames),
                                     std::end(text_ids::kLanguageNames));
  std::vector<std::string> fallsBack;
  for (int i = 1; i < kLanguages; ++i) {
    const auto language = static_cast<EnumLanguages>(i);
    std::string ids;
    for (const auto& [id, text] : content_->texts())
      if (text->Slot(language).empty() && !shared.count(id)) ids += " " + id;
    if (!ids.empty()) fallsBack.push_back(std::string(kLanguageNames[i]) + ":" + ids);
  }
  EXPECT_TRUE(fallsBack.empty()) << "texts shown in English:" << Lines(fallsBack);
  for (const auto& id : shared) {
    const TextSO* name = content_->FindText(id);
    ASSERT_NE(name, nullptr) << id;
    for (int i = 1; i < kLanguages; ++i)
      EXPECT_EQ(name->GetText(static_cast<EnumLanguages>(i)), name->english)
          << id << " in " << kLanguageNames[i];
  }
}

}  // namespace
}  // namespace tt::game
