/*
 * Pins down the order in which a Scene calls its components' lifecycle methods. Each test builds a
 * scene from Probe components, which append a tagged line to one shared log, then drives the scene
 * by hand and compares the log with an exact list. Calls that run at the wrong time, twice or in
 * the wrong order all show up as a different list. The fixture empties the log before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace tt {
namespace {

// Lives outside the scenes, so calls made by a scene's destructor can still be read after the
// scene is gone.
std::vector<std::string> g_calls;

class Probe : public Component {
 public:
  explicit Probe(std::string tag) : tag_(std::move(tag)) {}
  void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag_ + ".Start"); }
  void Update() override {
    g_calls.push_back(tag_ + ".Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { g_calls.push_back(tag_ + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
  void OnApplicationPause(bool p) override { g_calls.push_back(tag_ + (p ? ".Pause" : ".Resume")); }
  void OnApplicationFocus(bool f) override { g_calls.push_back(tag_ + (f ? ".Focus" : ".Blur")); }
  // Runs after the Update entry is logged, so a test can change the scene in the middle of an
  // update pass. An empty function is skipped.
  std::function<void()> onUpdate;

 private:
  std::string tag_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  // Hands over the log and leaves it empty, so each expectation covers only the calls made since
  // the previous Take.
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeForAllThenOnEnableThenStartBeforeFirstUpdate) {
  Scene scene("s", 0);
  auto* a = scene.CreateGameObject("a");
  auto* b = scene.CreateGameObject("b");
  a->AddComponent<Probe>("A");
  b->AddComponent<Probe>("B");
  EXPECT_TRUE(Take().empty()) << "nothing runs while the scene is being built";
  scene.Activate();
  EXPECT_EQ(Take(), (Calls{"A.Awake", "B.Awake", "A.OnEnable", "B.OnEnable"}));
  scene.Update();
  scene.LateUpdate();
  EXPECT_EQ(Take(), (Calls{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
  scene.Update();
  EXPECT_EQ(Take(), (Calls{"A.Update", "B.Update"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotEnabledOrUpdated) {
  Scene scene("s", 0);
  auto* p = scene.CreateGameObject("a")->AddComponent<Probe>("A");
  p->SetEnabled(false);
  scene.Activate();
  scene.Update();
  EXPECT_EQ(Take(), (Calls{"A.Awake"}));
  p->SetEnabled(true);
  EXPECT_EQ(Take(), (Calls{"A.OnEnable"}));
  scene.Update();
  EXPECT_EQ(Take(), (Calls{"A.Start", "A.Update"}));
  p->SetEnabled(false);
  // The second call changes no state, so a single OnDisable is expected for the pair.
  p->SetEnabled(false);
  EXPECT_EQ(Take(), (Calls{"A.OnDisable"}));
}

TEST_F(LifecycleTest, InactiveObjectGetsAwakeWhenFirstActivated) {
  Scene scene("s", 0);
  auto* parent = scene.CreateGameObject("parent");
  auto* child = scene.CreateGameObject("child", parent);
  child->AddComponent<Probe>("C");
  // Only the parent's flag is switched off. The child's own flag stays on, so activating the
  // parent is enough to wake it.
  parent->SetActive(false);
  scene.Activate();
  scene.Update();
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"C.Awake", "C.OnEnable"}));
  parent->SetActive(false);
  EXPECT_EQ(Take(), (Calls{"C.OnDisable"}));
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"C.OnEnable"})) << "Awake runs only once";
}

TEST_F(LifecycleTest, ComponentEnabledDuringUpdateStartsNextFrame) {
  Scene scene("s", 0);
  auto* a = scene.CreateGameObject("a")->AddComponent<Probe>("A");
  auto* b = scene.CreateGameObject("b")->AddComponent<Probe>("B");
  b->SetEnabled(false);
  scene.Activate();
  a->onUpdate = [b] { b->SetEnabled(true); };
  Take();
  scene.Update();
  // B is enabled from A's Update: its OnEnable runs at once, but its Start and first Update wait
  // for the next frame, where B.Start comes ahead of A.Update.
  EXPECT_EQ(Take(), (Calls{"A.Start", "A.Update", "B.OnEnable"}));
  a->onUpdate = nullptr;
  scene.Update();
  EXPECT_EQ(Take(), (Calls{"B.Start", "A.Update", "B.Update"}));
}

TEST_F(LifecycleTest, AddedToLiveSceneRunsAwakeAndOnEnableAtOnce) {
  Scene scene("s", 0);
  auto* go = scene.CreateGameObject("a");
  scene.Activate();
  go->AddComponent<Probe>("A");
  EXPECT_EQ(Take(), (Calls{"A.Awake", "A.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyingSceneDisablesEnabledComponentsOnly) {
  {
    Scene scene("s", 0);
    scene.CreateGameObject("a")->AddComponent<Probe>("A");
    scene.CreateGameObject("b")->AddComponent<Probe>("B")->SetEnabled(false);
    scene.Activate();
    Take();
  }
  // The closing brace destroyed the scene. B was awoken but never enabled, so it has no OnDisable
  // to pair with an OnEnable.
  EXPECT_EQ(Take(), (Calls{"A.OnDisable"}));
}

TEST_F(LifecycleTest, PauseAndFocusReachAwokenComponents) {
  Scene scene("s", 0);
  scene.CreateGameObject("a")->AddComponent<Probe>("A");
  auto* hidden = scene.CreateGameObject("b");
  hidden->AddComponent<Probe>("B");
  // Inactive before Activate, so B never awakes and both broadcasts must pass it by.
  hidden->SetActive(false);
  scene.Activate();
  Take();
  scene.BroadcastApplicationPause(true);
  scene.BroadcastApplicationFocus(false);
  EXPECT_EQ(Take(), (Calls{"A.Pause", "A.Blur"}));
}

TEST_F(LifecycleTest, InactiveChildOfActiveParentStaysInactive) {
  Scene scene("s", 0);
  auto* parent = scene.CreateGameObject("p");
  auto* child = scene.CreateGameObject("c", parent);
  child->AddComponent<Probe>("C");
  child->SetActive(false);
  scene.Activate();
  parent->SetActive(false);
  parent->SetActive(true);
  // Switching the parent off and on leaves the child's own flag off, so even Awake is held back
  // until the child itself is activated.
  EXPECT_TRUE(Take().empty());
  child->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"C.Awake", "C.OnEnable"}));
}

}  // namespace
}  // namespace tt
