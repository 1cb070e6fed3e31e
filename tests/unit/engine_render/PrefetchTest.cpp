// Pictures rasterised ahead on worker threads (before a target exists, or together at the start
// of a frame) must draw exactly as those rasterised when drawn, and ones never drawn must not stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RenderFixture.h"

namespace tt::testing_render {
namespace {

class PrefetchTest : public RenderFixture {
 protected:
  std::shared_ptr<Sprite> Picture(const std::string& name, const char* colour) {
    const std::string path = ::testing::TempDir() + "/tt_prefetch_" + name + ".svg";
    std::ofstream(path) << "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40' viewBox='0 0 40 40'>"
                           "<rect x='0' y='0' width='20' height='40' fill='"
                        << colour << "'/><circle cx='30' cy='20' r='8' fill='" << colour << "'/></svg>";
    std::string error;
    auto sprite = Sprite::Load(path, 10.0f, &error);
    EXPECT_TRUE(sprite) << error;
    return sprite;
  }
};

TEST_F(PrefetchTest, PicturesMadeAheadDrawAsPicturesMadeWhenDrawn) {
  auto red = Picture("red", "#ff0000"), green = Picture("green", "#00ff00");
  SpriteRenderer *a = nullptr, *b = nullptr;
  Load([&](Scene& s) {
    a = s.CreateGameObject("a")->AddComponent<SpriteRenderer>();
    a->sprite = red;
    GameObject* right = s.CreateGameObject("b");
    right->transform().localPosition = {2.5f, 0, 0};
    b = right->AddComponent<SpriteRenderer>();
    b->sprite = green;
  });
  // The reference: drawn without anything made ahead.
  std::unique_ptr<SdlRenderBackend> plain;
  {
    std::string error;
    plain = SdlRenderBackend::Offscreen(100, 100, &error);
    ASSERT_TRUE(plain) << error;
    SceneRenderer r;
    r.Render(*plain);
  }
  // Made ahead before the target exists, at the size the frame will want, plus a size it will not
  // (dropped with the frame; the sanitizer build sees it freed).
  renderer_.Prefetch(100, 100);
  SdlRenderBackend::PrefetchRaster(*red, 13, 13);
  SdlRenderBackend& ahead = Draw();
  EXPECT_EQ(ahead.rasterisations(), 2);
  for (int y = 0; y < 100; y += 3)
    for (int x = 0; x < 100; x += 3) {
      const Color p = plain->ReadPixel(x, y), q = ahead.ReadPixel(x, y);
      ASSERT_EQ(p, q) << "at (" << x << ", " << y << ")";
    }
}

}  // namespace
}  // namespace tt::testing_render

namespace tt::testing_render {
namespace {

// Draws like a user interface: one picture into a texture before the scene, one over it after.
class PicturesPass : public RenderPass {
 public:
  std::shared_ptr<Sprite> target = Sprite::RenderTarget(32, 32), inTexture, overScene, hidden;
  void BeforeScene(RenderBackend& t) override {
    if (!t.BeginRenderTarget(*target, {0, 0, 0, 0})) return;
    const MeshVertex v[4] = {{{0, 0}, {0, 0}}, {{30, 0}, {1, 0}}, {{30, 30}, {1, 1}}, {{0, 30}, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    t.DrawMesh(inTexture.get(), 30, 30, v, 4, idx, 6, {1, 1, 1, 1});
    t.EndRenderTarget();
  }
  void AfterScene(RenderBackend& t) override {
    t.DrawQuad(overScene.get(), ScreenQuad{{{{10, 60}, {50, 60}, {50, 20}, {10, 20}}}, 40, 40}, {1, 1, 1, 1});
    t.DrawQuad(hidden.get(), ScreenQuad{{{{0, 40}, {40, 40}, {40, 0}, {0, 0}}}, 40, 40}, {1, 1, 1, 0});
  }
};

TEST_F(PrefetchTest, PicturesThatPassesDrawAreMadeAheadAtTheSizesTheyAskFor) {
  PicturesPass pass;
  pass.inTexture = Picture("in_texture", "#0000ff");
  pass.overScene = Picture("over_scene", "#ff00ff");
  pass.hidden = Picture("hidden", "#00ffff");
  Load([](Scene&) {});
  SceneRenderer::AddPass(&pass);
  renderer_.Prefetch(100, 100);
  EXPECT_TRUE(SdlRenderBackend::RasterPending(*pass.inTexture, 30, 30));
  EXPECT_TRUE(SdlRenderBackend::RasterPending(*pass.overScene, 40, 40));
  EXPECT_FALSE(SdlRenderBackend::RasterPending(*pass.hidden, 40, 40)) << "a fully transparent picture is not drawn";
  SdlRenderBackend& target = Draw();
  SceneRenderer::RemovePass(&pass);
  // Both drawn from what was made ahead, and nothing is left waiting.
  EXPECT_EQ(target.rasterisations(), 2);
  EXPECT_FALSE(SdlRenderBackend::RasterPending(*pass.inTexture, 30, 30));
  EXPECT_FALSE(SdlRenderBackend::RasterPending(*pass.overScene, 40, 40));
  EXPECT_TRUE(Near(target.ReadPixel(20, 40), {1, 0, 1, 1}));
}

}  // namespace
}  // namespace tt::testing_render
