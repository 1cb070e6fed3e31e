/*
 * Drives the Hidden mode component frame by frame and checks the wave's height, the markers'
 * opacity and the picture swap. A rig wires the component to a level, a wave and three markers;
 * the tests then activate the scene, step it and read the results back through the rig. Rigs in
 * one scene share the fixture's mode manager, so a single SetMode call reaches them all. A cycle
 * is pause, rise and fall, and GoingUp stays true through both the pause and the rise.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ModeFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/content/LevelManager.h"
#include "game/modes/HiddenGameMode.h"
#include "game/modes/HiddenWaves.h"

namespace tt::game::testing {
namespace {

// The alpha is 0.6 rather than 1, so a fade that forgot to scale by the full opacity would fail
// the checks.
constexpr Color kFull{1.0f, 0.9f, 0.8f, 0.6f};
constexpr Color kHidden{1.0f, 0.9f, 0.8f, 0.0f};
constexpr Vector3 kDown{0.0f, -7.0f, 0.0f};
constexpr Vector3 kUp{0.0f, -3.0f, 0.0f};
constexpr float kWaitMax = 0.5f;

// One Hidden mode component with its wave and the three markers, on a level of the test's choice.
struct HiddenRig {
  // The level manager keeps a pointer to this rig's own level member, so the rig must stay where
  // it is and outlive the last step of the test.
  explicit HiddenRig(Scene& scene, GameModeManager* modes, EnumLevels levelType) {
    level.levelType = levelType;
    GameObject* levelObject = scene.CreateGameObject("Level");
    levelManager = levelObject->AddComponent<LevelManager>();
    levelManager->currentLevel = &level;
    GameObject* waveObject = scene.CreateGameObject("Wave");
    waveObject->transform().localPosition = kDown;
    waveSprite = waveObject->AddComponent<SpriteRenderer>();
    waveSprite->sprite = picture1;
    wave = waveObject->AddComponent<HiddenWaves>();
    wave->wave1 = picture1;
    wave->wave2 = picture2;
    wave->downPosition = kDown;
    wave->upPosition = kUp;
    hidden = levelObject->AddComponent<HiddenGameMode>();
    hidden->gameModeManager = modes;
    hidden->levelManager = levelManager;
    hidden->wave = wave;
    for (auto*& m : markers) {
      m = scene.CreateGameObject("Marker")->AddComponent<SpriteRenderer>();
      m->color = kFull;
    }
    hidden->hitboxLeft = markers[0];
    hidden->hitboxCenter = markers[1];
    hidden->hitboxRight = markers[2];
    hidden->hitBoxFullColor = kFull;
    hidden->hitBoxTransparent = kHidden;
    hidden->timerWaitMax = kWaitMax;
  }

  float WaveY() const { return wave->transform().position().y; }
  Color Marker(int i = 0) const { return markers[i]->color; }

  LevelSO level;
  std::shared_ptr<Sprite> picture1 = Sprite::Solid({1.0f, 1.0f});
  std::shared_ptr<Sprite> picture2 = Sprite::Solid({1.0f, 1.0f});
  LevelManager* levelManager = nullptr;
  SpriteRenderer* waveSprite = nullptr;
  HiddenWaves* wave = nullptr;
  HiddenGameMode* hidden = nullptr;
  SpriteRenderer* markers[3] = {};
};

class HiddenGameModeTest : public ModeFixture {
 protected:
  void SetUp() override {
    ModeFixture::SetUp();
    SetMode(EnumGameModes::Hidden);
  }
  // Frames until the predicate holds, at most `limit`.
  template <class P>
  int FramesUntil(P done, int limit = 2000) {
    int n = 0;
    // The limit ends the loop when the awaited state never comes, so the run cannot hang here.
    while (!done() && n < limit) {
      Step();
      ++n;
    }
    return n;
  }
};

TEST_F(HiddenGameModeTest, ACycleIsAPauseARiseThatHidesTheMarkersAFallAndTheOtherPicture) {
  HiddenRig beach(*scene, modes, EnumLevels::Beach);
  scene->Activate();
  HiddenGameMode& h = *beach.hidden;

  Step();
  // The Step above already used one frame of the pause, hence the 1 added to the polled count.
  const int wait = 1 + FramesUntil([&] { return h.TimerWait() <= 0.0f; });
  EXPECT_EQ(wait, 32) << "timerWaitMax seconds before the first wave";
  EXPECT_FLOAT_EQ(beach.WaveY(), kDown.y);

  // The rise: a fixed share per frame, so about 209 frames whatever the frame time.
  bool sawHalfway = false;
  int rise = 0;
  while (h.GoingUp() && rise < 1000) {
    // Frames alternate between 3/64 s and 1/64 s, so a rise paced by time would not match a plain
    // frame count.
    Step(rise % 2 ? kDt : 3 * kDt);
    ++rise;
    const float p = h.Percent();
    // The frame that reaches the top also ends the rise; it is counted, but its exact values are
    // checked after the loop.
    if (!h.GoingUp()) break;
    EXPECT_NEAR(beach.WaveY(), kDown.y + (kUp.y - kDown.y) * p, 1e-4f);
    for (int i = 0; i < 3; ++i) {
      if (p <= 0.5f) {
        EXPECT_EQ(beach.Marker(i), kFull) << "fully shown below half height, p " << p;
      } else {
        // At p 0.75, shown is 0.5 and the marker's alpha is 0.6 * 0.5 = 0.3.
        const float shown = (1.0f - p) * 2.0f;
        EXPECT_NEAR(beach.Marker(i).a, kFull.a * shown, 1e-5f) << "p " << p;
        EXPECT_FLOAT_EQ(beach.Marker(i).r, 1.0f);
      }
    }
    if (p > 0.7f && p < 0.8f) sawHalfway = true;
  }
  EXPECT_TRUE(sawHalfway);
  EXPECT_NEAR(rise, 210, 3) << "about 209 frames to the top, then one at the top";
  EXPECT_FLOAT_EQ(h.Percent(), 1.0f);
  EXPECT_FLOAT_EQ(beach.WaveY(), kUp.y) << "the wave stands over the markers";
  EXPECT_EQ(beach.Marker(), kHidden);

  // The fall: 0.3 of the height per second.
  const int fall = FramesUntil([&] { return h.GoingUp(); });
  // 1 / 0.3 is about 3.33 s, or 213 frames, with three frames of slack.
  EXPECT_NEAR(fall * kDt, 1.0f / 0.3f, 3 * kDt);
  EXPECT_FLOAT_EQ(beach.WaveY(), kDown.y);
  EXPECT_EQ(beach.Marker(), kFull);
  EXPECT_EQ(beach.waveSprite->sprite, beach.picture2) << "the next wave is the other picture";
  EXPECT_FLOAT_EQ(h.TimerWait(), kWaitMax) << "and it waits again first";

  FramesUntil([&] { return !h.GoingUp(); });
  FramesUntil([&] { return h.GoingUp(); });
  EXPECT_EQ(beach.waveSprite->sprite, beach.picture1) << "the pictures take turns";
}

TEST_F(HiddenGameModeTest, OffTheBeachTheMarkersKeepTheSameScheduleAndThePictureStaysDown) {
  HiddenRig beach(*scene, modes, EnumLevels::Beach);
  HiddenRig gym(*scene, modes, EnumLevels::Gym);
  scene->Activate();
  bool wentUp = false;
  // A cycle takes about 32 + 210 + 213 = 455 frames, so 800 frames reach past the top of the
  // second rise.
  for (int f = 0; f < 800; ++f) {
    Step();
    ASSERT_EQ(gym.Marker(), beach.Marker()) << "frame " << f;
    ASSERT_FLOAT_EQ(gym.WaveY(), kDown.y) << "frame " << f;
    wentUp = wentUp || beach.WaveY() > kDown.y + 3.0f;
  }
  // Without this, the marker comparison would also pass if neither rig ever left its pause.
  EXPECT_TRUE(wentUp) << "the beach's wave did rise meanwhile";
}

TEST_F(HiddenGameModeTest, LeavingTheModePutsTheWaveDownAndTheMarkersBackOnce) {
  HiddenRig beach(*scene, modes, EnumLevels::Beach);
  scene->Activate();
  HiddenGameMode& h = *beach.hidden;
  FramesUntil([&] { return h.Percent() > 0.9f; });
  // Past 0.9, shown is below 0.2, so the alpha is under 0.12 and within the 0.15 allowed here.
  ASSERT_LT(beach.Marker().a, kFull.a * 0.25f);
  ASSERT_GT(beach.WaveY(), kDown.y + 3.0f);

  SetMode(EnumGameModes::Normal);
  Step();
  EXPECT_FLOAT_EQ(beach.WaveY(), kDown.y);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(beach.Marker(i), kFull);

  // Cleared once: afterwards the markers are no longer this mode's to set.
  beach.markers[0]->color = {0.0f, 1.0f, 0.0f, 1.0f};
  // The green set by hand would be overwritten if the component still wrote the markers each
  // frame.
  Steps(5);
  EXPECT_EQ(beach.Marker(0), (Color{0.0f, 1.0f, 0.0f, 1.0f}));

  // Back in the mode, the wave goes on where its cycle stood.
  const float before = h.Percent();
  SetMode(EnumGameModes::Hidden);
  Step();
  EXPECT_GT(h.Percent(), before);
  EXPECT_GT(beach.WaveY(), kDown.y + 3.0f);
}

TEST_F(HiddenGameModeTest, AnotherModeFromTheStartNeverTouchesTheMarkers) {
  // Replaces the Hidden mode chosen in SetUp before the scene is activated, so no frame runs in
  // it.
  SetMode(EnumGameModes::Split);
  HiddenRig beach(*scene, modes, EnumLevels::Beach);
  scene->Activate();
  beach.markers[1]->color = {0.0f, 0.0f, 1.0f, 1.0f};
  Steps(600);
  EXPECT_EQ(beach.Marker(1), (Color{0.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_FLOAT_EQ(beach.WaveY(), kDown.y);
}

}  // namespace
}  // namespace tt::game::testing
