#pragma once
#include "scenes/MainScenePlayfield.h"

namespace tt {
class GameObject;
class Scene;
class SpriteRenderer;
}  // namespace tt

namespace tt::game {
class AccuracyGradePointsManager;
class Content;
class GameCanvas;
class GradeUI;
class OpenMenuButton;
class PauseGame;
class RetryAfterMiss;
class ShowTriesBall;
class TrackPositionUI;
class AudioManager;
class BallHit;
class BallMove;
class BoyMove;
class CameraMovement;
class CameraSettings;
class CameraZoom;
class CountDown;
class CountDownSprite;
class GameStateManager;
class GirlAlpha;
class GirlMove;
class HitInput;
class OnHitEffects;
class PositionsManager;
class RestartGame;
class SFXManager;
class TrailBoyManager;
class TrailGirlManager;
class Vibrator;
class VibrationSettings;
}  // namespace tt::game

namespace tt::scenes {

// What the playfield hands to the stage presentation: the objects it dresses and the parts of the
// run that call into it.
struct PlayfieldParts {
  GameObject* camera = nullptr;
  GameObject* girl = nullptr;
  GameObject* boy = nullptr;
  GameObject* ball = nullptr;
  GameObject* ballSecond = nullptr;
  game::BallMove* ballMove = nullptr;
  game::BallMove* ballSecondMove = nullptr;
  game::BallHit* ballHit = nullptr;
  game::BallHit* ballSecondHit = nullptr;
  game::GameStateManager* state = nullptr;
  game::PositionsManager* positions = nullptr;
  game::HitInput* hitInput = nullptr;
  game::CountDown* countDown = nullptr;
  game::RestartGame* restart = nullptr;
  game::OnHitEffects* effects = nullptr;
  game::AudioManager* audio = nullptr;
  // For the HUD; without them there is none (the tests' small playfields).
  game::Content* content = nullptr;
  game::GradeUI* gradeUI = nullptr;
  game::AccuracyGradePointsManager* accuracy = nullptr;  // its grades are shown by the grade word
  game::RetryAfterMiss* retry = nullptr;
  game::PauseGame* pauseGame = nullptr;
  int girlOrder = 0;
  int boyOrder = 0;
  int overlayOrder = 0;  // above everything of the playfield
  float pixelsPerUnit = 100.0f;
};

// The run's parts as the playfield functions built them; the rest (the camera, the characters'
// objects, the effects, the HUD's content and orders) is the caller's.
PlayfieldParts StageOf(const RunCore& c, const RunFlowParts& r);

// The presentation's components, for tests and benchmarks that look at them.
struct PresentationParts {
  game::GirlMove* girlMove = nullptr;
  game::BoyMove* boyMove = nullptr;
  game::GirlAlpha* girlAlpha = nullptr;
  GameObject* lockoutBar = nullptr;
  game::CountDownSprite* countDownSprite = nullptr;
  game::TrailBoyManager* boyTrails = nullptr;
  game::TrailGirlManager* girlTrails = nullptr;
  game::CameraMovement* cameraMovement = nullptr;
  game::CameraZoom* cameraZoom = nullptr;
  game::CameraSettings* cameraSettings = nullptr;
  game::SFXManager* sfx = nullptr;
  game::Vibrator* vibrator = nullptr;
  game::VibrationSettings* vibrationSettings = nullptr;
  // The HUD.
  game::GameCanvas* gameCanvas = nullptr;
  game::TrackPositionUI* trackPosition = nullptr;
  game::ShowTriesBall* tries[3] = {};
  game::OpenMenuButton* menuButton = nullptr;
};

// Animates the characters, adds the lock-out bar, the countdown picture, the ghost trails, the
// camera's motion, the hit sounds and the vibration, and the HUD (grade words, track bar, retries,
// menu button), and wires the run's calls into them.
PresentationParts BuildPresentation(Scene& scene, const PlayfieldParts& p);

// The characters follow the balls and the player's presses: the boy swings to his returns and his
// serve, the girl to her serve, to each press, to demonstration play's returns and to a save. Any
// of the pointers may be null (a playfield without that part).
void ConnectCharacters(game::BallHit* ballHit, game::BallHit* ballSecondHit, game::HitInput* hitInput,
                       game::GirlMove* girl, game::BoyMove* boy);
// The hit's sound, zoom and rumble follow the balls.
void ConnectHitEffects(game::BallHit* ballHit, game::BallHit* ballSecondHit, game::OnHitEffects* effects);

}  // namespace tt::scenes
