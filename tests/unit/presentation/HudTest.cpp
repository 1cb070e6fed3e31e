/*
 * Drives the in-run HUD frame by frame and checks what it draws: grade words, countdown pictures,
 * retry icons, track bar, canvas and menu button. SetUp builds the whole playfield once; each test
 * then either waits out a real countdown after StartRun or calls Run first. State is changed
 * through the same objects the game uses, and its effect is read from the components after a step.
 * Frames last kDt, 1/64 s, unless a test passes another length, so the expected frame numbers and
 * opacities are exact arithmetic on that step.
 */
#include <gtest/gtest.h>

#include "PresentationFixture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "game/persistence/SaveData.h"
#include "game/settings/LanguageSettings.h"

namespace tt::game::testing {
namespace {

class HudTest : public PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    BuildAll();
  }
  // Setting the current track is what restarts the run: the countdown begins and a hidden HUD
  // canvas comes back.
  void StartRun() { tracks.SetCurrentTrack(&track); }
  ui::Text* Label() const { return gradeUI->gradeText; }
  ui::Text* Shadow() const { return gradeUI->shadow; }
};

// --- grade words ---

TEST_F(HudTest, AGradeShowsItsWordInItsColourOverTheShadowAndFadesInASecond) {
  Run();
  Step();
  EXPECT_EQ(Label()->alpha(), 0.0f) << "nothing shows before the first hit";
  EXPECT_EQ(Shadow()->alpha(), 0.0f);
  // Taken before any grade is shown, so that the later comparison proves the grade's colour went
  // to the label alone.
  const Color shadowColour = Shadow()->color;
  // The language in force, not the saved one: a choice not yet saved reaches the playfield too.
  LanguageSettings::OnLanguageChange.Raise(EnumLanguages::German);
  gradeUI->ShowGrade(EnumHitGrade::Great);
  EXPECT_EQ(SaveData::current().language, 0);
  EXPECT_EQ(Label()->text(), gradeUI->great->GetText(EnumLanguages::German));
  EXPECT_EQ(Shadow()->text(), Label()->text());
  EXPECT_EQ(Label()->color, gradeUI->greatColor);
  Step();
  // The opacity falls by the frame time, one full unit a second: after one frame it is 1 - 1/64 =
  // 0.984375.
  EXPECT_FLOAT_EQ(Label()->alpha(), 1.0f - kDt);
  EXPECT_FLOAT_EQ(Shadow()->alpha(), 1.0f - kDt);
  EXPECT_EQ(Shadow()->color.r, shadowColour.r) << "the shadow keeps its own colour";

  LanguageSettings::OnLanguageChange.Raise(EnumLanguages::English);
  EXPECT_EQ(Label()->text(), gradeUI->great->GetText(EnumLanguages::English))
      << "a fading word follows the change";
  EXPECT_EQ(Shadow()->text(), Label()->text());
  // With the step above, 21 frames have gone and the opacity is 43/64, about 0.67. The next grade
  // must replace the word and set the opacity back to 1, not carry on from there.
  Steps(20);
  gradeUI->ShowGrade(EnumHitGrade::RetryHit);  // a second grade within the second
  EXPECT_EQ(Label()->text(), gradeUI->retryHit->GetText(EnumLanguages::English));
  EXPECT_EQ(Label()->color.g, gradeUI->retryHitColor.g);
  Step();
  EXPECT_FLOAT_EQ(gradeUI->alpha, 1.0f - kDt) << "the fade starts over from full";
}

TEST_F(HudTest, AFrameLongerThanTheFadeLeftLeavesTheOpacityBelowZeroForOneFrame) {
  Run();
  Step();
  gradeUI->ShowGrade(EnumHitGrade::Perfect);
  // 1 - 0.7 leaves 0.3, and the second long frame takes it to -0.4. The value is clamped only on
  // the following frame, so label and shadow carry the negative opacity for one frame.
  Step(0.7f);
  Step(0.7f);
  EXPECT_NEAR(gradeUI->alpha, -0.4f, 1e-6f);
  EXPECT_NEAR(Label()->alpha(), -0.4f, 1e-6f);
  Step();
  EXPECT_EQ(gradeUI->alpha, 0.0f);
  EXPECT_EQ(Label()->alpha(), 0.0f);
  EXPECT_EQ(Shadow()->alpha(), 0.0f);
}

// --- countdown picture ---

TEST_F(HudTest, ACountdownShowsThreePicturesWithAPongEachThenShrinksAway) {
  StartRun();
  CountDownSprite& cd = *stage.countDownSprite;
  SpriteRenderer* r = cd.GetComponent<SpriteRenderer>();
  std::vector<int> pongFrames, pictures;
  int frame = 0;
  // The run itself ends the loop by clearing countingDown; the limit of 200 frames only stops a
  // countdown that never finishes from hanging the test.
  while (state->countingDown && frame < 200) {
    ++frame;
    const AudioClip* played = StepSound();
    if (played == pong.get()) pongFrames.push_back(frame);
    const int shown = r->sprite == cd.timers[0] ? 0 : r->sprite == cd.timers[1] ? 1 : r->sprite == cd.timers[2] ? 2 : -1;
    // Only changes are recorded, so a picture held for many frames counts once, while a picture
    // that came back or an unknown sprite (-1) would lengthen the list and fail the comparison.
    if (pictures.empty() || pictures.back() != shown) pictures.push_back(shown);
    // Leaves out the first picture and the serve's pong, which sounds on the frame that has
    // already cleared countingDown.
    if (played && frame > 1 && state->countingDown) {
      EXPECT_EQ(cd.transform().localScale, cd.bigScale) << "a jump to 1.2 on the second and third beat";
    }
  }
  EXPECT_EQ(pictures, (std::vector<int>{0, 1, 2}));
  // 1.5 s of countdown at 1/64 s: a third of it has run after 32 frames, two thirds after 64.
  ASSERT_EQ(pongFrames.size(), 4u) << "three countdown pongs and the serve's";
  EXPECT_EQ(pongFrames[0], 1);
  EXPECT_EQ(pongFrames[1], 32);
  EXPECT_EQ(pongFrames[2], 64);
  EXPECT_EQ(pongFrames[3], 97) << "the serve, on the frame that ends the countdown";
  EXPECT_FALSE(cd.playedSound) << "cleared once the countdown is over";
  Steps(60);
  EXPECT_EQ(cd.transform().localScale, Vector3::zero()) << "shrunk away and snapped to nothing";
}

// After 1/64 s the long frame brings the elapsed time to 65/64 s, just past the 1.0 s where the
// last third begins. The second beat, which would have cleared playedSound, is never seen, so the
// third finds the flag set and stays silent.
TEST_F(HudTest, AFrameLongerThanABeatJumpsToTheThirdPictureWithoutAPong) {
  StartRun();
  CountDownSprite& cd = *stage.countDownSprite;
  EXPECT_EQ(StepSound(), pong.get());
  // A second of frame: from the first third of the countdown (1.5 s) straight into the last.
  EXPECT_EQ(StepSound(1.0f), nullptr) << "the flag is still set from the first pong";
  EXPECT_EQ(cd.GetComponent<SpriteRenderer>()->sprite, cd.timers[2]);
}

TEST_F(HudTest, ACountdownSetBackToItsStartShowsTheFirstPictureAgain) {
  StartRun();
  CountDownSprite& cd = *stage.countDownSprite;
  StepSound();
  // 41 frames in all make about 0.64 s, past the 0.5 s where the second beat starts and clears the
  // flag.
  for (int i = 0; i < 40; ++i) StepSound();  // into the second beat: the flag is clear
  ASSERT_FALSE(cd.playedSound);
  countDown->ResetTimer();
  EXPECT_EQ(StepSound(), pong.get()) << "the flag was clear: the first picture pongs";
  EXPECT_EQ(cd.GetComponent<SpriteRenderer>()->sprite, cd.timers[0]);
  // These frames stay inside the first beat, so the flag set by its pong is still up when the
  // timer is reset again.
  for (int i = 0; i < 10; ++i) StepSound();
  countDown->ResetTimer();
  EXPECT_EQ(StepSound(), nullptr) << "set again within the first beat: no second pong";
}

// --- retries, bar, canvas ---

TEST_F(HudTest, EachRetryIconShowsWhileAtLeastItsCountOfTriesIsLeft) {
  Run();
  Step();
  for (int left : {3, 2, 1, 0}) {
    retry->triesLeft = left;
    Step();
    // Icon i stands for try i + 1: with two left, icons 0 and 1 show and icon 2 is hidden.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(stage.tries[i]->image->enabled(), left >= i + 1) << left << " left, icon " << i + 1;
  }
}

// The bar's x scale is one minus the furthest share of the track reached: a quarter played gives
// 0.75, and stepping back to a tenth leaves it there. Only ResetTrackPosition lets it grow again.
TEST_F(HudTest, TheTrackBarEmptiesNeverGrowsBackIsEmptyOnAWinAndFullAfterARestart) {
  Run();
  UseManualClock();
  Transform& bar = stage.trackPosition->transform();
  const float length = audioManager->trackLength;
  ASSERT_GT(length, 0.0f);
  StepAt(length * 0.25f);
  EXPECT_FLOAT_EQ(bar.localScale.x, 0.75f);
  StepAt(length * 0.1f);  // a missed ball steps the track back
  EXPECT_FLOAT_EQ(bar.localScale.x, 0.75f);
  StepAt(length * 2.0f);
  EXPECT_EQ(bar.localScale.x, 0.0f) << "clamped";
  stage.trackPosition->ResetTrackPosition();
  StepAt(0.0f);
  EXPECT_EQ(bar.localScale.x, 1.0f);
  state->gameIsWon = true;
  StepAt(0.0f);
  EXPECT_EQ(bar.localScale.x, 0.0f) << "won, whatever the position";
  EXPECT_EQ(bar.localScale.y, 1.0f);
}

TEST_F(HudTest, TheHudCanvasGoesOffAndComesBackWithARestartOrAResume) {
  ui::Canvas* canvas = stage.gameCanvas->gameCanvas;
  stage.gameCanvas->DisableGameCanvas();
  EXPECT_FALSE(canvas->enabled());
  StartRun();
  EXPECT_TRUE(canvas->enabled()) << "a restart shows it";
  stage.gameCanvas->DisableGameCanvas();
  // With the flag already up, TogglePause takes its resuming branch.
  state->gameIsPaused = true;
  pauseGame->TogglePause();
  EXPECT_TRUE(canvas->enabled()) << "a resumption shows it";
}

TEST_F(HudTest, ATapOnTheMenuButtonIsNoHitAndHoldsTheRun) {
  Run();
  Step();
  Vector2 corners[4];
  ASSERT_TRUE(ui::RectOf(stage.menuButton->gameObject())->GetScreenCorners(corners));
  // Corners 0 and 2 lie opposite each other, so their mean is the middle of the button.
  const Vector2 centre = (corners[0] + corners[2]) * 0.5f;
  // Without this the test would prove little: only a tap inside a hit zone could have been taken
  // for a swing.
  ASSERT_GT(centre.x, Screen::width * 2.0f / 3.0f) << "in the right-hand zone";
  Input::FeedTouch({0, centre, TouchPhase::Began});
  Step();
  Input::FeedTouch({0, centre, TouchPhase::Ended});
  Step();
  // -10 is the timer's resting value, the one a restart sets too; a swing would have raised it to
  // timerMax.
  EXPECT_EQ(girl->timer, -10.0f) << "she did not swing";
  EXPECT_EQ(hitInput->Timer(), 0.0f);
  EXPECT_TRUE(state->gameIsPaused) << "the button holds the run";
}

}  // namespace
}  // namespace tt::game::testing
