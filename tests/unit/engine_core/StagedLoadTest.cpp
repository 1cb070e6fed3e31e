// A scene load with a finishing step: built, brought to life and started one frame at a time behind
// the running scene, kept aside until its finishing step is done, then shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace tt {
namespace {

// Takes down its lifecycle calls, in order.
struct Probe : Component {
  // Set by the scene's builder right after AddComponent. That is early enough because Awake does
  // not run while the scene is being built.
  std::vector<std::string>* calls = nullptr;
  void Awake() override { calls->push_back("Awake"); }
  void OnEnable() override { calls->push_back("OnEnable"); }
  // Records whether the manager reports this component's own scene as the active one at the moment
  // Start runs.
  void Start() override {
    calls->push_back(std::string("Start ") +
                     (SceneManager::Instance().GetActiveScene() == gameObject()->scene() ? "seen as loaded" : "aside"));
  }
  void Update() override { calls->push_back("Update"); }
  void OnDisable() override { calls->push_back("OnDisable"); }
};

class StagedLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEnabled(false);
    auto& sm = SceneManager::Instance();
    sm.Reset();
    sm.Register(0, "logo", [](Scene& s) { s.CreateGameObject("logoObject"); });
    sm.Register(1, "main", [this](Scene& s) {
      built = true;
      s.CreateGameObject("mainObject")->AddComponent<Probe>()->calls = &calls;
    });
    // With three calls needed, the share goes 1/3, 2/3, 1, and the third call returns true to end
    // the step.
    sm.SetFinishing(1, [this](Scene& staged, float& share) {
      stagedSeen = &staged;
      ++finishCalls;
      share = static_cast<float>(finishCalls) / static_cast<float>(finishCallsNeeded);
      return finishCalls >= finishCallsNeeded;
    });
  }
  // Resetting here, while the fixture's members still exist, matters because OnDisable of the
  // dropped scene writes to calls.
  void TearDown() override { SceneManager::Instance().Reset(); }
  // One frame as the hosts run it, less the drawing.
  void Frame() {
    auto& sm = SceneManager::Instance();
    sm.UpdateScenes();
    sm.LateUpdateScenes();
    sm.EndFrame();
  }
  std::vector<std::string> calls;
  bool built = false;
  int finishCalls = 0, finishCallsNeeded = 3;
  Scene* stagedSeen = nullptr;
};

TEST_F(StagedLoadTest, EachStepTakesItsOwnFrameAndTheSceneShowsOnlyOnceFinished) {
  auto& sm = SceneManager::Instance();
  sm.LoadSceneImmediate(0);
  AsyncOperation* op = sm.LoadSceneAsync(1);
  // A load without a preparation takes a few frames of its own before the scene is built.
  for (int i = 0; i < 10 && !built; ++i) Frame();
  ASSERT_TRUE(built);
  // Each row is the state after one more frame. Start sees its own scene as the active one,
  // although between frames the logo scene is still reported: the manager swaps the staged scene
  // in for the call and then puts the old one back.
  const struct {
    bool built;
    std::vector<std::string> calls;
    int finishCalls;
  } expected[] = {
      {true, {"Awake", "OnEnable"}, 0},                                         // brought to life
      {true, {"Awake", "OnEnable", "Start seen as loaded"}, 0},                 // started
      {true, {"Awake", "OnEnable", "Start seen as loaded"}, 1},                 // finishing...
      {true, {"Awake", "OnEnable", "Start seen as loaded"}, 2},
  };
  // The wait loop stopped at the frame that built the scene, so no lifecycle call may have run so
  // far.
  EXPECT_TRUE(calls.empty()) << "built, not alive yet";
  float before = op->progress;
  for (size_t frame = 0; frame < std::size(expected); ++frame) {
    Frame();
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(built, expected[frame].built);
    EXPECT_EQ(calls, expected[frame].calls) << "nothing of the scene runs before its turn, and no Update";
    EXPECT_EQ(finishCalls, expected[frame].finishCalls);
    EXPECT_EQ(sm.GetActiveScene()->buildIndex(), 0) << "the running scene stays the only one loaded";
    EXPECT_FALSE(op->isDone);
    EXPECT_GE(op->progress, before) << "progress never goes back";
    EXPECT_LT(op->progress, 1.0f);
    before = op->progress;
  }
  Frame();  // the finishing step's last call: shown at this frame's end
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  ASSERT_EQ(sm.scenes().size(), 1u);
  EXPECT_EQ(sm.GetActiveScene(), stagedSeen) << "the scene shown is the one that was finished, not a new one";
  Frame();
  EXPECT_EQ(calls.back(), "Update") << "its first Update comes in the frame after it is shown";
  // A single Awake shows that the staged scene was not built a second time in order to be shown.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Awake"), 1);
}

TEST_F(StagedLoadTest, AStagedSceneIsShownOnlyWhileAskedAndDroppedCleanlyOnReset) {
  auto& sm = SceneManager::Instance();
  sm.LoadSceneImmediate(0);
  Scene* logo = sm.GetActiveScene();
  sm.LoadSceneAsync(1);
  // Far more calls than the frames run below, so the finishing step cannot complete and the scene
  // stays staged.
  finishCallsNeeded = 1000;
  // stagedSeen is filled by the first finishing call, so this loop ends once the scene is alive,
  // started and being finished.
  for (int i = 0; i < 20 && !stagedSeen; ++i) Frame();
  ASSERT_NE(stagedSeen, nullptr);

  const Scene* seen = nullptr;
  // The callback runs before WhileStagedShown returns, with the staged scene as the active one.
  // For a scene that is not staged the result is false and the callback is not run.
  EXPECT_TRUE(sm.WhileStagedShown(stagedSeen, [&] { seen = sm.GetActiveScene(); }));
  EXPECT_EQ(seen, stagedSeen);
  EXPECT_EQ(sm.GetActiveScene(), logo) << "put back afterwards";
  EXPECT_FALSE(sm.WhileStagedShown(logo, [] { FAIL() << "a loaded scene is not a staged one"; }));

  sm.Reset();
  // The staged scene was enabled but never shown, and dropping it must still run OnDisable.
  EXPECT_EQ(calls.back(), "OnDisable") << "what its OnEnable subscribed to is undone";
}

TEST_F(StagedLoadTest, WithoutAFinishingStepALoadIsBuiltAndShownInOneFrameAsBefore) {
  auto& sm = SceneManager::Instance();
  // A null function takes off the finishing step that SetUp registered.
  sm.SetFinishing(1, nullptr);
  sm.LoadSceneImmediate(0);
  AsyncOperation* op = sm.LoadSceneAsync(1);
  for (int i = 0; i < 20 && !op->isDone; ++i) Frame();
  ASSERT_TRUE(op->isDone);
  EXPECT_EQ(sm.GetActiveScene()->buildIndex(), 1);
  // The loop stops at the frame that shows the scene, so Start and Update, which belong to the
  // next update pass, are not in the list yet.
  EXPECT_EQ(calls, (std::vector<std::string>{"Awake", "OnEnable"}));
}

}  // namespace
}  // namespace tt
