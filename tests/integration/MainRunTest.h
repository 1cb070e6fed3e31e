#pragma once
// A play test's start: the real main scene from the harness, and the parts of its run the play
// tests press against and read (the state flags, the beat clock, the track player, the score and
// the first ball).
#include <gtest/gtest.h>

#include <initializer_list>

#include "SceneHarness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/AudioManager.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/core/Conductor.h"
#include "game/core/GameStateManager.h"
#include "game/platform/NintendoInput.h"

namespace tt::testing_scene {

class MainRunTest : public ::testing::Test {
 protected:
  void TearDown() override { main_.Stop(); }

  // Starts the main scene as `setup` says and finds the run's parts in it.
  ::testing::AssertionResult StartRun(const MainSceneSetup& setup) {
    if (!main_.Start(setup)) return ::testing::AssertionFailure() << main_.error();
    scene_ = main_.scene();
    state_ = scene_->FindObjectOfType<game::GameStateManager>();
    conductor_ = scene_->FindObjectOfType<game::Conductor>();
    audio_ = scene_->FindObjectOfType<game::AudioManager>();
    accuracy_ = scene_->FindObjectOfType<game::AccuracyGradePointsManager>();
    ball_ = scene_->Find("Ball")->GetComponent<game::BallMove>();
    ballHit_ = scene_->Find("Ball")->GetComponent<game::BallHit>();
    return ::testing::AssertionSuccess();
  }

  // One frame of the host's loop: of `keys`, `key` is down and the others are up; `pressAge` is how
  // long before this frame's input was read the press happened (the desktop host takes it from the
  // event's timestamp).
  static void KeyFrame(std::initializer_list<KeyCode> keys, KeyCode key, float dt, float pressAge = 0.0f) {
    Input::BeginFrame();
    for (KeyCode k : keys) Input::FeedKey(k, k == key);
    if (key != KeyCode::None && pressAge != 0.0f) Input::FeedPressAge(pressAge);
    game::NintendoInput::Poll();
    RunEngineFrame(dt);
  }

  // The arrow key that picks a zone.
  static KeyCode ZoneKey(game::EnumHitboxSide zone) {
    return zone == game::EnumHitboxSide::Left     ? KeyCode::LeftArrow
           : zone == game::EnumHitboxSide::Center ? KeyCode::UpArrow
                                                  : KeyCode::RightArrow;
  }

  MainSceneHarness main_;
  Scene* scene_ = nullptr;
  game::GameStateManager* state_ = nullptr;
  game::Conductor* conductor_ = nullptr;
  game::AudioManager* audio_ = nullptr;
  game::AccuracyGradePointsManager* accuracy_ = nullptr;
  game::BallMove* ball_ = nullptr;
  game::BallHit* ballHit_ = nullptr;
};

}  // namespace tt::testing_scene
