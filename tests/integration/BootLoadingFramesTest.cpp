// The start through the logo, frame by frame, as the window draws it: the work each frame of the
// loading screen does on the main thread stays bounded, and the main scene's first frame finds its
// pictures ready instead of rasterising them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureUpload.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/boot/LogosController.h"
#include "game/content/Content.h"
#include "scenes/BootFlow.h"
#include "scenes/LogoScene.h"
#include "scenes/MainScene.h"

namespace tt {
namespace {

struct Drawing {
  SceneRenderer renderer;
  std::unique_ptr<SdlRenderBackend> target;
};

void Draw(void* context) {
  auto* d = static_cast<Drawing*>(context);
  d->renderer.Render(*d->target);
}

// Pictures the main scene's first frame rasterises on the main thread when the scene is shown at once.
long FirstFrameRasterisationsShownAtOnce() {
  SceneManager::Instance().Reset();
  Sprite::ClearPreloaded();
  auto holder = std::make_shared<scenes::BootContent>();
  scenes::RegisterMainSceneLoadedInBackground({}, Application::assetsPath, holder);
  Drawing drawing;
  std::string error;
  drawing.target = SdlRenderBackend::Offscreen(540, 960, &error);
  EXPECT_TRUE(drawing.target) << error;
  if (!drawing.target || !SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene)) return -1;
  RunEngineFrame(1.0f / 60.0f, &Draw, &drawing);
  const long made = drawing.target->rasterisations();
  SceneManager::Instance().Reset();
  Sprite::ClearPreloaded();
  return made;
}

TEST(BootLoadingFramesTest, EachLoadingFrameDoesABoundedShareAndTheMainScenesFirstFrameRasterisesAlmostNothing) {
  Log::SetEnabled(false);
  Application::assetsPath = TT_BINARY_DIR "/assets";
  const std::string data = ::testing::TempDir() + "/tt_boot_frames";
  std::filesystem::remove_all(data);
  Application::persistentDataPath = data;
  std::string error;
  ASSERT_TRUE(ui::LoadFontChains(ui::TextEngine::Get(), Application::assetsPath, &error)) << error;
  Random::InitState(3);
  Time::Reset();
  Input::Reset();
  SceneManager::Instance().Reset();
  Sprite::ClearPreloaded();
  TextureUpload::Get().Cancel();
  AudioSystem::Init({AudioBackendKind::Simulated, 48000, 1024});
  Screen::width = 540;
  Screen::height = 960;
  const long atOnce = FirstFrameRasterisationsShownAtOnce();
  ASSERT_GT(atOnce, 5) << "the comparison needs a scene with pictures to make";
  std::filesystem::remove_all(data);
  Time::Reset();
  auto holder = std::make_shared<scenes::BootContent>();
  scenes::RegisterMainSceneLoadedInBackground({}, Application::assetsPath, holder);
  scenes::RegisterLogoScene({});
  Drawing drawing;
  drawing.target = SdlRenderBackend::Offscreen(540, 960, &error);
  ASSERT_TRUE(drawing.target) << error;
  SceneManager& sm = SceneManager::Instance();
  ASSERT_NE(sm.LoadSceneImmediate(scenes::kLogoScene), nullptr);

  struct Frame {
    bool loading = false, main = false;
    float bar = 0.0f;
    long textures = 0, rasterisations = 0;
    long queued = 0;  // of the textures, those the upload queue made
  };
  std::vector<Frame> frames;
  int mainFrames = 0;
  for (int i = 0; i < 900 && mainFrames < 3; ++i) {
    Input::BeginFrame();
    Scene* logo = sm.GetSceneByBuildIndex(scenes::kLogoScene);
    auto* logos = logo ? logo->FindObjectOfType<game::LogosController>() : nullptr;
    // The sequence's end, without waiting its four seconds.
    if (i == 1 && logos) logos->GoToMainScene();
    Frame f;
    f.loading = logos && logos->loading();
    f.main = sm.GetSceneByBuildIndex(scenes::kMainScene) != nullptr;
    if (f.loading) f.bar = logo->Find("Loading Bar")->GetComponent<ui::Slider>()->value();
    const long textures = drawing.target->texturesMade(), rasters = drawing.target->rasterisations();
    const TextureUpload::Stats before = TextureUpload::Get().stats();
    RunEngineFrame(1.0f / 60.0f, &Draw, &drawing);
    f.textures = drawing.target->texturesMade() - textures;
    f.rasterisations = drawing.target->rasterisations() - rasters;
    const TextureUpload::Stats& after = TextureUpload::Get().stats();
    // A new load starts the queue's figures again from nothing.
    if (after.uploads >= before.uploads) f.queued = after.uploads - before.uploads;
    frames.push_back(f);
    if (f.main) ++mainFrames;
    // A display's frame apart, as the loading screen is drawn: the workers get their turn.
    if (f.loading) std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  ASSERT_EQ(mainFrames, 3) << "the main scene never came";

  float bar = 0.0f;
  int loadingFrames = 0;
  bool firstMain = true;
  // The loading screen's own few pictures (the filling title, the circle) are made on the main thread
  // as it first shows, or a few frames later when their workers are slow on a busy machine; nothing
  // else may be rasterised or made there while it shows.
  constexpr long kOwnPictures = 4;
  long ownTextures = 0, ownRasterisations = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    SCOPED_TRACE("frame " + std::to_string(i) + (f.main ? " (main scene)" : f.loading ? " (loading)" : " (logo)"));
    if (f.loading) {
      EXPECT_GE(f.bar, bar) << "the bar never goes back";
      bar = f.bar;
      EXPECT_LE(f.queued, TextureUpload::kUploadsPerFrame);
      ownTextures += f.textures - f.queued;
      ownRasterisations += f.rasterisations;
      ++loadingFrames;
    }
    if (f.main) {
      EXPECT_LE(f.textures, TextureUpload::kUploadsPerFrame);
      // Only what its own first Update brings in can be new to it (a countdown number, say).
      if (firstMain) {
        EXPECT_LE(f.rasterisations * 5, atOnce) << "shown at once it rasterises " << atOnce;
      }
      firstMain = false;
    }
  }
  EXPECT_GT(loadingFrames, 3);
  EXPECT_LE(ownTextures, kOwnPictures) << "the main scene's pictures are made by the upload queue";
  EXPECT_LE(ownRasterisations, kOwnPictures) << "the main scene's pictures are rasterised by the workers";
  const TextureUpload::Stats& stats = TextureUpload::Get().stats();
  EXPECT_GT(stats.pictures, 0);
  EXPECT_EQ(stats.failed, 0);
  EXPECT_LE(stats.mostPixelsInAFrame, TextureUpload::kPixelsPerFrame);

  SceneManager::Instance().Reset();
  AudioSystem::Shutdown();
  Sprite::ClearPreloaded();
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace tt
