/*
 * Checks the effects around the playfield one at a time: ghost trails, camera drift and zoom,
 * sound replacement and vibration. SetUp runs one frame first, because components such as the zoom
 * measure their base values at start. Tests then move a character or call an effect directly, step
 * a counted number of frames and compare with the easing or timer arithmetic. Tuning fields are
 * overwritten where the numbers matter, so the expectations do not hang on the scene's own
 * settings.
 */
#include <gtest/gtest.h>

#include "PresentationFixture.h"

namespace tt::game::testing {
namespace {

class StageEffectsTest : public PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    BuildAll();
    Run();
    Step();  // first frame: everything measured at start is measured
  }

  // The ghosts are a fixed pool that is shown and hidden, so the active objects are the ghosts now
  // visible.
  int ActiveGhosts(const TrailManagerBase& m) const {
    int n = 0;
    for (const TrailController* t : m.trails) n += t->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
};

// --- trails ---

TEST_F(StageEffectsTest, ACharacterStandingOrMovingLessThanAFifthOfAZoneLeavesNoGhost) {
  TrailGirlManager& trail = *stage.girlTrails;
  const float zone = positions->bottomCenter.x - positions->bottomLeft.x;
  // The last offset lies exactly on the limit and still counts as standing; only a greater
  // distance between character and anchor starts a trail.
  for (float offset : {0.0f, 0.1f * zone, 0.2f * zone}) {
    girlObject->transform().SetPosition(positions->girlStandCenter + Vector3{offset, 0, 0});
    Steps(10);
    EXPECT_EQ(ActiveGhosts(trail), 0) << offset;
    EXPECT_EQ(trail.transform().position(), girlObject->transform().position()) << "sits exactly on her";
    EXPECT_EQ(trail.spawnTimer, 0.0f);
  }
}

TEST_F(StageEffectsTest, AJumpLeavesGhostsEveryThirdFrameAtTheLaggingAnchorWithTheCharactersPictureAndScale) {
  TrailBoyManager& trail = *stage.boyTrails;
  const Vector3 start = trail.transform().position();
  boy->MoveTo(EnumHitboxSide::Right);  // mirrored, a zone and a bit to the right
  std::vector<int> spawnedAt;
  int last = trail.curPrefab;
  for (int frame = 1; frame <= 12; ++frame) {
    Step(1.0f / 60.0f);
    // curPrefab changes only when a ghost is taken from the pool, which makes it a spawn counter
    // here.
    if (trail.curPrefab != last) spawnedAt.push_back(frame);
    last = trail.curPrefab;
  }
  // Because the timer is tested first, the first ghost appears on the very frame of the jump and
  // the others follow three frames apart.
  EXPECT_EQ(spawnedAt, (std::vector<int>{1, 4, 7, 10})) << "the timer is tested before it runs down";
  const Vector3 anchor = trail.transform().position();
  EXPECT_EQ(anchor.y, start.y) << "the boy's anchor moves in x only";
  EXPECT_GT(anchor.x, start.x);
  // The anchor eases after the boy, so even after 12 frames it is short of where he stands.
  EXPECT_LT(anchor.x, positions->boyHitRight.x);
  // curPrefab is one past the ghost used last. It goes back to the start only when the next ghost
  // is taken, so after a spawn it is at least 1 and this index is valid.
  const TrailController* newest = trail.trails[static_cast<size_t>(trail.curPrefab - 1)];
  EXPECT_EQ(newest->sprite->sprite, boySprite->sprite);
  EXPECT_EQ(newest->transform().localScale, (Vector3{-1, 1, 1})) << "a mirrored character leaves mirrored ghosts";
}

TEST_F(StageEffectsTest, AGhostFadesFromHalfToNothingInATenthOfASecondThenHides) {
  TrailGirlManager& trail = *stage.girlTrails;
  girl->MoveTo(EnumHitboxSide::Left);
  Step();
  TrailController* ghost = trail.trails[0];
  ASSERT_TRUE(ghost->gameObject()->activeSelf());
  EXPECT_NEAR(ghost->sprite->color.a, 0.5f, 1e-6f);
  // Putting her on the anchor removes the distance between them, so no new ghost can reuse the one
  // being watched.
  girlObject->transform().SetPosition(trail.transform().position());  // stop the trail
  Step();
  // One frame takes 0.015625 of the 0.1 s, so the opacity drops from 0.5 to about 0.42.
  EXPECT_NEAR(ghost->sprite->color.a, 0.5f * (1.0f - kDt / 0.1f), 1e-5f);
  Steps(6);  // 7/64 s: past the fade
  EXPECT_EQ(ghost->sprite->color.a, 0.0f);
  // The ghost reaches zero opacity first and is deactivated one frame later.
  Step();
  EXPECT_FALSE(ghost->gameObject()->activeSelf());
}

TEST_F(StageEffectsTest, TheGhostsAreTakenInTurnAndAStillFadingOneIsMovedWithoutRestartingItsFade) {
  TrailGirlManager& trail = *stage.girlTrails;
  // With two ghosts spawned three frames apart, the third spawn comes six frames after the first:
  // 6/64 s, about 0.094 s, just inside the 0.1 s fade.
  trail.trails.resize(2);  // a pool too small for the jump
  girl->MoveTo(EnumHitboxSide::Left);
  Step();  // ghost 0
  Steps(2);
  Step();  // ghost 1
  // Equal to the pool size, one past the end: the wrap is left to the next spawn, which uses ghost
  // 0 and leaves 1.
  ASSERT_EQ(trail.curPrefab, 2);
  const float fadeOfFirst = trail.trails[0]->timer;
  const Vector3 firstAt = trail.trails[0]->transform().position();
  Steps(2);
  Step();  // the pool wraps: ghost 0 again, still fading
  EXPECT_EQ(trail.curPrefab, 1);
  EXPECT_EQ(ActiveGhosts(trail), 2) << "never more than the pool";
  // Reuse does not reset the timer, so a moved ghost vanishes when its first fade is over.
  EXPECT_GT(trail.trails[0]->timer, fadeOfFirst) << "its fade went on";
  EXPECT_NE(trail.trails[0]->transform().position(), firstAt) << "but it moved to the anchor";
}

TEST_F(StageEffectsTest, AHiddenGirlLeavesNoGhostsAndHerAnchorStaysWhereItWas) {
  TrailGirlManager& trail = *stage.girlTrails;
  girlObject->GetComponent<GirlAlpha>()->ShowGirl(false);
  const Vector3 anchor = trail.transform().position();
  girl->MoveTo(EnumHitboxSide::Right);
  Steps(10);
  EXPECT_EQ(ActiveGhosts(trail), 0);
  EXPECT_EQ(trail.transform().position(), anchor);
}

// --- camera ---

TEST_F(StageEffectsTest, TheCameraDriftsAfterTheBallAndRestsAtTheCentreDuringTheCountdown) {
  CameraMovement& drift = *stage.cameraMovement;
  drift.amplitude = 0.5f;
  drift.speed = 0.25f;
  stage.cameraSettings->cameraMovement = 0.5f;
  ball.Place({2.0f, -4.0f});
  Transform& cam = camera->transform();
  Vector3 expected = cam.position();
  // A quarter of the ball's offset from the centre: amplitude 0.5 times the player's setting of
  // 0.5.
  const Vector3 wanted = drift.centerPosition + (Vector3{2.0f, -4.0f, -10} - drift.centerPosition) * 0.25f;
  for (int i = 0; i < 3; ++i) {
    Step();
    // Each frame covers a quarter of the distance left, so three frames cover 1 - 0.75 cubed,
    // about 58 percent.
    expected = expected + (wanted - expected) * 0.25f;
  }
  EXPECT_NEAR(cam.position().x, expected.x, 1e-5f);
  EXPECT_NEAR(cam.position().y, expected.y, 1e-5f);
  EXPECT_EQ(cam.position().z, -10.0f);

  state->countingDown = true;
  // 0.75 to the power of 60 is around 3e-8, so what is left of the drift is far below the
  // tolerance.
  Steps(60);
  EXPECT_NEAR(cam.position().x, 0.0f, 1e-5f) << "back at rest although the ball lies elsewhere";
  EXPECT_NEAR(cam.position().y, 0.0f, 1e-5f);

  state->countingDown = false;
  stage.cameraSettings->cameraMovement = 0.0f;
  Steps(10);
  EXPECT_NEAR(cam.position().x, 0.0f, 1e-6f) << "camera motion switched off";
}

TEST_F(StageEffectsTest, AHitPunchesTheZoomInAndASecondHitSetsItAgainWhateverTheReturnReached) {
  CameraZoom& zoom = *stage.cameraZoom;
  EXPECT_FLOAT_EQ(zoom.zoomOrtho, 5.0f - zoom.amplitude) << "measured at start";
  zoom.speed = 0.1f;
  stage.cameraSettings->cameraZoom = 0.5f;
  // The setting scales the punch: at 0.5 the view shrinks by half the amplitude.
  const float zoomed = 5.0f - 0.5f * zoom.amplitude;
  zoom.CameraZoomIn();
  EXPECT_FLOAT_EQ(camera->orthographicSize, zoomed);
  Step();
  EXPECT_FLOAT_EQ(camera->orthographicSize, zoomed + (5.0f - zoomed) * 0.1f);
  Steps(5);
  zoom.CameraZoomIn();
  // The zoom sets the size outright instead of subtracting from the current one, so quick hits do
  // not add up to an ever closer view.
  EXPECT_FLOAT_EQ(camera->orthographicSize, zoomed);
  stage.cameraSettings->cameraZoom = 0.0f;
  Steps(200);
  zoom.CameraZoomIn();
  EXPECT_FLOAT_EQ(camera->orthographicSize, zoom.baseOrtho) << "zoom switched off";
  camera->orthographicSize = 7.0f;  // anything else changing the view is undone
  Steps(300);
  EXPECT_NEAR(camera->orthographicSize, 5.0f, 1e-4f);
}

TEST_F(StageEffectsTest, TheZoomComesToRestOnItsBaseSizeInsteadOfEasingForever) {
  CameraZoom& zoom = *stage.cameraZoom;
  zoom.speed = 0.1f;
  stage.cameraSettings->cameraZoom = 1.0f;
  zoom.CameraZoomIn();
  int frames = 0;
  // Compares exactly on purpose: moving a tenth of the remaining gap per frame only approaches the
  // base, so the zoom has to snap to it at some point for this loop to end early.
  while (camera->orthographicSize != zoom.baseOrtho && frames < 1000) {
    Step();
    ++frames;
  }
  EXPECT_EQ(camera->orthographicSize, zoom.baseOrtho) << "still easing after " << frames << " frames";
  // After 30 frames about 4 percent of the gap is left (0.9 to the power of 30); snapping much
  // sooner would cut the motion short.
  EXPECT_GT(frames, 30) << "the return must still be seen";
}

// --- sounds and vibration ---

TEST_F(StageEffectsTest, ANewSoundCutsOffTheOneBefore) {
  // One source plays every effect, so starting a clip replaces whatever it was playing.
  stage.sfx->PlaySFX(pong);
  Steps(10);
  EXPECT_GT(sfxSource->time(), 0.1f);
  stage.sfx->PlaySFX(pong);
  EXPECT_EQ(sfxSource->time(), 0.0f) << "the same clip starts over";
  Steps(3);
  stage.sfx->PlaySFX(phew);
  EXPECT_EQ(sfxSource->clip, phew);
  EXPECT_TRUE(sfxSource->isPlaying());
  EXPECT_EQ(sfxSource->time(), 0.0f);
  // A null clip is ignored: the source keeps the clip it had.
  stage.sfx->PlaySFX(nullptr);  // a build without its sounds
  EXPECT_EQ(sfxSource->clip, phew);
}

struct RumbleCase {
  const char* name;
  bool on;
  float strength;
  bool service;  // the haptics service's own switch
  float low;     // expected heavy motor, 0 for no rumble
};

// Inherits the built stage and adds the case as a parameter, so each row below starts with an
// empty rumbles list.
class VibrationTest : public StageEffectsTest, public ::testing::WithParamInterface<RumbleCase> {};

TEST_P(VibrationTest, TheStrengthScalesTheRumbleAndOffMeansNone) {
  const RumbleCase& c = GetParam();
  stage.vibrator->intensityMax = 0.8f;
  stage.vibrator->sharpnessMax = 0.5f;
  stage.vibrationSettings->vibrationOn = c.on;
  stage.vibrationSettings->vibration = c.strength;
  Haptics::SetEnabled(c.service);
  stage.vibrator->HitVibration();
  if (c.low == 0.0f) {
    // A strength of zero must send no rumble at all, not one with motors at zero.
    EXPECT_TRUE(rumbles.empty());
  } else {
    ASSERT_EQ(rumbles.size(), 1u);
    // The heavy motor gets intensityMax times the strength, 0.8 * 0.5 = 0.4 in the Half case; the
    // light one gets that times sharpnessMax, so 0.2.
    EXPECT_FLOAT_EQ(rumbles[0].low, c.low);
    EXPECT_FLOAT_EQ(rumbles[0].high, c.low * 0.5f);
    EXPECT_GT(rumbles[0].milliseconds, 0);
    EXPECT_LE(rumbles[0].milliseconds, 150) << "a tick, not a buzz";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VibrationTest,
                         ::testing::Values(RumbleCase{"Full", true, 1.0f, true, 0.8f},
                                           RumbleCase{"Half", true, 0.5f, true, 0.4f},
                                           RumbleCase{"StrengthZero", true, 0.0f, true, 0.0f},
                                           RumbleCase{"SwitchedOff", false, 1.0f, true, 0.0f},
                                           RumbleCase{"ServiceOff", true, 1.0f, false, 0.0f}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(HapticsTest, WithoutAControllerARumbleReachesNothingAndFailsNothing) {
  Haptics::SetEnabled(true);
  EXPECT_EQ(Haptics::Rumble(1.0f, 1.0f, 60), 0);
  // Strengths outside 0 to 1 and a zero duration must be accepted as well; the result is still 0.
  EXPECT_EQ(Haptics::Rumble(-1.0f, 2.0f, 0), 0);
}

TEST_F(StageEffectsTest, TheVibratorSwitchesTheServiceAtStartFromItsOwnField) {
  Scene other("other", 2);
  auto* v = other.CreateGameObject("v")->AddComponent<Vibrator>();
  v->vibrationOn = false;
  other.Activate();
  other.Update();
  EXPECT_FALSE(Haptics::Enabled());
  // The second scene's Vibrator switched off the one service both scenes share, so this stage's
  // vibrator is silenced although its own settings were not touched.
  stage.vibrator->HitVibration();
  EXPECT_TRUE(rumbles.empty());
}

}  // namespace
}  // namespace tt::game::testing
