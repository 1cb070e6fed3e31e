#pragma once
// The run's own parts of the main scene: the balls' wiring, the player's input and the run's flow
// (countdown, pause, interruptions, saves, restarts, track loading), and the listeners that turn
// what the core tells into the win and the restart. The tests' small playfields call the same
// functions with their own values, so a wiring change shows in them at once.

namespace tt {
class GameObject;
}  // namespace tt

namespace tt::game {
class AccuracyGradePointsManager;
class AudioManager;
class BallController;
class BallHit;
class BallMove;
class Conductor;
class ControllerLostPause;
class CountDown;
class CreateBall;
class GameStateManager;
class HitInput;
class NintendoInput;
class OnGameInterrupt;
class PauseGame;
class PlatformSettings;
class PositionsManager;
class RestartGame;
class RetryAfterMiss;
class ShadowMove;
class TracksManager;
struct TracksContainerSO;
class WinGame;
}  // namespace tt::game

namespace tt::scenes {

// One ball's components.
struct BallWiring {
  GameObject* object = nullptr;
  game::BallController* controller = nullptr;
  game::BallMove* move = nullptr;
  game::ShadowMove* shadow = nullptr;
  game::BallHit* hit = nullptr;  // null on a playfield without returns
};

// What the balls, the input and the run's flow are wired to. Null parts are left out.
struct RunCore {
  game::GameStateManager* state = nullptr;
  game::PositionsManager* positions = nullptr;
  game::Conductor* conductor = nullptr;
  game::AudioManager* audio = nullptr;
  game::CreateBall* createBall = nullptr;
  game::WinGame* winGame = nullptr;
  game::AccuracyGradePointsManager* accuracy = nullptr;
  game::HitInput* hitInput = nullptr;
  game::NintendoInput* nintendo = nullptr;
  game::PlatformSettings* platformSettings = nullptr;
  BallWiring ball;
  BallWiring ballSecond;
};

// The state flags and the beat clock read the track player; the serve takes both balls.
void WireRunCore(const RunCore& c);
// A ball's flight and shadow, and its fly-out's win announced to the win.
void WireBall(const RunCore& c, const BallWiring& b);
// A ball's returns: judged on the clock, credited to the accuracy bookkeeping.
void WireBallHit(const RunCore& c, game::BallHit* hit);
// The player's presses go to both balls.
void WireHitInput(const RunCore& c);

struct RunFlowOptions {
  game::TracksContainerSO* tracks = nullptr;
  int triesMax = 3;            // saves of missed balls per run
  bool launchOnStart = true;   // false: the game starts paused, waiting for a run started from the phone
};

struct RunFlowParts {
  game::CountDown* countDown = nullptr;
  game::PauseGame* pauseGame = nullptr;
  game::OnGameInterrupt* interrupt = nullptr;
  game::ControllerLostPause* padLost = nullptr;
  game::RetryAfterMiss* retry = nullptr;
  game::RestartGame* restart = nullptr;
  game::TracksManager* tracksManager = nullptr;
};

// Adds the run's flow to `flow`, in this order (their updates run so): the countdown, the pause,
// the interruptions (the window, a lost controller), the saves, the restart and the track loading;
// a newly loaded track restarts the run.
RunFlowParts BuildRunFlow(GameObject* flow, const RunCore& c, const RunFlowOptions& o);

}  // namespace tt::scenes
