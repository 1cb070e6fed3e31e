#pragma once

namespace tt {
class GameObject;
class Scene;
class SpriteRenderer;
}  // namespace tt

namespace tt::game {
class BallHit;
class BallMove;
class Conductor;
class CountDown;
class GameModeManager;
class GameStateManager;
class LevelChooseTabManager;
class LevelManager;
class PositionsManager;
class RestartGame;
}  // namespace tt::game

namespace tt::scenes {

// What the game modes need from the rest of the main scene.
struct ModesWiring {
  game::GameModeManager* modes = nullptr;
  game::LevelChooseTabManager* levelChoose = nullptr;
  game::CountDown* countDown = nullptr;
  game::RestartGame* restart = nullptr;
  game::GameStateManager* state = nullptr;
  game::PositionsManager* positions = nullptr;
  game::Conductor* conductor = nullptr;
  game::LevelManager* level = nullptr;
  // The first ball, the only one the modes act on.
  GameObject* ball = nullptr;
  SpriteRenderer* ballSprite = nullptr;
  SpriteRenderer* ballShadow = nullptr;
  game::BallMove* ballMove = nullptr;
  game::BallHit* ballHit = nullptr;
};

// The modes' objects on the playfield: the girl's three zone markers (seen in every mode), the wind's
// arrow and sounds, the two decoys, the wave, and one component per mode.
void BuildModes(Scene& scene, const ModesWiring& w);

}  // namespace tt::scenes
