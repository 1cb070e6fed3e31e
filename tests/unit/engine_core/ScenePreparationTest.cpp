// Scenes whose preparation runs on the loader's worker while frames go on.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace tt {
namespace {

// A preparation the test steps by hand: it reports the share it is told and finishes when released.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  float share = 0.0f;
  bool release = false, ok = true;
  // Compared with the test's own thread id to tell whether the work ran on a worker or on the
  // caller.
  std::thread::id ranOn;
  std::atomic<bool> started{false};
  // Changes both values under the lock, so the worker never sees a new share with an old release
  // flag. Leaving out finish also sets release back to false.
  void Set(float s, bool finish = false) {
    std::lock_guard l(m);
    share = s;
    release = finish;
    cv.notify_all();
  }
  // The returned function keeps a pointer to this gate, so the gate must outlive any run of it.
  SceneManager::Preparation Work() {
    return [this](std::atomic<float>& progress, std::string& error) {
      ranOn = std::this_thread::get_id();
      started = true;
      std::unique_lock l(m);
      for (;;) {
        // The share is published before release is checked, so the last share gets out even when
        // the gate was released before the work began. In that case the loop ends without waiting.
        progress.store(share);
        if (release) break;
        cv.wait(l);
      }
      if (!ok) error = "content/tracks.json: bpm must be positive";
      return ok;
    };
  }
};

class ScenePreparationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEnabled(false);
    auto& sm = SceneManager::Instance();
    sm.Reset();
    sm.Register(0, "logo", [](Scene& s) { s.CreateGameObject("logoObject"); });
    sm.Register(1, "main", [](Scene& s) { s.CreateGameObject("mainObject"); });
    sm.SetPreparation(1, gate.Work());
  }
  void TearDown() override {
    // The release must come first: Reset waits for a running preparation, and one still blocked on
    // the gate would never end. After Reset the gate can go away with the fixture.
    gate.Set(1.0f, true);
    SceneManager::Instance().Reset();
  }
  // Ends frames until the worker has seen the latest share (it stores it right after being woken).
  void FrameAfterWorkerSaw(AsyncOperation* op, float expectedAtLeast) {
    // The bound makes a stuck worker fail the caller's expectation after 2000 tries instead of
    // hanging the test.
    for (int i = 0; i < 2000 && op->progress < expectedAtLeast; ++i) {
      SceneManager::Instance().EndFrame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  Gate gate;
};

TEST_F(ScenePreparationTest, RunsOffTheMainThreadWithProgressThatNeverGoesBack) {
  auto& sm = SceneManager::Instance();
  sm.LoadSceneImmediate(0);
  AsyncOperation* op = sm.LoadSceneAsync(1);
  // Preparation fills the first nine tenths of the bar, so a share of 0.5 shows as 0.5 * 0.9 =
  // 0.45.
  gate.Set(0.5f);
  FrameAfterWorkerSaw(op, 0.45f);
  EXPECT_FLOAT_EQ(op->progress, 0.45f) << "the worker's half is 45 %: building is the last tenth";
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(sm.GetActiveScene()->buildIndex(), 0) << "the logo scene keeps running meanwhile";
  EXPECT_NE(gate.ranOn, std::this_thread::get_id());

  gate.Set(0.2f);  // a worker whose estimate drops must not move the bar back
  // Taken at face value, the lower share would show as 0.2 * 0.9 = 0.18.
  for (int i = 0; i < 20; ++i) sm.EndFrame();
  EXPECT_FLOAT_EQ(op->progress, 0.45f);

  gate.Set(1.0f, true);
  for (int i = 0; i < 2000 && !op->isDone; ++i) {
    const float before = op->progress;
    sm.EndFrame();
    EXPECT_GE(op->progress, before);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_FALSE(op->failed);
  EXPECT_EQ(sm.GetActiveScene()->buildIndex(), 1);
}

TEST_F(ScenePreparationTest, AFailedPreparationKeepsTheRunningSceneAndSaysWhy) {
  auto& sm = SceneManager::Instance();
  std::string told;
  sm.onLoadFailed = [&](int index, const std::string& e) { told = std::to_string(index) + ": " + e; };
  sm.LoadSceneImmediate(0);
  // Set before the load is requested, because this write does not hold the gate's lock.
  gate.ok = false;
  AsyncOperation* op = sm.LoadSceneAsync(1);
  gate.Set(0.3f, true);
  for (int i = 0; i < 2000 && !op->isDone; ++i) {
    sm.EndFrame();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_TRUE(op->failed);
  EXPECT_EQ(op->error, "content/tracks.json: bpm must be positive");
  EXPECT_EQ(told, "1: content/tracks.json: bpm must be positive");
  EXPECT_EQ(sm.GetActiveScene()->buildIndex(), 0);
}

TEST_F(ScenePreparationTest, AnImmediateLoadPreparesOnTheCallersThread) {
  auto& sm = SceneManager::Instance();
  // Released in advance: the work runs on this very thread, so a wait inside it would leave nobody
  // to wake it.
  gate.Set(1.0f, true);
  ASSERT_NE(sm.LoadSceneImmediate(1), nullptr);
  EXPECT_EQ(gate.ranOn, std::this_thread::get_id());
}

TEST_F(ScenePreparationTest, ResetWaitsForARunningPreparation) {
  auto& sm = SceneManager::Instance();
  sm.LoadSceneImmediate(0);
  sm.LoadSceneAsync(1);
  while (!gate.started) std::this_thread::yield();
  // Reset blocks the main thread, so another thread has to open the gate. The delay gives Reset
  // time to be waiting by then.
  std::thread releaser([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate.Set(1.0f, true);
  });
  sm.Reset();  // must not return while the worker still uses the gate
  releaser.join();
  EXPECT_TRUE(sm.scenes().empty());
}

}  // namespace
}  // namespace tt
