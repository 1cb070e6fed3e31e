/*
 * Gives render tests a scene with a camera and an offscreen target whose pixels can be read back.
 * A test calls Load to fill the scene, then Draw to render it, and compares pixels with Near. It
 * may change components between draws, since each Draw renders the scene afresh. The scene manager
 * is shared by the whole process, so it is reset around each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace tt::testing_render {

// A scene on the SceneManager with a camera at the origin; a 100x100 target at orthographic size 5
// shows 10 pixels per world unit, so world (0, 0) is pixel (50, 50).
class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override { SceneManager::Instance().Reset(); }
  void TearDown() override { SceneManager::Instance().Reset(); }

  // Builds and loads scene 1 with a camera, then runs `build` on it.
  Scene& Load(const std::function<void(Scene&)>& build, Color background = {0, 0, 0, 1}) {
    // The builder is copied into the registered function, but whatever it captured by reference is
    // not, so the scene must not be loaded again once those locals are gone.
    SceneManager::Instance().Register(1, "render", [build, background](Scene& s) {
      auto* cam = s.CreateGameObject("camera")->AddComponent<Camera>();
      cam->orthographicSize = 5.0f;
      cam->backgroundColor = background;
      build(s);
    });
    Scene* scene = SceneManager::Instance().LoadSceneImmediate(1);
    EXPECT_NE(scene, nullptr);
    return *scene;
  }

  static SpriteRenderer* AddSolid(Scene& s, const char* name, Vector2 size, Color color, Vector3 at = {},
                                  int order = 0) {
    GameObject* go = s.CreateGameObject(name);
    go->transform().localPosition = at;
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Solid(size);
    r->color = color;
    r->sortingOrder = order;
    return r;
  }

  // Keeps one target and makes a new one only when the size changes. A reference from an earlier
  // Draw therefore shows the newest picture after a draw of the same size, and dangles after one
  // of another size.
  SdlRenderBackend& Draw(int w = 100, int h = 100) {
    if (!target_ || target_->width() != w || target_->height() != h) {
      std::string error;
      target_ = SdlRenderBackend::Offscreen(w, h, &error);
      EXPECT_NE(target_, nullptr) << error;
    }
    renderer_.Render(*target_);
    return *target_;
  }

  SceneRenderer renderer_;
  std::unique_ptr<SdlRenderBackend> target_;
};

// The default tolerance is two steps of an 8-bit channel, about 0.0078, so 0.5 stored as 128 / 255
// = 0.502 still matches. Alpha is compared too, and a failure prints both colours.
inline ::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 2.0f / 255.0f) {
  const bool ok =
      std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << ") expected ("
         << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a << ")";
}

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};

}  // namespace tt::testing_render
