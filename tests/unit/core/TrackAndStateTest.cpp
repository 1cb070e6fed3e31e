/*
 * Checks how playback and the game's state flags behave on a built and activated playfield.
 * PlayTrack, PauseTrack and StopTrack change TrackState at once, but trackPosition is a copy made
 * each frame, so the tests run Step before they read it. The probe reads the source directly and
 * serves as the reference for that copy. The later tests cover the flags of the state object,
 * which need no frames.
 */
#include <gtest/gtest.h>

#include "PlayfieldFixture.h"

namespace tt::game::testing {
namespace {

// Reads the player in the same pass as the track manager, after it.
class PlayerProbe : public Component {
 public:
  AudioSource* source = nullptr;
  // No playback position is negative, so a probe that has not run yet cannot match trackPosition
  // by chance.
  float seen = -1.0f;
  void Update() override { seen = source->time(); }
};

class TrackAndStateTest : public PlayfieldFixture {
 protected:
  void SetUp() override {
    PlayfieldFixture::SetUp();
    Build(16.0f);  // 8 s at 120 bpm
    probe = scene->CreateGameObject("Probe")->AddComponent<PlayerProbe>();
    // Update dereferences source unchecked, so it is set before any Step can run the probe.
    probe->source = source;
    Activate();
  }
  PlayerProbe* probe = nullptr;
};

TEST_F(TrackAndStateTest, TrackLengthComesFromTheClipAtCreationAndOnChange) {
  EXPECT_NEAR(audioManager->trackLength, 8.0f, 1e-4f);
  // Six beats at 120 bpm last 3 s. The new length is expected right after the call, with no Step
  // between.
  audioManager->ChangeTrack(SilentClip(6.0f));
  EXPECT_NEAR(audioManager->trackLength, 3.0f, 1e-4f);
  EXPECT_EQ(source->clip.get(), audioManager->audioSource->clip.get());
}

TEST_F(TrackAndStateTest, PlaybackTimeIsCopiedEveryFrameWhateverTheGameState) {
  EXPECT_EQ(audioManager->TrackState(), EnumTrackState::Stopped);
  state->gameIsPaused = true;  // the copy runs also while paused or counting down
  audioManager->PlayTrack();
  EXPECT_EQ(audioManager->TrackState(), EnumTrackState::Playing);
  for (int i = 0; i < 32; ++i) {
    Step();
    EXPECT_FLOAT_EQ(audioManager->trackPosition, probe->seen);
  }
  EXPECT_GT(audioManager->trackPosition, 0.4f);
}

TEST_F(TrackAndStateTest, PauseKeepsThePositionAndPlayResumesFromIt) {
  audioManager->PlayTrack();
  Steps(32);
  audioManager->PauseTrack();
  EXPECT_EQ(audioManager->TrackState(), EnumTrackState::Paused);
  Step();
  // Read one frame after the pause, so the copy has settled before the twenty idle frames are
  // compared with it.
  const float held = audioManager->trackPosition;
  Steps(20);
  EXPECT_FLOAT_EQ(audioManager->trackPosition, held);
  audioManager->PlayTrack();
  Steps(2);
  EXPECT_GE(audioManager->trackPosition, held) << "resumed, not restarted";
  EXPECT_LT(audioManager->trackPosition, held + 0.1f);
}

TEST_F(TrackAndStateTest, PlayWhilePlayingDoesNotRewind) {
  audioManager->PlayTrack();
  Steps(32);
  // After 32 frames the position is well above 0, so a rewind by the second PlayTrack would fall
  // below it.
  const float before = audioManager->trackPosition;
  audioManager->PlayTrack();
  Step();
  EXPECT_GE(audioManager->trackPosition, before);
}

TEST_F(TrackAndStateTest, StopRewindsToTheStart) {
  audioManager->PlayTrack();
  Steps(16);
  audioManager->StopTrack();
  EXPECT_EQ(audioManager->TrackState(), EnumTrackState::Stopped);
  // This frame copies the rewound time into trackPosition.
  Step();
  EXPECT_FLOAT_EQ(audioManager->trackPosition, 0.0f);
  audioManager->PlayTrack();
  Steps(2);
  EXPECT_LT(audioManager->trackPosition, 0.1f) << "a stopped track starts again from its beginning";
}

TEST_F(TrackAndStateTest, TrackHasBegunOnlyForAPlayedTrackThatWasNotRewound) {
  Step();
  EXPECT_FALSE(state->TrackHasBegun()) << "stopped at 0";
  audioManager->PlayTrack();
  Steps(8);
  EXPECT_TRUE(state->TrackHasBegun());
  audioManager->PauseTrack();
  Steps(8);
  EXPECT_TRUE(state->TrackHasBegun()) << "paused above 0";
  conductor->RestartAudio();
  Step();
  EXPECT_FALSE(state->TrackHasBegun()) << "freshly rewound";
}

TEST_F(TrackAndStateTest, StartsWithThePhoneOpenAndTheCountdownArmed) {
  // A separate object shows the bare defaults, untouched by what the fixture did to state.
  GameStateManager fresh;
  EXPECT_FALSE(fresh.gameIsPaused);
  EXPECT_TRUE(fresh.countingDown);
  EXPECT_FALSE(fresh.gameIsWon);
  EXPECT_FALSE(fresh.GetTutorialBool());
  EXPECT_TRUE(fresh.mobileIsOn);
}

TEST_F(TrackAndStateTest, PauseOrCountingIsTrueWhenEitherFlagIs) {
  struct {
    bool paused, counting, expected;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (const auto& c : cases) {
    state->SetPause(c.paused);
    state->countingDown = c.counting;
    EXPECT_EQ(state->GetPause(), c.paused);
    EXPECT_EQ(state->GetPauseOrCounting(), c.expected) << c.paused << c.counting;
  }
}

TEST_F(TrackAndStateTest, StateOperationsWriteOnlyTheirFields) {
  state->gameStatePreChosen = EnumGameState::Tutorial;
  // Choosing a mode in advance leaves the current one alone; AcceptNewGameMode makes it current.
  EXPECT_TRUE(state->IsState(EnumGameState::FreePlay));
  state->AcceptNewGameMode();
  EXPECT_TRUE(state->IsState(EnumGameState::Tutorial));
  EXPECT_EQ(state->GameState(), EnumGameState::Tutorial);

  state->gameIsWon = true;
  state->gameIsPaused = true;
  // Cleared first, so a reset that armed the countdown would show up below.
  state->countingDown = false;
  state->ResetGameState();
  EXPECT_FALSE(state->gameIsWon);
  EXPECT_FALSE(state->gameIsPaused);
  EXPECT_FALSE(state->countingDown) << "the countdown is armed by the countdown itself";

  state->SetTutorialBool(true);
  EXPECT_TRUE(state->GetTutorialBool());
  EXPECT_FALSE(state->GetPauseOrCounting()) << "a tutorial panel is not a pause";
}

}  // namespace
}  // namespace tt::game::testing
