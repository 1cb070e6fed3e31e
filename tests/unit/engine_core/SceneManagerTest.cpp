/*
 * Tests when the SceneManager swaps scenes, and separately the bounds and repeatability of Random.
 * A Loader component in the logo scene asks for a load from inside Update, and the tests then step
 * the manager through update, late update and end of frame to see when the new scene takes over.
 * The manager is a singleton, so the fixture resets it before and after each test and registers
 * its two scenes anew.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"

namespace tt {
namespace {

class Loader : public Component {
 public:
  int target = -1;
  bool async = false;
  AsyncOperation* op = nullptr;
  void Update() override {
    if (target < 0) return;
    if (async)
      op = SceneManager::Instance().LoadSceneAsync(target);
    else
      SceneManager::Instance().LoadScene(target);
    // Clears the request so that it is made once, not again on each following frame.
    target = -1;
  }
};

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& sm = SceneManager::Instance();
    sm.Reset();
    sm.Register(0, "logo", [](Scene& s) { s.CreateGameObject("logoObject")->AddComponent<Loader>(); });
    sm.Register(1, "main", [](Scene& s) { s.CreateGameObject("mainObject"); });
  }
  void TearDown() override { SceneManager::Instance().Reset(); }
  void Frame() {
    auto& sm = SceneManager::Instance();
    sm.UpdateScenes();
    sm.LateUpdateScenes();
    sm.EndFrame();
  }
};

TEST_F(SceneManagerTest, ReplacingLoadTakesEffectAtEndOfFrame) {
  auto& sm = SceneManager::Instance();
  Scene* logo = sm.LoadSceneImmediate(0);
  ASSERT_NE(logo, nullptr);
  logo->Find("logoObject")->GetComponent<Loader>()->target = 1;
  sm.UpdateScenes();
  EXPECT_EQ(sm.GetActiveScene()->buildIndex(), 0) << "still the old scene during the frame";
  sm.EndFrame();
  ASSERT_EQ(sm.scenes().size(), 1u);
  EXPECT_EQ(sm.GetActiveScene()->buildIndex(), 1);
  EXPECT_NE(sm.GetActiveScene()->Find("mainObject"), nullptr);
}

TEST_F(SceneManagerTest, AsyncLoadReportsRisingProgressThenDone) {
  auto& sm = SceneManager::Instance();
  auto* loader = sm.LoadSceneImmediate(0)->Find("logoObject")->GetComponent<Loader>();
  loader->target = 1;
  loader->async = true;
  Frame();
  // The loader belongs to the logo scene, which the load will replace, so the operation pointer is
  // taken out of it now.
  AsyncOperation* op = loader->op;
  ASSERT_NE(op, nullptr);
  float last = op->progress;
  int frames = 1;
  while (!op->isDone && frames < 100) {
    Frame();
    EXPECT_GE(op->progress, last);
    last = op->progress;
    ++frames;
  }
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_GT(frames, 1) << "an asynchronous load spans frames";
  EXPECT_EQ(sm.GetActiveScene()->buildIndex(), 1);
}

TEST_F(SceneManagerTest, UnknownBuildIndexLoadsNothing) {
  auto& sm = SceneManager::Instance();
  // Swallows the log output of the failed loads; the empty sink set at the end takes this one off
  // again.
  Log::SetSink([](LogLevel, std::string_view) {});
  EXPECT_EQ(sm.LoadSceneImmediate(9), nullptr);
  sm.LoadSceneImmediate(0);
  sm.LoadScene(9);
  sm.EndFrame();
  ASSERT_EQ(sm.scenes().size(), 1u) << "a load of a missing scene keeps the running one";
  EXPECT_EQ(sm.GetActiveScene()->buildIndex(), 0);
  Log::SetSink({});
}

TEST(RandomTest, RangesStayInsideTheirBoundsAndSeedsRepeat) {
  Random::InitState(42);
  bool sawMin = false, sawMax = false;
  // With three possible values, 2000 draws make it practically certain that both 0 and 2 turn up;
  // 3 is excluded.
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawMin |= v == 0;
    sawMax |= v == 2;
    const float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMin && sawMax);
  // An empty integer range gives back its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::InitState(7);
  const int a = Random::Range(0, 1000);
  Random::InitState(7);
  EXPECT_EQ(Random::Range(0, 1000), a);
}

}  // namespace
}  // namespace tt
