// A scene loaded behind another gets its first frame's textures made ahead, a bounded amount per
// frame, so that the frame that first shows it makes none and draws as if it had made them itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "RenderFixture.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/render/TextureUpload.h"

namespace tt::testing_render {
namespace {

std::shared_ptr<Sprite> Picture(const std::string& name, const char* colour, float pixelsPerUnit) {
  // Per process: the tests of this file run side by side, each writing its pictures afresh.
  const std::string path = ::testing::TempDir() + "/tt_upload_" + std::to_string(::getpid()) + "_" + name + ".svg";
  // Opaque on the left, see-through on the right: both kinds of texture are made.
  std::ofstream(path) << "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40' viewBox='0 0 40 40'>"
                         "<rect x='0' y='0' width='20' height='40' fill='"
                      << colour << "'/><circle cx='30' cy='20' r='8' fill='" << colour << "' opacity='0.5'/></svg>";
  std::string error;
  auto sprite = Sprite::Load(path, pixelsPerUnit, &error);
  EXPECT_TRUE(sprite) << error;
  return sprite;
}

// The main scene: a camera, small pictures, and one drawn far larger than a frame's share of copying.
void BuildMain(Scene& s) {
  auto* cam = s.CreateGameObject("camera")->AddComponent<Camera>();
  cam->orthographicSize = 5.0f;
  const char* colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#00ffff", "#ff00ff", "#804020", "#208040"};
  int i = 0;
  for (const char* c : colours) {
    GameObject* go = s.CreateGameObject(std::string("small ") + c);
    go->transform().localPosition = {-4.0f + static_cast<float>(i % 4) * 2.5f, i < 4 ? 3.0f : -3.0f, 0.0f};
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = Picture(std::string("small") + std::to_string(i++), c, 10.0f);
    r->sortingOrder = 1;
  }
  // 40 document pixels at 1.2 pixels per unit: 33 units, about 1333 x 1333 pixels on this target.
  auto* big = s.CreateGameObject("big")->AddComponent<SpriteRenderer>();
  big->sprite = Picture("big", "#808080", 1.2f);
}

class TextureUploadTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    TextureUpload::Get().Cancel();
    Time::Reset();
    auto& sm = SceneManager::Instance();
    sm.Register(0, "logo", [](Scene& s) { s.CreateGameObject("camera")->AddComponent<Camera>()->orthographicSize = 5.0f; });
    sm.Register(1, "main", BuildMain);
    sm.SetFinishing(1, [](Scene& staged, float& share) { return TextureUpload::Get().Finish(staged, share); });
    std::string error;
    target_ = SdlRenderBackend::Offscreen(kSize, kSize, &error);
    ASSERT_TRUE(target_) << error;
  }
  void TearDown() override {
    TextureUpload::Get().Cancel();
    RenderFixture::TearDown();
  }
  static void DrawInto(void* self) {
    auto* t = static_cast<TextureUploadTest*>(self);
    t->renderer_.Render(*t->target_);
  }
  // Per frame: whether it showed the main scene, and the textures and main-thread rasters it made.
  struct FrameWork {
    bool main = false;
    long textures = 0, rasterisations = 0;
  };
  FrameWork Frame(bool draw = true) {
    FrameWork f;
    f.main = SceneManager::Instance().GetSceneByBuildIndex(1) != nullptr;
    const long textures = target_->texturesMade(), rasters = target_->rasterisations();
    RunEngineFrame(1.0f / 60.0f, draw ? &DrawInto : nullptr, this);
    f.textures = target_->texturesMade() - textures;
    f.rasterisations = target_->rasterisations() - rasters;
    return f;
  }
  static constexpr int kSize = 400;
};

TEST_F(TextureUploadTest, TheFirstFrameOfTheNewSceneMakesNothingAndTheWorkBeforeItIsBounded) {
  auto& sm = SceneManager::Instance();
  sm.LoadSceneImmediate(0);
  AsyncOperation* op = sm.LoadSceneAsync(1);
  std::vector<FrameWork> frames;
  float progress = 0.0f;
  for (int i = 0; i < 600 && (frames.empty() || !frames.back().main); ++i) {
    frames.push_back(Frame());
    EXPECT_GE(op->progress, progress) << "frame " << i;
    progress = op->progress;
    if (!frames.back().main) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the workers' turn
  }
  ASSERT_TRUE(frames.back().main) << "the main scene never came";
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    EXPECT_LE(frames[i].textures, TextureUpload::kUploadsPerFrame) << "frame " << i;
    EXPECT_EQ(frames[i].rasterisations, 0) << "frame " << i << ": rasterising is the workers' part";
  }
  EXPECT_EQ(frames.back().textures, 0) << "the first frame of the main scene finds every texture made";
  EXPECT_EQ(frames.back().rasterisations, 0);

  const TextureUpload::Stats& stats = TextureUpload::Get().stats();
  EXPECT_EQ(stats.pictures, 9);
  EXPECT_EQ(stats.uploads, 9);
  EXPECT_EQ(stats.failed, 0);
  EXPECT_LE(stats.mostPixelsInAFrame, TextureUpload::kPixelsPerFrame);
  EXPECT_GE(stats.framesUploading, 3) << "the large picture is copied over several frames";

  // It draws as the same scene drawn with its textures made while drawing.
  std::string error;
  auto plain = SdlRenderBackend::Offscreen(kSize, kSize, &error);
  ASSERT_TRUE(plain) << error;
  SceneRenderer other;
  other.Render(*plain);
  EXPECT_GT(plain->rasterisations(), 0);
  for (int y = 0; y < kSize; y += 7)
    for (int x = 0; x < kSize; x += 7) ASSERT_EQ(plain->ReadPixel(x, y), target_->ReadPixel(x, y)) << x << ", " << y;
}

TEST_F(TextureUploadTest, WhereNothingDrawsTheSceneIsShownWithoutWaiting) {
  auto& sm = SceneManager::Instance();
  sm.LoadSceneImmediate(0);
  Frame();  // a drawn frame first: the step has seen drawing before, and then none
  AsyncOperation* op = sm.LoadSceneAsync(1);
  int frames = 0;
  while (!op->isDone && frames < 20) {
    Frame(false);
    ++frames;
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_LE(frames, 10);
  EXPECT_EQ(TextureUpload::Get().stats().uploads, 0);
  // Its first drawn frame then makes what it needs, as any frame would.
  EXPECT_GT(Frame().rasterisations, 0);
}

}  // namespace
}  // namespace tt::testing_render
