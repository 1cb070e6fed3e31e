// The spoken hints in a real main scene: which zone is named, and when.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "game/core/BallMove.h"
#include "game/story/VoiceSupport.h"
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
    clips.leftEng = Word("Left");
    clips.centerEng = Word("Center");
    clips.rightEng = Word("Right");
    clips.leftRus = Word("left ru");
    clips.centerRus = Word("center ru");
    clips.rightRus = Word("right ru");
  }
  void TearDown() override { main_.Stop(); }

  testing_scene::MainSceneHarness main_;
  scenes::StoryClips clips;
};

// With two balls, the second one's serve names its target before any return has been made; after
// that, every hint names the zone a ball is then heading for on the girl's side.
TEST_F(VoicePlayTest, TheSecondBallsServeNamesItsTarget) {
  ASSERT_TRUE(main_.Start({.mode = "Double", .autoplay = true, .storyClips = &clips, .seed = 11})) << main_.error();
  Scene* scene = main_.scene();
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
