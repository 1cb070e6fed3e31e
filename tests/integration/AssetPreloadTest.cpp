// A start straight into the main scene reads its pictures and sound headers on workers while the
// window opens; loading the content and building the scene must then find every one of them read,
// or the main thread parses them one at a time again (a path written differently is enough).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/content/ContentLoader.h"
#include "scenes/BootFlow.h"
#include "scenes/MainScene.h"
#include "scenes/StoryClips.h"

namespace tt {
namespace {

TEST(AssetPreloadTest, AfterThePreloadTheContentAndTheMainSceneParseNoPictureAndOpenNoSound) {
  Log::SetEnabled(false);
  Application::assetsPath = TT_BINARY_DIR "/assets";
  Application::persistentDataPath = ::testing::TempDir() + "/tt_asset_preload";
  std::string error;
  ASSERT_TRUE(ui::LoadFontChains(ui::TextEngine::Get(), Application::assetsPath, &error)) << error;
  Sprite::ClearPreloaded();
  AudioClip::ClearPreloadedHeaders();

  const long picturesBefore = Sprite::filesParsed(), soundsBefore = AudioClip::headersRead();
  for (auto& work : scenes::PreloadAssetsInBackground(Application::assetsPath)) work.get();
  ASSERT_GT(Sprite::filesParsed(), picturesBefore);
  ASSERT_GT(AudioClip::headersRead(), soundsBefore);

  const long pictures = Sprite::filesParsed(), sounds = AudioClip::headersRead();
  auto loaded = game::LoadContent(Application::assetsPath);
  ASSERT_TRUE(loaded) << (loaded.error ? loaded.error->message() : "");
  scenes::StoryClips clips;
  ASSERT_TRUE(scenes::LoadStoryClips(Application::assetsPath, &clips, &error)) << error;
  EXPECT_EQ(Sprite::filesParsed() - pictures, 0) << "pictures the content names were parsed again";
  EXPECT_EQ(AudioClip::headersRead() - sounds, 0) << "sound files were opened again";

  Random::InitState(7);
  Time::Reset();
  Input::Reset();
  AudioSystem::Init({AudioBackendKind::Simulated, 48000, 1024});
  scenes::MainSceneOptions o;
  o.content = loaded.content.get();
  o.storyClips = &clips;
  scenes::RegisterScenes(o);
  ASSERT_NE(SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene), nullptr);
  EXPECT_EQ(Sprite::filesParsed() - pictures, 0) << "the scene parsed pictures of its own";
  EXPECT_EQ(AudioClip::headersRead() - sounds, 0) << "the scene opened sound files of its own";

  SceneManager::Instance().Reset();
  AudioSystem::Shutdown();
  Input::Reset();
  Sprite::ClearPreloaded();
  AudioClip::ClearPreloadedHeaders();
}

}  // namespace
}  // namespace tt
