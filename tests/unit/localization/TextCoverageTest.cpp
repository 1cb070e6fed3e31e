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

bool IsCjk(EnumLanguages l) { return static_cast<int>(l) >= static_cast<int>(EnumLanguages::Chinese); }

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
    if (IsCjk(language)) {
      add(Missing(language, ui::kCjkChain));
    } else {
      add(Missing(language, ui::kPixelChain));
      // The dyslexia-friendly font can be picked in any of these languages.
      add(Missing(language, ui::kDyslexicChain));
    }
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " code points have no glyph:" << Lines(missing);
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
