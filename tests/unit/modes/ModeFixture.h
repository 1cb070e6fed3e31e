#pragma once
// A bare scene for one mode component at a time: the mode manager with a record of every mode, and
// a frame step that runs Update then LateUpdate as the host does.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/content/Records.h"
#include "game/modes/GameModeManager.h"

namespace tt::game::testing {

class ModeFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 64.0f;  // exact in binary: timers add up without drift

  void SetUp() override {
    Time::Reset();
    for (int i = 0; i < 6; ++i) {
      records[i].mode = static_cast<EnumGameModes>(i);
      records[i].id = ToString(records[i].mode);
    }
    scene = std::make_unique<Scene>("modes", 1);
    modes = scene->CreateGameObject("Modes")->AddComponent<GameModeManager>();
  }
  void TearDown() override { scene.reset(); }

  void SetMode(EnumGameModes m) { modes->gameMode = &records[static_cast<int>(m)]; }

  void Step(float dt = kDt) {
    Time::Advance(dt);
    scene->Update();
    scene->LateUpdate();
  }
  void Steps(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) Step(dt);
  }

  std::array<GameModeSO, 6> records{};
  std::unique_ptr<Scene> scene;
  GameModeManager* modes = nullptr;
};

}  // namespace tt::game::testing
