/*
 * Connects the components of one run by storing plain pointers taken from a RunCore, and adds the
 * components that control the run's flow. The pointers are copied at the moment of the call, so
 * the RunCore must be filled in first: a part set in it later does not reach components already
 * wired. Two events carry control onwards: a ball's OnWin calls the win, and the track manager's
 * OnTrackLoaded calls the restart.
 */
#include "scenes/MainScenePlayfield.h"

#include "engine/core/GameObject.h"
#include "game/content/Records.h"
#include "game/core/BallController.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/core/Conductor.h"
#include "game/core/CreateBall.h"
#include "game/core/GameStateManager.h"
#include "game/core/CountDown.h"
#include "game/core/RetryAfterMiss.h"
#include "game/core/ShadowMove.h"
#include "game/core/TracksManager.h"
#include "game/flow/ControllerLostPause.h"
#include "game/flow/OnGameInterrupt.h"
#include "game/flow/PauseGame.h"
#include "game/flow/RestartGame.h"
#include "game/flow/WinGame.h"
#include "game/input/HitInput.h"

namespace tt::scenes {

using namespace tt::game;

void WireRunCore(const RunCore& c) {
  c.state->audioManager = c.audio;
  c.conductor->audioManager = c.audio;
  c.conductor->gameStateManager = c.state;
  // Only the serve is optional here; state and conductor are dereferenced untested and must be
  // set.
  if (c.createBall) {
    c.createBall->ball = c.ball.controller;
    c.createBall->secondBall = c.ballSecond.controller;
  }
}

// The controller and the move must exist, while the shadow and the win may be null. Each call with
// winGame set adds a listener to that ball's OnWin, and a call with it null wires the ball without
// one.
void WireBall(const RunCore& c, const BallWiring& b) {
  b.controller->audioManager = c.audio;
  b.move->conductor = c.conductor;
  b.move->positionsManager = c.positions;
  b.move->gameStateManager = c.state;
  // The first ball's fly-out after the track's last return is the win.
  if (WinGame* win = c.winGame) b.move->OnWin.Add(win, [win] { win->OnWinGame(); });
  if (b.shadow) {
    b.shadow->ballMove = b.move;
    b.shadow->positionsManager = c.positions;
  }
}

// BallWiring allows a null hit, but this function dereferences it, so the caller tests it first.
void WireBallHit(const RunCore& c, BallHit* hit) {
  hit->gameStateManager = c.state;
  hit->conductor = c.conductor;
  hit->accuracyManager = c.accuracy;
}

// Needs c.hitInput itself; a ball's missing hit or move is passed on as null.
void WireHitInput(const RunCore& c) {
  HitInput* in = c.hitInput;
  in->ballHit = c.ball.hit;
  in->ballSecondHit = c.ballSecond.hit;
  in->ballMove = c.ball.move;
  in->ballSecondMove = c.ballSecond.move;
  in->conductor = c.conductor;
  in->gameStateManager = c.state;
  in->nintendo = c.nintendo;
}

RunFlowParts BuildRunFlow(GameObject* flow, const RunCore& c, const RunFlowOptions& o) {
  RunFlowParts r;
  // All seven components are added before any field is filled, because the countdown and the pause
  // point at each other.
  r.countDown = flow->AddComponent<CountDown>();
  r.pauseGame = flow->AddComponent<PauseGame>();
  r.interrupt = flow->AddComponent<OnGameInterrupt>();
  r.padLost = flow->AddComponent<ControllerLostPause>();
  r.retry = flow->AddComponent<RetryAfterMiss>();
  r.restart = flow->AddComponent<RestartGame>();
  r.tracksManager = flow->AddComponent<TracksManager>();

  CountDown* countDown = r.countDown;
  countDown->gameStateManager = c.state;
  countDown->pauseGame = r.pauseGame;
  countDown->audioManager = c.audio;
  countDown->createBall = c.createBall;
  countDown->conductor = c.conductor;
  countDown->ballHit = c.ball.hit;
  countDown->ballHitSecond = c.ballSecond.hit;

  PauseGame* pause = r.pauseGame;
  pause->gameStateManager = c.state;
  pause->audioManager = c.audio;
  pause->countDown = countDown;
  pause->nintendo = c.nintendo;
  pause->launchOnStart = o.launchOnStart;

  r.interrupt->pauseGame = pause;
  r.interrupt->platformSettings = c.platformSettings;
  r.interrupt->gameStateManager = c.state;
  r.padLost->pauseGame = pause;
  r.padLost->gameStateManager = c.state;

  RetryAfterMiss* retry = r.retry;
  // The HUD builds three icons, with showCount 1 to 3, whatever this number is; with triesMax at
  // 5, the fourth and fifth saves get no icon of their own.
  retry->triesMax = o.triesMax;
  retry->ball = c.ball.object;
  retry->ballSecond = c.ballSecond.object;
  retry->positionsManager = c.positions;
  retry->conductor = c.conductor;
  retry->ballMove = c.ball.move;
  retry->ballHit = c.ball.hit;
  retry->ballMoveSecond = c.ballSecond.move;
  retry->ballHitSecond = c.ballSecond.hit;
  retry->gameStateManager = c.state;

  RestartGame* restart = r.restart;
  restart->gameStateManager = c.state;
  restart->countDownTimer = countDown;
  restart->conductor = c.conductor;
  restart->ballMove = c.ball.move;
  restart->ballMoveSecond = c.ballSecond.move;
  restart->ballHit = c.ball.hit;
  restart->hitInput = c.hitInput;
  restart->retryAfterMiss = retry;
  restart->positionsManager = c.positions;
  restart->ball = c.ball.object;
  restart->ballSecond = c.ballSecond.object;
  restart->accuracyManager = c.accuracy;

  TracksManager* tracks = r.tracksManager;
  tracks->trackContainer = o.tracks;
  tracks->conductor = c.conductor;
  tracks->audioManager = c.audio;
  // The restart is also the listener's owner, the key by which an event's Remove finds a handler.
  tracks->OnTrackLoaded.Add(restart, [restart] { restart->Restart(); });
  // Restart and pause are not complete yet: BuildPresentation later gives the restart its
  // characters, and the HUD gives both the game canvas.
  return r;
}

}  // namespace tt::scenes
