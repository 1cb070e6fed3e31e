#include <functional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/unit/engine_ui/UiFixture.h"

namespace tt::testing_ui {
namespace {

// A 200 x 100 render-texture canvas shown unscaled in the middle of a 500 x 500 screen (50 px a
// unit, the texture 2 x 1 units): texel (x, y) of the canvas lands on screen pixel
// (200 + x / 2, 275 - y / 2), y down.
class RenderTextureRedrawTest : public UiFixture {
 protected:
  void Build() {
    SetScreen(500, 500);
    Load([&](Scene& s) {
      s.CreateGameObject("camera")->AddComponent<Camera>()->orthographicSize = 5.0f;
      GameObject* phone = s.CreateGameObject("phone");
      screen = phone->AddComponent<SpriteRenderer>();
      canvas = ui::CreateCanvas(s, "PhoneCanvas", {200, 100}, 0.0f);
      canvas->renderMode = ui::RenderMode::RenderTexture;
      canvas->textureWidth = 200;
      canvas->textureHeight = 100;
      canvas->pixelsPerUnit = 100.0f;
      canvas->targetRenderer = screen;
      canvas->clearColor = {0, 0, 0, 1};
      red = ui::CreateImage(s, canvas->gameObject(), "red", {1, 0, 0, 1});
      ui::Place(red->gameObject(), {0, 0}, {0, 0}, {100, 100});
      blue = ui::CreateImage(s, canvas->gameObject(), "blue", {0, 0, 1, 1});
      ui::Place(blue->gameObject(), {0, 0}, {60, 0}, {100, 100});  // over red's right part
      fill = ui::CreateImage(s, canvas->gameObject(), "fill", {0, 1, 0, 1});
      fill->type = ui::ImageType::Filled;
      fill->fillMethod = ui::FillMethod::Horizontal;
      ui::Place(fill->gameObject(), {0, 0}, {170, 0}, {30, 100});
      label = ui::CreateText(s, canvas->gameObject(), "label", "A", Font(), 20.0f, {1, 1, 1, 1});
      ui::Place(label->gameObject(), {0, 0}, {160, 70}, {40, 30});
    });
    Frame();
  }
  Color Texel(float x, float y) { return target_->ReadPixel(static_cast<int>(200 + x / 2), static_cast<int>(275 - y / 2)); }


 public:
  SpriteRenderer* screen = nullptr;
  ui::Canvas* canvas = nullptr;
  ui::Image *red = nullptr, *blue = nullptr, *fill = nullptr;
  ui::Text* label = nullptr;
};

TEST_F(RenderTextureRedrawTest, AnUnchangedCanvasKeepsItsTextureAndStillShowsIt) {
  Build();
  Draw();
  const long first = canvas->textureRedraws();
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(NearColor(Texel(30, 50), {1, 0, 0, 1}));
  for (int i = 0; i < 3; ++i) {
    Frame();
    Draw();
  }
  EXPECT_EQ(canvas->textureRedraws(), first);
  // What the texture held is still on screen, though nothing was drawn into it.
  EXPECT_TRUE(NearColor(Texel(30, 50), {1, 0, 0, 1}));
  EXPECT_TRUE(NearColor(Texel(120, 50), {0, 0, 1, 1}));
}

// Each change redraws the texture on the next frame, once, and the screen shows it.
TEST_F(RenderTextureRedrawTest, EveryKindOfChangeRedrawsOnTheNextFrame) {
  struct Case {
    std::string name;
    std::function<void(RenderTextureRedrawTest&)> change;
    Vector2 texel;
    Color expected;
  };
  const std::vector<Case> cases = {
      {"colour", [](auto& t) { t.red->color = {1, 1, 0, 1}; }, {30, 50}, {1, 1, 0, 1}},
      {"rectangle moved", [](auto& t) { ui::Place(t.red->gameObject(), {0, 0}, {0, 0}, {50, 100}); }, {55, 50}, {0, 0, 0, 1}},
      {"sprite", [](auto& t) {
         const uint8_t white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
         t.blue->sprite = Sprite::FromRGBA(white, 2, 2, 8);
       }, {120, 50}, {0, 0, 1, 1}},
      {"fill", [](auto& t) { t.fill->SetFillAmount(0.0f); }, {185, 20}, {0, 0, 0, 1}},
      {"text", [](auto& t) { t.label->SetText("WWW"); }, {0, 0}, {0, 0, 0, 0}},
      {"object inactive", [](auto& t) { t.blue->gameObject()->SetActive(false); }, {80, 50}, {1, 0, 0, 1}},
      {"graphic disabled", [](auto& t) { t.blue->SetEnabled(false); }, {80, 50}, {1, 0, 0, 1}},
      {"sibling order", [](auto& t) { t.red->transform().SetAsLastSibling(); }, {80, 50}, {1, 0, 0, 1}},
      {"canvas scale", [](auto& t) { t.canvas->referenceResolution = {400, 200}; }, {40, 40}, {0, 0, 1, 1}},
      {"clear colour", [](auto& t) { t.canvas->clearColor = {1, 1, 1, 1}; }, {165, 20}, {1, 1, 1, 1}},
      {"canvas disabled", [](auto& t) { t.canvas->SetEnabled(false); }, {30, 50}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneManager::Instance().Reset();
    target_.reset();
    Build();
    Draw();
    Frame();
    Draw();
    const long before = canvas->textureRedraws();
    c.change(*this);
    Frame();
    Draw();
    EXPECT_EQ(canvas->textureRedraws(), before + 1);
    if (c.expected.a > 0.0f) {
      EXPECT_TRUE(NearColor(Texel(c.texel.x, c.texel.y), c.expected));
    }
    // Text scaled by a change settles over a few draws and may redraw once more; after that the
    // texture is left alone again.
    for (int i = 0; i < 12; ++i) {
      Frame();
      Draw();
    }
    const long settled = canvas->textureRedraws();
    Frame();
    Draw();
    EXPECT_EQ(canvas->textureRedraws(), settled) << "settled again after the change";
  }
}

}  // namespace
}  // namespace tt::testing_ui
