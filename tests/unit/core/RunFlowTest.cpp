/*
 * Exercises a whole run from outside: tests start it by choosing a track, step frames, press keys
 * or place balls, and then read the state flags, timers and counters. StartRun leaves the
 * countdown running, so a test that needs the music calls StepThroughCountdown next. Two fixtures
 * further down vary the setup: LaunchTest looks at the game before a track is chosen, and
 * FullRunTest plays a short clip with automatic hits. The requested platform is static, and tests
 * that change it rely on the base fixture to put it back.
 */
#include <gtest/gtest.h>

#include "RunFlowFixture.h"

namespace tt::game::testing {
namespace {

class RunFlowTest : public RunFlowFixture {
 protected:
  void SetUp() override {
    RunFlowFixture::SetUp();
    Build(kBeats);
    BuildHits();
    BuildRunFlow();
    Activate();
  }

  // What the phone's play button does: set the track, which restarts the run.
  void StartRun() { tracks.SetCurrentTrack(&track); }

  // Frames until the countdown has ended (it runs three beats, then one more frame).
  int StepThroughCountdown() {
    // The limit keeps a countdown that does not end from hanging the test; the count returned is
    // then 10000. With no countdown running the result is 0.
    int frames = 0;
    while (state->countingDown && frames < 10000) {
      Step();
      ++frames;
    }
    return frames;
  }

  // The key is down for one frame; its release takes effect with the next Step.
  void PressKey(KeyCode key) {
    Input::FeedKey(key, true);
    Step();
    Input::FeedKey(key, false);
  }

  // Rounds to whole frames: 1.3 s is 83.2 frames and runs 83, 2.2 s is 140.8 and runs 141.
  void StepSeconds(float seconds) { Steps(static_cast<int>(seconds / kDt + 0.5f)); }

  static constexpr float kBeats = 40.0f;
};

TEST_F(RunFlowTest, TheCountdownLastsThreeBeatsPlusTheFrameThatFindsItAtZero) {
  StartRun();
  EXPECT_TRUE(state->countingDown);
  EXPECT_FALSE(state->gameIsPaused);
  // Three beats of 60 / 120 s.
  EXPECT_FLOAT_EQ(countDown->timerMax, 1.5f);
  EXPECT_FLOAT_EQ(countDown->GetTimer(), 1.5f);
  // 1.5 s is 96 frames of 1/64 s; the 97th finds the timer at 0 and ends it.
  EXPECT_EQ(StepThroughCountdown(), 97);
  EXPECT_FLOAT_EQ(countDown->GetTimer(), 0.0f);
  EXPECT_EQ(audioManager->TrackState(), EnumTrackState::Playing);
}

TEST_F(RunFlowTest, TheCountdownFollowsTheTempo) {
  // Three beats of 60 / 90 s make 2 s. The tempo is changed before StartRun, which takes it from
  // the track.
  track.bpm = 90.0f;
  StartRun();
  EXPECT_FLOAT_EQ(countDown->timerMax, 2.0f);
  EXPECT_FLOAT_EQ(conductor->Bpm(), 90.0f);
}

TEST_F(RunFlowTest, AFreshStartServesTheFirstBallAndTakesTheSecondOutOfPlay) {
  ballSecond.controller->CreateBall();  // as if the last run was in Double mode
  StartRun();
  StepThroughCountdown();
  EXPECT_TRUE(ball.controller->isAlive);
  EXPECT_FLOAT_EQ(ball.sprite->color.a, 1.0f);
  EXPECT_TRUE(ball.move->movingUp);
  EXPECT_EQ(ball.hit->GetGirlsHits(), 1) << "the girl's serve";
  EXPECT_FALSE(ballSecond.controller->isAlive);
  EXPECT_FLOAT_EQ(ballSecond.sprite->color.a, 0.0f);
}

TEST_F(RunFlowTest, DoubleModeServesBothBallsAndShowsTheSecondOnlyOnceTheTrackRuns) {
  // Chosen before the run starts, because the second ball is in play as soon as the countdown
  // ends.
  countDown->CheckForSpawningBallSecond(EnumGameModes::Double);
  StartRun();
  StepThroughCountdown();
  EXPECT_TRUE(ballSecond.controller->isAlive);
  // The second ball starts at the boy's side, so its first flight goes down to the girl.
  EXPECT_FALSE(ballSecond.move->movingUp);
  Steps(4);
  EXPECT_FLOAT_EQ(ballSecond.sprite->color.a, 1.0f);

  // During the countdown after a restart the track stands at 0: hidden.
  PressKey(KeyCode::R);
  Step();
  EXPECT_TRUE(state->countingDown);
  EXPECT_FLOAT_EQ(ballSecond.sprite->color.a, 0.0f);

  // During the countdown after a pause the paused track is past 0: shown.
  StepThroughCountdown();
  StepSeconds(1.0f);
  state->mobileIsOn = false;
  // The first toggle pauses and the second resumes through a new countdown, with the track held a
  // second in.
  pauseGame->TogglePause();
  pauseGame->TogglePause();
  Steps(4);
  ASSERT_TRUE(state->countingDown);
  EXPECT_FLOAT_EQ(ballSecond.sprite->color.a, 1.0f);
}

TEST_F(RunFlowTest, ATutorialPanelHoldsTheCountdownAndItGoesOnAfterwards) {
  StartRun();
  Steps(40);
  state->SetTutorialBool(true);
  // 40 frames have gone, so 1.5 - 0.625 = 0.875 s is left: 56 frames and the one that ends it make
  // the 57 expected below.
  const float held = countDown->GetTimer();
  Steps(200);
  EXPECT_FLOAT_EQ(countDown->GetTimer(), held);
  EXPECT_TRUE(state->countingDown);
  state->SetTutorialBool(false);
  EXPECT_EQ(StepThroughCountdown(), 97 - 40);
}

TEST_F(RunFlowTest, PausingDuringTheCountdownStartsItAgainAndStillServes) {
  StartRun();
  Steps(60);
  state->mobileIsOn = false;
  PressKey(KeyCode::Escape);
  EXPECT_TRUE(state->gameIsPaused);
  EXPECT_EQ(audioManager->TrackState(), EnumTrackState::Stopped) << "the track was not playing";
  EXPECT_TRUE(state->mobileIsOn) << "the phone opens";
  // Longer than the 97 frames of a full countdown, so one still running under the pause would have
  // served by now.
  Steps(100);
  EXPECT_FALSE(ball.controller->isAlive);

  pauseGame->TogglePause();  // a continue button
  EXPECT_FALSE(state->gameIsPaused);
  EXPECT_FALSE(state->mobileIsOn);
  EXPECT_FLOAT_EQ(countDown->GetTimer(), 1.5f) << "three beats again";
  EXPECT_EQ(StepThroughCountdown(), 97);
  EXPECT_TRUE(ball.controller->isAlive) << "a fresh start serves at the countdown's end";
  EXPECT_EQ(ball.hit->GetGirlsHits(), 1);
}

TEST_F(RunFlowTest, ResumingAPausedRunServesNoNewBall) {
  StartRun();
  StepThroughCountdown();
  StepSeconds(1.3f);
  state->mobileIsOn = false;
  PressKey(KeyCode::Escape);
  ASSERT_TRUE(state->gameIsPaused);
  EXPECT_EQ(audioManager->TrackState(), EnumTrackState::Paused);
  Step();
  const float heldTime = audioManager->trackPosition;
  const Vector3 heldBall = ball.position();
  const int hits = ball.hit->GetGirlsHits() + ball.hit->GetBoyHits();
  const Vector3 target = ball.move->toPosition;
  Steps(120);
  EXPECT_FLOAT_EQ(audioManager->trackPosition, heldTime);
  EXPECT_EQ(ball.position(), heldBall) << "the ball holds still under the phone";

  // The phone's player is set going so that the resume has something to stop.
  phoneSource->clip = track.clip;
  phoneSource->Play();
  pauseGame->TogglePause();
  EXPECT_FALSE(phoneSource->isPlaying()) << "the phone's own player stops";
  StepThroughCountdown();
  // On the frame that ends the countdown the position has not moved yet; four frames later it has.
  EXPECT_FLOAT_EQ(audioManager->trackPosition, heldTime) << "resumed, not restarted";
  EXPECT_EQ(ball.hit->GetGirlsHits() + ball.hit->GetBoyHits(), hits);
  EXPECT_EQ(ball.move->toPosition, target);
  Steps(4);
  EXPECT_GT(audioManager->trackPosition, heldTime);
}

struct PauseTabCase {
  EnumGameState state;
  EnumMobileTabs tab;
};

class PauseTabTest : public RunFlowTest, public ::testing::WithParamInterface<PauseTabCase> {};

TEST_P(PauseTabTest, ThePauseOpensThePhoneOnTheRunsTab) {
  // The tab to open follows from this state at the moment of the pause.
  state->gameState = GetParam().state;
  StartRun();
  StepThroughCountdown();
  state->mobileIsOn = false;
  pauseGame->TogglePause();
  EXPECT_TRUE(mobile3D->OpenPhoneWanted());
  EXPECT_EQ(mobile3D->TabToOpen(), GetParam().tab);
}

// Free play goes to the music player; story and tutorial share the chat.
INSTANTIATE_TEST_SUITE_P(States, PauseTabTest,
                         ::testing::Values(PauseTabCase{EnumGameState::FreePlay, EnumMobileTabs::MusicPlayer},
                                           PauseTabCase{EnumGameState::StoryMode, EnumMobileTabs::ChatScreen},
                                           PauseTabCase{EnumGameState::Tutorial,
                                                        EnumMobileTabs::ChatScreen}));

TEST_F(RunFlowTest, ThePauseKeysDoNothingWhileThePhoneIsOpen) {
  PlatformSettings::requestedPlatform = EnumPlatform::Switch;
  // SetUp has already activated the scene for a phone, so Awake is run again by hand to take up
  // the new platform.
  nintendo->Awake();
  StartRun();
  StepThroughCountdown();
  ASSERT_TRUE(state->mobileIsOn);  // the phone's designer state at launch
  PressKey(KeyCode::Escape);
  Input::FeedButton(GamepadButton::Start, true);
  Step();
  Input::FeedButton(GamepadButton::Start, false);
  EXPECT_FALSE(state->gameIsPaused);
}

TEST_F(RunFlowTest, ConsolePlusPausesOnceAndAskingAgainWithThePhoneOpenDoesNothing) {
  PlatformSettings::requestedPlatform = EnumPlatform::Switch;
  nintendo->Awake();
  StartRun();
  StepThroughCountdown();
  state->mobileIsOn = false;
  Input::FeedButton(GamepadButton::Start, true);
  Step();
  EXPECT_TRUE(state->gameIsPaused);
  Steps(10);  // held: no new edge
  // Released and pressed again to give a second edge: if Start toggled the pause, this press would
  // resume the run.
  Input::FeedButton(GamepadButton::Start, false);
  Step();
  Input::FeedButton(GamepadButton::Start, true);
  Step();
  EXPECT_TRUE(state->gameIsPaused) << "the phone is open now; only its continue buttons resume";
}

TEST_F(RunFlowTest, AWonRunCannotBePaused) {
  StartRun();
  StepThroughCountdown();
  state->mobileIsOn = false;
  // With the phone closed and the run going, a pause would otherwise be accepted. The key, the
  // application's notice and a direct call are tried in turn, and the win has to refuse all three.
  state->gameIsWon = true;
  PressKey(KeyCode::Escape);
  interrupt->OnApplicationPause(true);
  pauseGame->TogglePause();
  EXPECT_FALSE(state->gameIsPaused);
  EXPECT_EQ(audioManager->TrackState(), EnumTrackState::Playing);
}

struct InterruptCase {
  const char* name;
  EnumPlatform platform;
  bool phoneOpen;
  bool viaFocus;   // focus lost, else application paused
  bool notifying;  // pause true / focus false; the opposite is the return to the application
  bool paused;
};

class InterruptTest : public RunFlowTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptTest, OnlyAPhoneWithThePhoneClosedPausesOnLeaving) {
  const InterruptCase& c = GetParam();
  PlatformSettings::requestedPlatform = c.platform;
  // Run again by hand, as the scene was activated under the default mobile platform.
  platformSettings->Awake();
  StartRun();
  StepThroughCountdown();
  state->mobileIsOn = c.phoneOpen;
  // Focus has the opposite sense to pause: PhoneLostFocus has notifying true and so sends focus
  // false, which counts as leaving.
  if (c.viaFocus)
    scene->BroadcastApplicationFocus(!c.notifying);
  else
    scene->BroadcastApplicationPause(c.notifying);
  EXPECT_EQ(state->gameIsPaused, c.paused);
  if (c.paused) {
    EXPECT_TRUE(state->mobileIsOn) << "and opens the phone";
  }
}

// The two cases that pause have a mobile platform, a closed phone and a leaving notice together;
// the others lack one of these.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptTest,
    ::testing::Values(InterruptCase{"PhonePaused", EnumPlatform::Mobile, false, false, true, true},
                      InterruptCase{"PhoneLostFocus", EnumPlatform::Mobile, false, true, true, true},
                      InterruptCase{"PhoneReturns", EnumPlatform::Mobile, false, false, false, false},
                      InterruptCase{"PhoneRegainsFocus", EnumPlatform::Mobile, false, true, false, false},
                      InterruptCase{"PhoneWithPhoneOpen", EnumPlatform::Mobile, true, false, true, false},
                      InterruptCase{"Console", EnumPlatform::Switch, false, false, true, false},
                      InterruptCase{"ConsoleLostFocus", EnumPlatform::Switch, false, true, true, false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(RunFlowTest, ThreeMissedBallsAreSavedAndTheFourthRestartsTheRun) {
  StartRun();
  StepThroughCountdown();
  EXPECT_EQ(retry->triesLeft, 3);
  int saves = 0;
  int lastTries = retry->triesLeft;
  // No key is pressed, so the girl misses. The bound is 30 s of frames and ends the loop if no
  // restart comes.
  for (int frame = 0; frame < 64 * 30 && restart->restartCount == 0; ++frame) {
    Step();
    // A drop in the count marks a save. The restart raises it from 0 back to 3, which is not taken
    // for one.
    if (retry->triesLeft < lastTries) {
      ++saves;
      EXPECT_TRUE(ball.move->movingUp) << "a saved ball turns towards the boy at once";
      EXPECT_GE(ball.y(), positions->losePosition.y);
    }
    lastTries = retry->triesLeft;
  }
  EXPECT_EQ(saves, 3);
  ASSERT_EQ(restart->restartCount, 1) << "the fourth miss falls below losePosition";
  EXPECT_EQ(retry->triesLeft, 3) << "the restart refills the tries";
  EXPECT_TRUE(state->countingDown);
  EXPECT_EQ(ball.position(), positions->bottomCenter);
  EXPECT_FLOAT_EQ(accuracy->overallAccuracy, 0.0f) << "a zero score";
  EXPECT_EQ(ball.hit->GetGirlsHits(), 0);
}

// Both balls held where a test places them, away from the retry and lose heights.
void HoldBothBalls(BallParts& first, BallParts& second, Vector3 where) {
  for (BallParts* b : {&first, &second}) {
    b->controller->CreateBall();
    b->controller->isAlive = false;  // keep it where it is placed
    // movingUp is lowered so that a later true shows a save, and lastHit because a ball flying out
    // is not saved.
    b->move->movingUp = false;
    b->move->lastHit = false;
    b->Place(where);
  }
}

TEST_F(RunFlowTest, RetriesAreNotSpentOnAFlyOutOrWhileTheGameStands) {
  StartRun();
  StepThroughCountdown();
  for (BallParts* missed : {&ball, &ballSecond}) {
    SCOPED_TRACE(missed == &ball ? "first ball" : "second ball");
    retry->ResetTries();
    HoldBothBalls(ball, ballSecond, positions->topCenter);
    missed->move->lastHit = true;
    // Between retryPosition at -6 and losePosition at -7: low enough to be saved, not low enough
    // to be lost. The other ball waits at the top.
    missed->Place({0, -6.5f});
    Step();
    EXPECT_EQ(retry->triesLeft, 3) << "a ball flying out is not saved";
    EXPECT_FALSE(missed->move->movingUp);
    missed->move->lastHit = false;
    // Same ball, same height, with the pause as the obstacle; once it is lifted, the next frame
    // spends the try.
    state->gameIsPaused = true;
    Step();
    EXPECT_EQ(retry->triesLeft, 3);
    state->gameIsPaused = false;
    Step();
    EXPECT_EQ(retry->triesLeft, 2);
    EXPECT_TRUE(missed->move->movingUp) << "saved: it turns towards the boy";
  }
}

TEST_F(RunFlowTest, WithOneTryLeftTwoBallsMissedInOneFrameAreBothSaved) {
  StartRun();
  StepThroughCountdown();
  retry->triesLeft = 1;
  HoldBothBalls(ball, ballSecond, {0, -6.5f});
  Step();
  EXPECT_TRUE(ball.move->movingUp);
  EXPECT_TRUE(ballSecond.move->movingUp) << "the count is tested once, before both balls";
  // Two saves from one try leave 1 - 2 = -1.
  EXPECT_EQ(retry->triesLeft, -1);
  // Turned down again, so that the second frame would show a new save. At -6.5 the balls are still
  // above losePosition, so no restart follows either.
  for (BallParts* b : {&ball, &ballSecond}) b->move->movingUp = false;
  Step();
  EXPECT_EQ(retry->triesLeft, -1) << "below zero counts as none left";
  EXPECT_FALSE(ball.move->movingUp);
  EXPECT_FALSE(ballSecond.move->movingUp);
  EXPECT_EQ(restart->restartCount, 0);
}

TEST_F(RunFlowTest, LosingEitherBallRestartsTheRun) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second ? "second ball" : "first ball");
    StartRun();
    StepThroughCountdown();
    StepSeconds(1.0f);
    // The same scene goes through the loop twice and restartCount keeps growing, so the check is
    // against the value before. StartRun's own restart is not counted.
    const int before = restart->restartCount;
    // Without tries the ball is not saved, and -7.5 lies below losePosition at -7, so one frame is
    // enough to lose it.
    retry->triesLeft = 0;
    HoldBothBalls(ball, ballSecond, positions->topCenter);
    (second ? ballSecond : ball).Place({0, -7.5f});
    Step();
    EXPECT_EQ(restart->restartCount, before + 1);
    EXPECT_TRUE(state->countingDown);
    EXPECT_EQ(retry->triesLeft, 3);
  }
}

struct RestartKeyCase {
  const char* name;
  bool paused, tutorial, counting;
  bool restarts;
};

class RestartKeyTest : public RunFlowTest, public ::testing::WithParamInterface<RestartKeyCase> {};

TEST_P(RestartKeyTest, RestartsUnlessPausedOrHeldByATutorialPanel) {
  const RestartKeyCase& c = GetParam();
  StartRun();
  if (!c.counting) StepThroughCountdown();
  // In the counting case this is 40 of the countdown's 97 frames, so the key comes while it still
  // runs.
  Steps(40);
  state->gameIsPaused = c.paused;
  state->SetTutorialBool(c.tutorial);
  PressKey(KeyCode::R);
  EXPECT_EQ(restart->restartCount, c.restarts ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(States, RestartKeyTest,
                         ::testing::Values(RestartKeyCase{"Running", false, false, false, true},
                                           RestartKeyCase{"CountingDown", false, false, true, true},
                                           RestartKeyCase{"Paused", true, false, false, false},
                                           RestartKeyCase{"TutorialPanel", false, true, false, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// The first half moves the score, lock-out, tries and flags away from their starting values;
// without that the checks after Restart could pass on untouched state.
TEST_F(RunFlowTest, RestartPutsTheRunBackToItsStart) {
  StartRun();
  StepThroughCountdown();
  StepSeconds(2.2f);
  accuracy->AddToAccuracy(0.96f);
  const EnumHitGrade grade = accuracy->overallGrade;
  // Clears a lock-out that may be left, so that the press below is accepted.
  hitInput->Restart();
  Input::FeedKey(KeyCode::LeftArrow, true);  // a press to set the lock-out
  Step();
  Input::FeedKey(KeyCode::LeftArrow, false);
  ASSERT_GT(hitInput->Timer(), 0.0f);
  retry->triesLeft = 1;
  state->gameIsWon = true;
  state->gameIsPaused = true;  // a new track chosen in the phone over a paused run
  createBall->SpawnBallSecond();

  // Called directly, since the R key does nothing while the game is paused.
  restart->Restart();
  EXPECT_FALSE(state->gameIsWon);
  EXPECT_FALSE(state->gameIsPaused);
  EXPECT_TRUE(state->countingDown);
  EXPECT_FLOAT_EQ(countDown->GetTimer(), 1.5f);
  EXPECT_FLOAT_EQ(conductor->nextTrueBeat, 0.0f);
  EXPECT_FLOAT_EQ(conductor->lastBeat, 0.0f);
  EXPECT_EQ(audioManager->TrackState(), EnumTrackState::Stopped);
  EXPECT_EQ(ball.position(), positions->bottomCenter);
  EXPECT_EQ(ballSecond.position(), positions->topCenter);
  EXPECT_EQ(ball.hit->GetGirlsHits(), 0);
  EXPECT_EQ(ball.hit->GetBoyHits(), 0);
  EXPECT_FLOAT_EQ(hitInput->Timer(), 0.0f);
  EXPECT_EQ(retry->triesLeft, 3);
  EXPECT_FLOAT_EQ(accuracy->overallAccuracy, 0.0f);
  EXPECT_FLOAT_EQ(accuracy->overallPoints, 0.0f);
  EXPECT_EQ(accuracy->overallGrade, grade) << "kept until the next graded hit";
  EXPECT_TRUE(ball.controller->isAlive) << "the alive flags are not changed";
  EXPECT_TRUE(ballSecond.controller->isAlive);
  Step();
  EXPECT_FLOAT_EQ(audioManager->trackPosition, 0.0f);
}

TEST_F(RunFlowTest, SettingANewTrackLoadsItAndRestarts) {
  StartRun();
  StepThroughCountdown();
  StepSeconds(1.0f);
  TrackSO other;
  other.id = "other";
  // 30 beats at the fixture's 120 bpm are 15 s; at this track's 60 bpm the same 15 s hold 15
  // beats, and the countdown of three beats lasts 3 s.
  other.clip = SilentClip(30.0f);  // 15 s
  other.bpm = 60.0f;
  tracks.SetCurrentTrack(&other);
  EXPECT_EQ(tracksManager->CurrentTrack(), &other);
  EXPECT_EQ(source->clip, other.clip);
  EXPECT_NEAR(audioManager->trackLength, 15.0f, 1e-3f);
  EXPECT_FLOAT_EQ(conductor->Bpm(), 60.0f);
  EXPECT_FLOAT_EQ(conductor->maxBeats, 15.0f);
  EXPECT_TRUE(state->countingDown);
  EXPECT_FLOAT_EQ(countDown->timerMax, 3.0f);
  EXPECT_EQ(restart->restartCount, 0) << "counted are only the R key and lost balls";
}

TEST_F(RunFlowTest, TheTrackManagerStopsListeningWhenDisabled) {
  tracksManager->SetEnabled(false);
  StartRun();
  EXPECT_EQ(audioManager->TrackState(), EnumTrackState::Stopped);
  // The flag is lowered by hand so that a restart, which raises it, would show.
  state->countingDown = false;
  tracks.SetCurrentTrack(&track);
  EXPECT_FALSE(state->countingDown);
}

// The scene as built, before the phone starts any run: launchOnStart decides whether the countdown
// the game is created with runs at once or the game waits, paused, for the phone.
class LaunchTest : public RunFlowFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    RunFlowFixture::SetUp();
    Build(40.0f);
    BuildHits();
    BuildRunFlow();
    // After BuildRunFlow, which sets true, and before Activate, since the choice takes effect when
    // the game starts.
    pauseGame->launchOnStart = GetParam();
    Activate();
  }
};

TEST_P(LaunchTest, WithoutLaunchOnStartTheGameWaitsPausedForThePhone) {
  const bool launch = GetParam();
  Steps(120);  // past the 97 frames a countdown of three beats takes
  EXPECT_EQ(state->gameIsPaused, !launch);
  EXPECT_EQ(state->countingDown, !launch) << "the countdown ran only when launched";
  EXPECT_EQ(audioManager->TrackState(), launch ? EnumTrackState::Playing : EnumTrackState::Stopped);
  EXPECT_EQ(ball.controller->isAlive, launch) << "a ball is served only when launched";
}

INSTANTIATE_TEST_SUITE_P(LaunchOnStart, LaunchTest, ::testing::Bool(),
                         [](const auto& c) { return std::string(c.param ? "Launched" : "Waiting"); });

class FullRunTest : public RunFlowTest {
 protected:
  void SetUp() override {
    // Calls RunFlowFixture's SetUp and not that of RunFlowTest, which would already build and
    // activate a 40 beat playfield.
    RunFlowFixture::SetUp();
    // Sixteen beats and a short tail: the girl's last return falls on beat 16, inside the clip.
    Build(16.45f);
    BuildHits();
    BuildRunFlow();
    Activate();
    // Returns are made without key presses, for both balls, so the run can reach its end
    // untouched.
    ball.hit->autoHit = true;
    ballSecond.hit->autoHit = true;
  }
};

TEST_F(FullRunTest, AnAutoplayedRunIsWonOnceWithEveryReturnPerfect) {
  // The 0.45 beat tail is not counted.
  ASSERT_FLOAT_EQ(conductor->maxBeats, 16.0f);
  StartRun();
  StepThroughCountdown();
  // Well past the clip's 8.225 s, so a win reported again after the end would be counted.
  StepSeconds(12.0f);
  EXPECT_EQ(CountLogs("win"), 1);
  EXPECT_TRUE(state->gameIsWon);
  EXPECT_FALSE(state->gameIsPaused) << "the win does not pause";
  EXPECT_TRUE(ball.move->lastHit);
  EXPECT_EQ(mobile3D->TabToOpen(), EnumMobileTabs::WinScreen);
  EXPECT_TRUE(state->mobileIsOn);
  // The girl has her serve and the even beats 2 to 16; the boy takes the odd beats 1 to 15.
  EXPECT_EQ(ball.hit->GetGirlsHits(), 1 + 8);
  EXPECT_EQ(ball.hit->GetBoyHits(), 8);
  EXPECT_NEAR(accuracy->overallAccuracy, 1.0f, 1e-6f);
  EXPECT_EQ(accuracy->overallGrade, EnumHitGrade::Perfect);
  EXPECT_EQ(restart->restartCount, 0);
  EXPECT_EQ(retry->triesLeft, 3);
}

TEST_F(FullRunTest, DoubleModeIsWonToo) {
  countDown->CheckForSpawningBallSecond(EnumGameModes::Double);
  StartRun();
  StepThroughCountdown();
  StepSeconds(12.0f);
  EXPECT_EQ(CountLogs("win"), 1);
  EXPECT_EQ(restart->restartCount, 0);
  // Shows that the second ball was in play and returned, so the perfect accuracy covers both.
  EXPECT_GT(ballSecond.hit->GetGirlsHits(), 0);
  EXPECT_NEAR(accuracy->overallAccuracy, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace tt::game::testing
