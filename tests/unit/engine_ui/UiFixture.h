/*
 * Base for the UI tests: it builds a scene, steps engine frames by hand with scripted input, and
 * renders to an offscreen target whose pixels can be read back. A test calls Load first, then the
 * input helpers, each of which runs whole frames, and Draw when it needs pixels. Scenes, input,
 * time and screen size are process-wide state, so they are reset around each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/text/FontCatalog.h"

namespace tt::testing_ui {

// A loaded scene on a screen of the given size, frames stepped by hand with scripted pointer input.
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Instance().Reset();
    Input::Reset();
    Time::Reset();
    SetScreen(540, 960);
  }
  void TearDown() override {
    SceneManager::Instance().Reset();
    Input::Reset();
  }

  static void SetScreen(int w, int h) {
    Screen::width = w;
    Screen::height = h;
  }

  Scene& Load(const std::function<void(Scene&)>& build) {
    // The lambda holds its own copy of `build`, so the registered builder does not refer to the
    // caller's parameter once Load has returned.
    SceneManager::Instance().Register(1, "ui", [build](Scene& s) { build(s); });
    Scene* scene = SceneManager::Instance().LoadSceneImmediate(1);
    EXPECT_NE(scene, nullptr);
    return *scene;
  }

  // One frame; `feed` runs after the per-frame input edges are cleared.
  void Frame(const std::function<void()>& feed = nullptr) {
    Input::BeginFrame();
    if (feed) feed();
    RunEngineFrame(1.0f / 60.0f);
  }
  void Press(Vector2 at, int finger = 0) {
    Frame([&] { Input::FeedTouch({finger, at, TouchPhase::Began}); });
  }
  void MoveTo(Vector2 at, int finger = 0) {
    Frame([&] { Input::FeedTouch({finger, at, TouchPhase::Moved}); });
  }
  void Release(Vector2 at, int finger = 0) {
    Frame([&] { Input::FeedTouch({finger, at, TouchPhase::Ended}); });
  }
  void Tap(Vector2 at) {
    // Press and release need a frame each, so that the engine sees both; the third frame runs
    // without new input.
    Press(at);
    Release(at);
    Frame();
  }
  void Key(KeyCode key) {
    Frame([&] { Input::FeedKey(key, true); });
    Frame([&] { Input::FeedKey(key, false); });
  }

  SdlRenderBackend& Draw() {
    // The target is kept between draws and replaced when the screen size changes, which ends the
    // life of the reference an earlier Draw returned.
    if (!target_ || target_->width() != Screen::width || target_->height() != Screen::height) {
      std::string error;
      target_ = SdlRenderBackend::Offscreen(Screen::width, Screen::height, &error);
      EXPECT_NE(target_, nullptr) << error;
    }
    renderer_.Render(*target_);
    return *target_;
  }

  static const ui::FontChain* Font() {
    // Loaded once per process. A failed load is reported only in the test that asks first; later
    // ones just get the stored pointer, so a test should assert that it is not null.
    static const ui::FontChain* chain = [] {
      std::string error;
      const std::string assets = std::string(TT_BINARY_DIR) + "/assets";
      EXPECT_TRUE(ui::LoadFontChains(ui::TextEngine::Get(), assets, &error)) << error;
      return ui::TextEngine::Get().Chain(ui::kPixelChain);
    }();
    return chain;
  }

  // A screen canvas at 1 canvas unit per pixel, so layouts in tests read in pixels.
  static ui::Canvas* PixelCanvas(Scene& s) {
    ui::Canvas* c = ui::CreateCanvas(s, "Canvas");
    c->scaleMode = ui::ScaleMode::ConstantPixelSize;
    c->scaleFactor = 1.0f;
    c->Refresh();
    return c;
  }

  SceneRenderer renderer_;
  std::unique_ptr<SdlRenderBackend> target_;
};

// Compares red, green and blue one by one and ignores alpha. The default tolerance is three steps
// of an 8-bit channel, about 0.012.
inline ::testing::AssertionResult NearColor(Color actual, Color expected, float tolerance = 3.0f / 255.0f) {
  const bool ok = std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
                  std::abs(actual.b - expected.b) <= tolerance;
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b
                                       << ") expected (" << expected.r << ", " << expected.g << ", "
                                       << expected.b << ")";
}

}  // namespace tt::testing_ui
