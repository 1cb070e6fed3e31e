/*
 * Runs a particle emitter frame by frame and checks its live particles against what rate,
 * lifetime, limits and box allow. Make loads a scene holding one emitter, and Step then moves the
 * clock and updates the scenes, so particles appear only as a test steps. Nothing is drawn: the
 * tests read the particle array and count directly. They share the global clock, random state and
 * scene manager, which SetUp puts back to a known start.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RenderFixture.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace tt::testing_render {
namespace {

class ParticleSystemTest : public RenderFixture {
 protected:
  // The settings are applied while the scene is being built, before the first Step, so even
  // playOnAwake is in place by the first update. The pointer returned belongs to the scene and
  // must not be used after a Reset.
  ParticleSystem* Make(const std::function<void(ParticleSystem&)>& configure) {
    ParticleSystem* ps = nullptr;
    Load([&](Scene& s) {
      GameObject* go = s.CreateGameObject("emitter");
      go->transform().localPosition = {1, 2, 0};
      ps = go->AddComponent<ParticleSystem>();
      configure(*ps);
    });
    return ps;
  }
  void Step(int frames, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) {
      // The clock moves first so that the update works with this frame's dt.
      Time::Advance(dt);
      SceneManager::Instance().UpdateScenes();
    }
  }
  void SetUp() override {
    RenderFixture::SetUp();
    Time::Reset();
    // A fixed seed makes the random draws, and so the margins checked below, the same on every
    // run.
    Random::InitState(1234);
  }
};

// Takes the bounds in either order, as a channel may fall from the first colour to the second:
// green here goes from 0.9 down to 0.1.
bool Between(float v, float a, float b) { return v >= std::min(a, b) - 1e-6f && v <= std::max(a, b) + 1e-6f; }

TEST_F(ParticleSystemTest, StartColoursLieBetweenTheTwoColours) {
  const Color lo{0.1f, 0.9f, 0.2f, 0.3f}, hi{0.7f, 0.1f, 0.2f, 1.0f};
  auto* ps = Make([&](ParticleSystem& p) {
    p.startColor = {lo, hi};
    p.rateOverTime = 200.0f;
    p.maxParticles = 500;
  });
  Step(60);
  ASSERT_GT(ps->particleCount(), 100);
  float minR = 1, maxR = 0;
  for (int i = 0; i < ps->particleCount(); ++i) {
    const Color c = ps->particles()[static_cast<size_t>(i)].color;
    EXPECT_TRUE(Between(c.r, lo.r, hi.r) && Between(c.g, lo.g, hi.g) && Between(c.a, lo.a, hi.a));
    EXPECT_FLOAT_EQ(c.b, 0.2f);
    // One draw per particle moves every channel together along the line between the colours.
    const float t = (c.r - lo.r) / (hi.r - lo.r);
    EXPECT_NEAR(c.g, lo.g + (hi.g - lo.g) * t, 1e-4f);
    minR = std::min(minR, c.r);
    maxR = std::max(maxR, c.r);
  }
  EXPECT_LT(minR, 0.2f) << "the draws spread over the whole range";
  EXPECT_GT(maxR, 0.6f);
}

TEST_F(ParticleSystemTest, CountFollowsRateAndLifetimeAndNeverPassesTheMaximum) {
  struct Case {
    float rate, lifetime;
    int max;
    int expectedAfterSettling;
  };
  // The settled count is rate times lifetime, cut at the maximum: 10 * 3 = 30, 100 * 2 = 200 held
  // to 50, and 30 * 0.5 = 15.
  for (const Case c : {Case{10, 3, 200, 30}, Case{100, 2, 50, 50}, Case{30, 0.5f, 200, 15}}) {
    SceneManager::Instance().Reset();
    auto* ps = Make([&](ParticleSystem& p) {
      p.rateOverTime = c.rate;
      p.startLifetime = c.lifetime;
      p.maxParticles = c.max;
    });
    int most = 0;
    for (int i = 0; i < 600; ++i) {
      Step(1);
      most = std::max(most, ps->particleCount());
    }
    EXPECT_LE(most, c.max);
    EXPECT_NEAR(ps->particleCount(), c.expectedAfterSettling, 1)
        << c.rate << " per second, " << c.lifetime << " s";
  }
}

TEST_F(ParticleSystemTest, EmittingReusesThePoolWithoutReallocating) {
  auto* ps = Make([](ParticleSystem& p) {
    p.rateOverTime = 120.0f;
    p.startLifetime = 0.5f;
  });
  Step(1);
  // Taken after one step, so that storage set up by the first update does not count as a
  // reallocation.
  const auto* storage = ps->particles().data();
  const size_t capacity = ps->particles().capacity();
  Step(600);
  EXPECT_EQ(ps->particles().data(), storage);
  EXPECT_EQ(ps->particles().capacity(), capacity);
}

TEST_F(ParticleSystemTest, ParticlesStartInsideTheBoxAndMoveAtStartSpeed) {
  auto* ps = Make([](ParticleSystem& p) {
    p.shapeBox = {2, 4, 0};
    p.startSpeed = 3.0f;
    p.rateOverTime = 600.0f;
  });
  Step(1);
  ASSERT_GT(ps->particleCount(), 5);
  for (int i = 0; i < ps->particleCount(); ++i) {
    const auto& p = ps->particles()[static_cast<size_t>(i)];
    EXPECT_NEAR(p.velocity.Magnitude(), 3.0f, 1e-4f);
    EXPECT_EQ(p.velocity.z, 0.0f);
    // Walks each particle back along its velocity to where it was born. The emitter sits at (1, 2)
    // in the middle of a 2 x 4 box, so births lie in x 0..2 and y 0..4.
    const Vector3 start = p.position - p.velocity * p.age;
    EXPECT_TRUE(Between(start.x, 0.0f, 2.0f) && Between(start.y, 0.0f, 4.0f)) << start.x << "," << start.y;
  }
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLiveParticlesDieOut) {
  auto* ps = Make([](ParticleSystem& p) {
    p.rateOverTime = 50.0f;
    p.startLifetime = 1.0f;
  });
  Step(60);
  EXPECT_TRUE(ps->isPlaying());
  const int live = ps->particleCount();
  ASSERT_GT(live, 40);
  ps->Stop();
  Step(30);
  EXPECT_GT(ps->particleCount(), 0) << "live ones finish their life";
  EXPECT_LT(ps->particleCount(), live);
  // With the 30 frames before, 61 frames have passed since Stop: one more than the one-second
  // lifetime, which leaves room for rounding in the summed ages.
  Step(31);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  Step(6);
  EXPECT_GT(ps->particleCount(), 0);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, NotPlayingOnAwakeEmitsNothingUntilPlay) {
  auto* ps = Make([](ParticleSystem& p) { p.playOnAwake = false; });
  Step(120);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, ALongFrameCannotRunAway) {
  auto* ps = Make([](ParticleSystem& p) {
    p.rateOverTime = 1e9f;
    p.maxParticles = 10;
  });
  // At this rate a 100 second frame asks for up to 1e11 particles, so the test ends promptly only
  // if the work is bounded by the maximum and not by the amount due.
  Step(1, 100.0f);
  EXPECT_EQ(ps->particleCount(), 10);
}

}  // namespace
}  // namespace tt::testing_render
