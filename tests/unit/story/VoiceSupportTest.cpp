/*
 * Checks which clip VoiceSupport puts on its AudioSource for a hitbox side and the saved language,
 * and that a missing story clip is reported by name. The fixture gives each of the six voice slots
 * a clip with its own name, so a test can tell from the source which slot was used. PlayVoice is
 * called directly and no scene frame runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "game/persistence/SaveData.h"
#include "game/story/VoiceSupport.h"
#include "scenes/StoryClips.h"

namespace tt::game {
namespace {

// A mono clip of 480 samples at 48000 Hz, which is 10 ms. Only the name matters to the tests.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
  return AudioClip::FromSamples(name, std::vector<float>(480, 0.1f), 1, 48000);
}

class VoiceSupportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = std::make_unique<Scene>("voice", 1);
    GameObject* go = scene->CreateGameObject("Voice");
    source = go->AddComponent<AudioSource>();
    voice = go->AddComponent<VoiceSupport>();
    voice->audioSource = source;
    voice->leftEng = Clip("left en");
    voice->centerEng = Clip("center en");
    voice->rightEng = Clip("right en");
    voice->leftRus = Clip("left ru");
    voice->centerRus = Clip("center ru");
    voice->rightRus = Clip("right ru");
  }
  // The language lives in the shared save record, so it is put back for tests that set none and
  // still expect an English clip.
  void TearDown() override {
    SaveData::current().language = 0;
    scene.reset();
  }

  std::unique_ptr<Scene> scene;
  AudioSource* source = nullptr;
  VoiceSupport* voice = nullptr;
};

// German and Japanese have no clips of their own and must fall back to the English ones. One
// source serves all the rows, so each call also has to replace the clip of the row before.
TEST_F(VoiceSupportTest, RussianPlayersHearRussianAndEveryoneElseEnglish) {
  struct Case {
    EnumLanguages language;
    EnumHitboxSide side;
    const char* clip;
  } cases[] = {
      {EnumLanguages::English, EnumHitboxSide::Left, "left en"},
      {EnumLanguages::English, EnumHitboxSide::Center, "center en"},
      {EnumLanguages::English, EnumHitboxSide::Right, "right en"},
      {EnumLanguages::Russian, EnumHitboxSide::Left, "left ru"},
      {EnumLanguages::Russian, EnumHitboxSide::Center, "center ru"},
      {EnumLanguages::Russian, EnumHitboxSide::Right, "right ru"},
      {EnumLanguages::German, EnumHitboxSide::Right, "right en"},
      {EnumLanguages::Japanese, EnumHitboxSide::Left, "left en"},
  };
  for (const Case& c : cases) {
    SaveData::current().language = static_cast<int32_t>(c.language);
    voice->PlayVoice(c.side);
    // Fatal, because the next line dereferences the clip.
    ASSERT_TRUE(source->clip) << ToString(c.side);
    EXPECT_EQ(source->clip->name(), c.clip) << static_cast<int>(c.language) << " " << ToString(c.side);
    EXPECT_TRUE(source->isPlaying());
  }
}

// The top and bottom sides have no voice, so the source must keep its empty clip. A null clip on a
// voiced side must likewise start nothing.
TEST_F(VoiceSupportTest, TheRowsAndMissingClipsSayNothing) {
  for (EnumHitboxSide side : {EnumHitboxSide::Top, EnumHitboxSide::Bottom}) {
    voice->PlayVoice(side);
    EXPECT_FALSE(source->clip) << ToString(side);
    EXPECT_FALSE(source->isPlaying());
  }
  voice->leftEng = nullptr;
  voice->PlayVoice(EnumHitboxSide::Left);
  EXPECT_FALSE(source->isPlaying());
}

// Both calls come without a frame between them, so the second has to take over the source at once
// instead of waiting for the first to end.
TEST_F(VoiceSupportTest, ANewHintCutsOffTheOneStillPlaying) {
  voice->PlayVoice(EnumHitboxSide::Left);
  voice->PlayVoice(EnumHitboxSide::Right);
  EXPECT_EQ(source->clip->name(), "right en");
  EXPECT_TRUE(source->isPlaying());
}

// The game refuses to start without a voice or the ending's music, naming the file.
TEST(StoryClipsTest, AMissingClipIsNamed) {
  scenes::StoryClips clips;
  std::string error;
  // The folder does not exist, so loading fails and the error must give both the kind of clip and
  // its file name.
  EXPECT_FALSE(scenes::LoadStoryClips("/nonexistent-assets", &clips, &error));
  EXPECT_NE(error.find("voice clip"), std::string::npos) << error;
  EXPECT_NE(error.find("voice_left_en.ogg"), std::string::npos) << error;
}

}  // namespace
}  // namespace tt::game
