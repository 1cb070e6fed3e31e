// The spoken hints in a real main scene: which zone is named, and when.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "game/content/ContentLoader.h"
#include "game/core/BallMove.h"
#include "game/story/VoiceSupport.h"
#include "scenes/MainScene.h"
#include "scenes/StoryClips.h"

namespace tt {
namespace {

using game::EnumHitboxSide;

std::shared_ptr<AudioClip> Word(const std::string& name) {
  return AudioClip::FromSamples(name, std::vector<float>(2400, 0.1f), 1, 48000);
}

class VoicePlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEnabled(false);
    Application::assetsPath = TT_BINARY_DIR "/assets";
    Application::persistentDataPath = TT_BINARY_DIR "/integration-data";
    auto loaded = game::LoadContent(Application::assetsPath);
    ASSERT_TRUE(loaded);
    content = std::move(loaded.content);
    clips.leftEng = Word("Left");
    clips.centerEng = Word("Center");
    clips.rightEng = Word("Right");
    clips.leftRus = Word("left ru");
    clips.centerRus = Word("center ru");
    clips.rightRus = Word("right ru");
    Random::InitState(11);
    Time::Reset();
    Input::Reset();
    AudioSystem::Init({AudioBackendKind::Simulated, 48000, 1024});
  }
  void TearDown() override {
    SceneManager::Instance().Reset();
    AudioSystem::Shutdown();
  }

  std::unique_ptr<game::Content> content;
  scenes::StoryClips clips;
};

// With two balls, the second one's serve names its target before any return has been made; after
// that, every hint names the zone a ball is then heading for on the girl's side.
TEST_F(VoicePlayTest, TheSecondBallsServeNamesItsTarget) {
  scenes::MainSceneOptions o;
  o.content = content.get();
  std::string error;
  o.track = content->ResolveTrack("test_steady_ball", &error);
  o.mode = content->ResolveMode("Double", &error);
  ASSERT_TRUE(o.track && o.mode) << error;
  o.autoplay = true;
  o.storyClips = &clips;
  scenes::RegisterScenes(o);
  Scene* scene = SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene);
  ASSERT_NE(scene, nullptr);
  auto* voice = scene->FindObjectOfType<game::VoiceSupport>();
  auto* first = scene->Find("Ball")->GetComponent<game::BallMove>();
  auto* second = scene->Find("Ball Second")->GetComponent<game::BallMove>();
  ASSERT_TRUE(voice && first && second);

  struct Heard {
    std::string word;
    EnumHitboxSide firstTarget, secondTarget;
    bool firstRising;  // the first ball has not yet reached the boy since the girl's serve
  };
  std::vector<Heard> heard;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    RunEngineFrame(1.0f / 60.0f);
    // Each hint is heard once: stopped as soon as it is seen, so the next one shows as a new start.
    if (voice->audioSource->isPlaying()) {
      heard.push_back({voice->audioSource->clip->name(), first->toHitbox.hitSide, second->toHitbox.hitSide, first->movingUp});
      voice->audioSource->Stop();
    }
  }
  ASSERT_GE(heard.size(), 3u) << "hints are spoken during a two-ball run";
  EXPECT_TRUE(heard.front().firstRising) << "the first hint comes with the second ball's serve, before any return";
  EXPECT_EQ(heard.front().word, game::ToString(heard.front().secondTarget));
  for (const Heard& h : heard)
    EXPECT_TRUE(h.word == game::ToString(h.firstTarget) || h.word == game::ToString(h.secondTarget)) << h.word;
}

}  // namespace
}  // namespace tt
