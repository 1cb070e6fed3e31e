#include "tests/unit/engine_ui/UiFixture.h"

namespace tt::testing_ui {
namespace {

class TextTest : public UiFixture {
 protected:
  ui::Text* label = nullptr;
  void Build(int w, int h) {
    SceneManager::Instance().Reset();
    SetScreen(w, h);
    Load([this](Scene& s) {
      ui::Canvas* canvas = ui::CreateCanvas(s, "Canvas", {1080, 1920}, 0.0f);
      label = ui::CreateText(s, canvas->gameObject(), "label", "Tempo Table", Font(), 60.0f, {1, 1, 1, 1});
      ui::Place(label->gameObject(), {0.5f, 0.5f}, {0, 0}, {900, 200});
      label->alignment = ui::TextAlign::Center;
      label->verticalAlignment = ui::VerticalAlign::Middle;
    });
  }
};

// Glyphs are rasterised for the size they cover on screen, not scaled from one bitmap.
TEST_F(TextTest, RunIsRasterisedAtTheOnScreenSize) {
  ASSERT_NE(Font(), nullptr);
  Build(540, 960);
  Draw();
  const int smallH = label->renderedHeight(), smallW = label->renderedWidth();
  ASSERT_GT(smallH, 0);
  Build(1080, 1920);
  Draw();
  EXPECT_NEAR(label->renderedHeight(), 2 * smallH, 2);
  EXPECT_NEAR(label->renderedWidth(), 2 * smallW, 4);
  // Drawn in the middle of the screen in the label's colour.
  SdlRenderBackend& frame = Draw();
  int lit = 0;
  for (int x = 340; x < 740; ++x)
    if (frame.ReadPixel(x, 960).r > 0.5f) ++lit;
  EXPECT_GT(lit, 20);
}

// One line wider than its box ends after the last whole word that fits, in an ellipsis; one word
// alone too long is cut between letters; a text with room is drawn whole. text() keeps the whole.
TEST_F(TextTest, ALineTooWideEndsAfterAWholeWordInAnEllipsis) {
  ASSERT_NE(Font(), nullptr);
  Build(1080, 1920);  // one canvas unit a pixel
  label->wrap = false;
  label->ellipsis = true;
  label->alignment = ui::TextAlign::Left;
  auto width = [](std::string_view text) {
    ui::TextRequest req;
    req.utf8 = text;
    req.font = Font();
    req.pixelSize = 60;
    return ui::TextEngine::Get().Measure(req).width;
  };
  struct Case {
    const char* text;
    float box;
    const char* drawn;  // null: whole
  } cases[] = {{"Rainy Window Homework", 0, "Rainy Window\u2026"},
               {"Rainy Window Homework", 5000, nullptr},
               {"Supercalifragilistic", 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    label->SetText(c.text);
    const float box = c.box > 0 ? c.box : static_cast<float>(width("Rainy Window Homew"));
    ui::RectOf(label->gameObject())->SetSizeDelta({box, 200});
    Draw();
    EXPECT_EQ(label->text(), c.text);
    EXPECT_LE(label->renderedWidth(), static_cast<int>(box) + 1);
    if (c.drawn) {
      EXPECT_TRUE(label->shortened());
      EXPECT_EQ(label->renderedWidth(), width(c.drawn));
    } else if (c.box > 0) {
      EXPECT_FALSE(label->shortened());
      EXPECT_EQ(label->renderedWidth(), width(c.text));
    } else {
      // One word: as many letters as fit before the ellipsis.
      EXPECT_TRUE(label->shortened());
      EXPECT_GT(label->renderedWidth(), static_cast<int>(box) - width("ii\u2026") - 40);
    }
  }
}

// A label that did not change costs no new run; colour and opacity are a tint; a new text, size or
// font redraws only that label.
TEST_F(TextTest, UnchangedLabelIsNotRasterisedAgain) {
  ASSERT_NE(Font(), nullptr);
  Build(540, 960);
  Scene* scene = SceneManager::Instance().GetActiveScene();
  ui::Text* other = ui::CreateText(*scene, label->transform().parent()->gameObject(), "other", "2", Font(), 40.0f);
  ui::Place(other->gameObject(), {0, 0}, {50, 50}, {200, 80});
  Draw();
  const long labelRuns = label->rebuilds(), otherRuns = other->rebuilds();
  const long engineRuns = ui::TextEngine::Get().rasterisations();
  for (int i = 0; i < 5; ++i) {
    Frame();
    Draw();
  }
  label->color = {1, 0, 0, 0.5f};
  label->SetAlpha(0.25f);
  label->SetText("Tempo Table");  // the same text
  Draw();
  EXPECT_EQ(label->rebuilds(), labelRuns);
  EXPECT_EQ(ui::TextEngine::Get().rasterisations(), engineRuns);

  label->SetText("Tempo");
  Draw();
  label->fontSize = 30.0f;
  Draw();
  EXPECT_EQ(label->rebuilds(), labelRuns + 2);
  EXPECT_EQ(other->rebuilds(), otherRuns);
}

// A label drawn at a scale that changes every frame (a panel growing) keeps its run, drawn scaled,
// and is rasterised at the new size once the scale has held still for a few draws.
TEST_F(TextTest, AScaleAnimationDoesNotRasteriseEveryFrame) {
  ASSERT_NE(Font(), nullptr);
  Build(540, 960);
  Transform& panel = label->transform();
  Draw();
  const long runs = label->rebuilds();
  const int height = label->renderedHeight();
  for (int f = 1; f <= 20; ++f) {
    const float s = 1.0f + 0.05f * static_cast<float>(f);
    panel.localScale = {s, s, 1};
    Draw();
  }
  EXPECT_EQ(label->rebuilds(), runs) << "no run while the scale moves";
  EXPECT_EQ(label->renderedHeight(), height);
  for (int f = 0; f < ui::Text::kSettleDraws; ++f) Draw();
  EXPECT_EQ(label->rebuilds(), runs + 1);
  EXPECT_NEAR(label->renderedHeight(), 2 * height, 2) << "crisp at twice the size";
  for (int f = 0; f < 5; ++f) Draw();
  EXPECT_EQ(label->rebuilds(), runs + 1);
}

TEST_F(TextTest, AutoSizeFitsTheBox) {
  ASSERT_NE(Font(), nullptr);
  Build(1080, 1920);
  label->autoSize = true;
  label->minSize = 10;
  label->maxSize = 300;
  label->wrap = false;
  Draw();
  const float fitted = label->fontSizeUsed();
  EXPECT_GT(fitted, 60.0f);
  EXPECT_LT(fitted, 300.0f);
  EXPECT_LE(label->renderedWidth(), 900);
  EXPECT_LE(label->renderedHeight(), 200);
  // A narrower box takes a smaller size.
  ui::RectOf(label->gameObject())->SetSizeDelta({300, 200});
  Draw();
  EXPECT_LT(label->fontSizeUsed(), fitted);
  EXPECT_LE(label->renderedWidth(), 300);
}

}  // namespace
}  // namespace tt::testing_ui
