#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace tt {
namespace {

struct Recorder : Component {
  std::vector<std::string>* log = nullptr;
  std::string name;
  void OnEnable() override { log->push_back(name + " enable"); }
  void OnDisable() override { log->push_back(name + " disable"); }
  void Update() override { log->push_back(name + " update"); }
};

// Destroying an object takes it and its children out at once (disabled, detached, not found) and
// lets the components that are left run on; a destroyed object cannot be brought back.
TEST(DestroyTest, RemovesTheSubtreeAtOnceAndFreesItLater) {
  std::vector<std::string> log;
  Scene scene("s", 1);
  GameObject* parent = scene.CreateGameObject("parent");
  GameObject* doomed = scene.CreateGameObject("doomed", parent);
  GameObject* child = scene.CreateGameObject("child", doomed);
  GameObject* sibling = scene.CreateGameObject("sibling", parent);
  for (auto [go, name] : {std::pair{doomed, "doomed"}, {child, "child"}, {sibling, "sibling"}}) {
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;
    r->name = name;
  }
  scene.Activate();
  scene.Update();
  log.clear();

  scene.Destroy(doomed);
  EXPECT_EQ(log, (std::vector<std::string>{"doomed disable", "child disable"}));
  EXPECT_EQ(parent->transform().childCount(), 1);
  EXPECT_EQ(parent->transform().GetChild(0), &sibling->transform());
  EXPECT_EQ(scene.Find("doomed"), nullptr);
  EXPECT_EQ(scene.Find("child"), nullptr);
  EXPECT_TRUE(doomed->destroyed());
  doomed->SetActive(true);  // no way back
  scene.Destroy(doomed);    // twice is harmless
  log.clear();
  scene.Update();
  scene.Update();
  EXPECT_EQ(log, (std::vector<std::string>{"sibling update", "sibling update"}));
  EXPECT_EQ(scene.objects().size(), 2u);
}

}  // namespace
}  // namespace tt
