/*
 * Checks how a LevelManager dresses a playfield with the sprites, ball colours and particle range
 * of the chosen level. A test stores a level in the tab and then sets the container's current
 * track, which raises the static TracksContainerSO::OnTrackChange; the manager answers by reading
 * the tab and copying the level into the renderers and the particle effect. Choosing has to come
 * before the track change, because a choice alone has no effect. The event outlives each fixture,
 * so its handlers are cleared after every test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/content/LevelManager.h"
#include "game/phone/levels/LevelChooseTabManager.h"

namespace tt::game {
namespace {

// Compares floats exactly, which suits colours that are copied unchanged. A colour interpolated
// from a range needs the tolerant check in the emission test instead.
bool SameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The playfield's dressing as the main scene wires it: renderers, the particle effect, the phone's
// level choose tab, and the LevelManager that reads the tab on every track change.
class LevelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto renderer = [this](const char* name) {
      return scene.CreateGameObject(name)->AddComponent<SpriteRenderer>();
    };
    background = renderer("Background");
    foreground = renderer("Foreground");
    table = renderer("Table");
    ball = renderer("Ball");
    ballSecond = renderer("BallSecond");
    particles = scene.CreateGameObject("Particles")->AddComponent<ParticleSystem>();
    tab = scene.CreateGameObject("LevelChooseTab")->AddComponent<LevelChooseTabManager>();
    manager = scene.CreateGameObject("LevelManager")->AddComponent<LevelManager>();
    manager->background = background;
    manager->foreground = foreground;
    manager->table = table;
    manager->ball = ball;
    manager->ballSecond = ballSecond;
    manager->particles = particles;
    // The manager gets the address of the tab's field, not the level in it, so a later assignment
    // to tab->levelSO is seen at the next track change without wiring anything again.
    manager->chosenLevel = &tab->levelSO;

    beach.id = "Beach";
    beach.levelType = EnumLevels::Beach;
    beach.background = Sprite::Solid({18, 11});
    beach.foreground = Sprite::Solid({18, 11});
    beach.table = Sprite::Solid({4.6f, 6.6f});
    beach.ballColor = {1.0f, 0.35f, 0.37f, 1.0f};
    beach.ballSecondColor = {0.9f, 0.9f, 0.9f, 0.25f};
    // A third entry, black, lies outside the range spanned by the first two, so any use of it
    // would show up in the emitted colours.
    beach.particlesColor = {{0.8f, 0.94f, 0.97f, 0.75f}, {1, 1, 1, 0.4f}, {0, 0, 0, 1}};

    // Gym sets no foreground, and the tests rely on that to see the foreground layer switched off.
    // Its colours also differ from Beach's, so a value left over from the other level is noticed.
    gym.id = "Gym";
    gym.levelType = EnumLevels::Gym;
    gym.background = Sprite::Solid({18, 11});
    gym.table = Sprite::Solid({4.6f, 6.6f});
    gym.ballColor = {1.0f, 0.62f, 0.11f, 0.5f};
    gym.ballSecondColor = {0.18f, 0.77f, 0.71f, 1.0f};
    gym.particlesColor = {{1, 1, 1, 0.38f}, {0.87f, 0.9f, 0.93f, 0.19f}};

    // Activation comes after the wiring, so whatever the components run at that point finds its
    // references and levels in place.
    scene.Activate();
  }
  // Runs while the fixture's scene still exists. The event is static, so a handler left behind
  // would be called by the next test's track change.
  void TearDown() override { TracksContainerSO::OnTrackChange.Clear(); }

  // The pointer is stored first because the manager reads it during SetCurrentTrack. The same
  // track is passed each time, so the tests also depend on setting an unchanged track raising the
  // event again.
  void ChooseAndChangeTrack(LevelSO* level) {
    tab->levelSO = level;
    container.SetCurrentTrack(&track);
  }

  Scene scene{"main", 1};
  SpriteRenderer *background, *foreground, *table, *ball, *ballSecond;
  ParticleSystem* particles;
  LevelChooseTabManager* tab;
  LevelManager* manager;
  LevelSO beach, gym;
  TracksContainerSO container;
  TrackSO track;
};

TEST_F(LevelManagerTest, TheChosenLevelDressesThePlayfieldOnATrackChange) {
  ChooseAndChangeTrack(&beach);
  EXPECT_EQ(manager->currentLevel, &beach);
  EXPECT_EQ(background->sprite, beach.background);
  EXPECT_EQ(table->sprite, beach.table);
  EXPECT_EQ(foreground->sprite, beach.foreground);
  EXPECT_TRUE(foreground->enabled());
}

TEST_F(LevelManagerTest, ChoosingALevelAloneChangesNothingUntilTheTrackChanges) {
  ChooseAndChangeTrack(&beach);
  tab->levelSO = &gym;
  EXPECT_EQ(manager->currentLevel, &beach);
  EXPECT_EQ(background->sprite, beach.background);
  container.SetCurrentTrack(&track);  // the same track again still re-dresses
  EXPECT_EQ(manager->currentLevel, &gym);
  EXPECT_EQ(background->sprite, gym.background);
}

// Beach, Gym, Beach covers both directions: the missing sprite disables the renderer, and the next
// level that has one must enable it again as well as set the sprite.
TEST_F(LevelManagerTest, ALevelWithoutForegroundSwitchesTheLayerOffAndTheNextOneOn) {
  ChooseAndChangeTrack(&beach);
  ASSERT_TRUE(foreground->enabled());
  ChooseAndChangeTrack(&gym);
  EXPECT_FALSE(foreground->enabled());
  EXPECT_FALSE(foreground->isActiveAndEnabled());
  ChooseAndChangeTrack(&beach);
  EXPECT_TRUE(foreground->enabled());
  EXPECT_EQ(foreground->sprite, beach.foreground);
}

// Both levels have one ball colour with an alpha below 1, so a copy that took red, green and blue
// but left alpha at 1 would fail.
TEST_F(LevelManagerTest, BallColoursAreCopiedWithAllFourChannels) {
  ChooseAndChangeTrack(&beach);
  EXPECT_TRUE(SameColor(ball->color, beach.ballColor));
  EXPECT_TRUE(SameColor(ballSecond->color, beach.ballSecondColor)) << "alpha 0.25 must be kept";
  ChooseAndChangeTrack(&gym);
  EXPECT_TRUE(SameColor(ball->color, gym.ballColor)) << "alpha 0.5 must be kept";
  EXPECT_TRUE(SameColor(ballSecond->color, gym.ballSecondColor));
}

TEST_F(LevelManagerTest, ParticlesTakeTheRangeOfTheFirstTwoColours) {
  ChooseAndChangeTrack(&beach);
  EXPECT_TRUE(SameColor(particles->startColor.colorMin, beach.particlesColor[0]));
  EXPECT_TRUE(SameColor(particles->startColor.colorMax, beach.particlesColor[1]));
  ChooseAndChangeTrack(&gym);
  EXPECT_TRUE(SameColor(particles->startColor.colorMin, gym.particlesColor[0]));
  EXPECT_TRUE(SameColor(particles->startColor.colorMax, gym.particlesColor[1]));
}

TEST_F(LevelManagerTest, EmittedParticlesDrawTheirColourFromTheRange) {
  // Thirty frames of 1/60 s make half a second, so this rate emits about 100 particles: well above
  // the 20 demanded below and under the cap of 500.
  particles->rateOverTime = 200.0f;
  particles->maxParticles = 500;
  ChooseAndChangeTrack(&beach);
  particles->Play();
  for (int i = 0; i < 30; ++i) {
    Time::Advance(1.0f / 60.0f);
    scene.Update();
  }
  ASSERT_GT(particles->particleCount(), 20);
  const Color lo = beach.particlesColor[0], hi = beach.particlesColor[1];
  auto within = [](float v, float a, float b) {
    // The bounds are sorted per channel because the first colour is not the lower one throughout:
    // red rises from 0.8 to 1 while alpha falls from 0.75 to 0.4. The small margin absorbs
    // rounding in the interpolation.
    return v >= std::min(a, b) - 1e-5f && v <= std::max(a, b) + 1e-5f;
  };
  bool varied = false;
  const Color first = particles->particles()[0].color;
  for (int i = 0; i < particles->particleCount(); ++i) {
    const Color c = particles->particles()[static_cast<size_t>(i)].color;
    EXPECT_TRUE(within(c.r, lo.r, hi.r) && within(c.g, lo.g, hi.g) && within(c.b, lo.b, hi.b) &&
                within(c.a, lo.a, hi.a))
        << "particle " << i;
    // One particle that differs from the first is enough. Had the colour been drawn once for the
    // whole effect, all would be equal and varied would stay false.
    varied = varied || !SameColor(c, first);
  }
  EXPECT_TRUE(varied) << "each particle draws its own colour from the range";
  // The third colour of the list is never used.
  for (int i = 0; i < particles->particleCount(); ++i)
    EXPECT_FALSE(SameColor(particles->particles()[static_cast<size_t>(i)].color, beach.particlesColor[2]));
}

TEST_F(LevelManagerTest, ADisabledManagerDoesNotListen) {
  ChooseAndChangeTrack(&beach);
  manager->SetEnabled(false);
  ChooseAndChangeTrack(&gym);
  EXPECT_EQ(manager->currentLevel, &beach);
  EXPECT_EQ(background->sprite, beach.background);
  manager->SetEnabled(true);
  // The event is raised again after enabling, because the change made while the manager was
  // disabled went by without being handled.
  container.SetCurrentTrack(&track);
  EXPECT_EQ(manager->currentLevel, &gym);
}

TEST_F(LevelManagerTest, DestroyingTheSceneUnsubscribes) {
  {
    // The inner block limits the second scene's lifetime: two handlers while it lives, the
    // fixture's and its own, and one after the closing brace destroys it together with its
    // manager.
    Scene other("other", 1);
    auto* m = other.CreateGameObject("LevelManager")->AddComponent<LevelManager>();
    m->chosenLevel = &tab->levelSO;
    other.Activate();
    EXPECT_EQ(TracksContainerSO::OnTrackChange.HandlerCount(), 2u);
  }
  EXPECT_EQ(TracksContainerSO::OnTrackChange.HandlerCount(), 1u);
  ChooseAndChangeTrack(&gym);  // must not reach the destroyed manager
  EXPECT_EQ(manager->currentLevel, &gym);
}

TEST_F(LevelManagerTest, NoChosenLevelLeavesThePlayfieldAsItIs) {
  ChooseAndChangeTrack(&beach);
  // With a null choice the event still reaches the manager, which keeps both its current level and
  // the sprites of the previous one.
  ChooseAndChangeTrack(nullptr);
  EXPECT_EQ(manager->currentLevel, &beach);
  EXPECT_EQ(background->sprite, beach.background);
}

}  // namespace
}  // namespace tt::game
