/*
 * Checks the size FitWords picks for a caption against the text engine's own measurements. A
 * caption whose words fit stays at 32; otherwise the size must be the largest whole one at which
 * the widest word fits, with 12 as the floor. No exact sizes are written down, so the test does
 * not depend on the metrics of a particular font.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/TextEngine.h"
#include "game/settings/FitWords.h"
#include "tests/unit/settings/SettingsFixture.h"

// Captions of narrow keys keep their words whole in every language.
namespace tt::game {
namespace {

float WidestWord(const ui::Text& label, float size) {
  ui::TextRequest request;
  request.font = label.font();
  request.pixelSize = static_cast<int>(size);
  float widest = 0;
  std::string_view all = label.text();
  // When no space is left, find returns npos and min turns it into the text's length, so `start`
  // becomes size + 1 and the loop ends. "Fonds d'écran" is measured as "Fonds" and "d'écran".
  for (size_t start = 0; start <= all.size();) {
    const size_t end = std::min(all.find(' ', start), all.size());
    request.utf8 = all.substr(start, end - start);
    widest = std::max(widest, static_cast<float>(ui::TextEngine::Get().Measure(request).width));
    start = end + 1;
  }
  return widest;
}

TEST(FitWordsTest, TheSizeShrinksUntilTheLongestWordFitsAndNoFurther) {
  testing_settings::SharedContent();  // the fonts
  Scene scene("fit", 1);
  ui::Text* label = ui::CreateText(scene, nullptr, "Key", "", ui::TextEngine::Get().Chain(ui::kPixelChain),
                                   32, {1, 1, 1, 1});
  struct Case {
    const char* text;
    float width;
    bool shrinks;
  } cases[] = {{"Info", 190, false},
               {"Einstellungen", 178, true},
               {"Fonds d'écran", 178, false},  // two short words wrap between them
               {"Konfigurationsmöglichkeiten", 60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    label->SetText(c.text);
    const float size = FitWords::SizeFor(*label, c.width, 32, 12);
    if (!c.shrinks) {
      EXPECT_EQ(size, 32);
      continue;
    }
    EXPECT_LT(size, 32);
    EXPECT_GE(size, 12) << "never below the smallest size";
    // At 12 the floor may have stopped the search while the word is still too wide, so the fit is
    // checked only above it.
    if (size > 12) {
      EXPECT_LE(WidestWord(*label, size), c.width);
      EXPECT_GT(WidestWord(*label, size + 1), c.width) << "the largest size that fits";
    }
  }
}

}  // namespace
}  // namespace tt::game
