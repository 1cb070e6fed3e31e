/*
 * Checks the mixer's tree of groups: a level set in decibels under an exposed name becomes a
 * linear gain, multiplied by the gains of the groups above it. The fixture hangs Music and SFX
 * under the master and Clicks under SFX, then exposes a name for each but Clicks. SetFloat and
 * GetFloat work by those names, so ExposeVolume has to come first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace tt {
namespace {

class MixerTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order, so the mixer must stay first and sfx must stay above
  // clicks, which takes it as parent.
  AudioMixer mixer{"Main"};
  AudioMixerGroup* music = mixer.AddGroup("Music");
  AudioMixerGroup* sfx = mixer.AddGroup("SFX");
  AudioMixerGroup* clicks = mixer.AddGroup("Clicks", sfx);
  void SetUp() override {
    ASSERT_TRUE(mixer.ExposeVolume("MusicVolume", music));
    ASSERT_TRUE(mixer.ExposeVolume("SFXVolume", sfx));
    ASSERT_TRUE(mixer.ExposeVolume("MasterVolume", mixer.master()));
  }
};

TEST_F(MixerTest, LevelsInDecibelsBecomeLinearGainsThroughTheTree) {
  struct Case {
    float dB, gain;
  } cases[] = {
      {0.0f, 1.0f}, {20.0f * std::log10(0.8f), 0.8f}, {-6.0206f, 0.5f}, {-20.0f, 0.1f}, {-INFINITY, 0.0f}};
  for (const Case& c : cases) {
    ASSERT_TRUE(mixer.SetFloat("SFXVolume", c.dB));
    float read = 1.0f;
    ASSERT_TRUE(mixer.GetFloat("SFXVolume", read));
    EXPECT_EQ(read, c.dB);
    EXPECT_NEAR(sfx->gain(), c.gain, 1e-4f);
    EXPECT_NEAR(clicks->gain(), c.gain, 1e-4f) << "a child follows its parent";
    EXPECT_EQ(music->gain(), 1.0f) << "a sibling does not";
  }
  mixer.SetFloat("SFXVolume", -6.0206f);
  mixer.SetFloat("MasterVolume", -6.0206f);
  // Half from SFX times half from the master.
  EXPECT_NEAR(clicks->gain(), 0.25f, 1e-4f);
  EXPECT_NEAR(music->gain(), 0.5f, 1e-4f);
}

TEST_F(MixerTest, UnknownNamesAndNonLevelsAreRefusedAndChangeNothing) {
  mixer.SetFloat("MusicVolume", -3.0f);
  // A marker value: a failed GetFloat must leave its output argument untouched.
  float value = 7.0f;
  EXPECT_FALSE(mixer.SetFloat("VoiceVolume", 0.0f));
  EXPECT_FALSE(mixer.GetFloat("VoiceVolume", value));
  EXPECT_EQ(value, 7.0f);
  EXPECT_FALSE(mixer.SetFloat("MusicVolume", NAN));
  EXPECT_FALSE(mixer.SetFloat("MusicVolume", INFINITY));
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", value));
  EXPECT_EQ(value, -3.0f);
}

TEST_F(MixerTest, ExposingIsOneNameOneGroupOfThisMixer) {
  AudioMixer other;
  EXPECT_FALSE(mixer.ExposeVolume("MusicVolume", sfx));
  EXPECT_FALSE(mixer.ExposeVolume("OtherVolume", other.master()));
  EXPECT_FALSE(mixer.ExposeVolume("NullVolume", nullptr));
  EXPECT_EQ(mixer.FindGroup("Clicks"), clicks);
  EXPECT_EQ(clicks->parent(), sfx);
  EXPECT_EQ(music->parent(), mixer.master());
  EXPECT_EQ(mixer.FindGroup("Nope"), nullptr);
}

}  // namespace
}  // namespace tt
