#pragma once
// The playfield with the run's flow on top: track loading, countdown, pause, interruptions, retries
// and restarts, on the simulated audio back end.
#include "PlayfieldFixture.h"
#include "game/content/Records.h"
#include "game/core/CountDown.h"
#include "game/flow/OnGameInterrupt.h"
#include "game/flow/PauseGame.h"
#include "game/flow/RestartGame.h"
#include "game/core/RetryAfterMiss.h"
#include "game/core/TracksManager.h"
#include "game/phone/shell/Mobile3DController.h"
#include "game/phone/shell/MobileAudio.h"

namespace tt::game::testing {

class RunFlowFixture : public PlayfieldFixture {
 protected:
  void SetUp() override {
    PlayfieldFixture::SetUp();
    TracksContainerSO::OnTrackChange.Clear();
  }

  // The run's flow: track loading, countdown, pause, interruptions, retries and restarts.
  void BuildRunFlow(int triesMax = 3) {
    track.id = "test";
    track.clip = source->clip;
    track.bpm = kBpm;
    tracks.currentTrack = &track;

    GameObject* phone = scene->CreateGameObject("Phone");
    mobile3D = phone->AddComponent<Mobile3DController>();
    mobile3D->gameStateManager = state;
    winGame->mobile3D = mobile3D;
    phoneSource = phone->AddComponent<AudioSource>();
    mobileAudio = phone->AddComponent<MobileAudio>();
    mobileAudio->audioSource = phoneSource;

    GameObject* flow = scene->CreateGameObject("Run Flow");
    countDown = flow->AddComponent<CountDown>();
    pauseGame = flow->AddComponent<PauseGame>();
    interrupt = flow->AddComponent<OnGameInterrupt>();
    retry = flow->AddComponent<RetryAfterMiss>();
    restart = flow->AddComponent<RestartGame>();
    tracksManager = flow->AddComponent<TracksManager>();

    countDown->gameStateManager = state;
    countDown->pauseGame = pauseGame;
    countDown->audioManager = audioManager;
    countDown->createBall = createBall;
    countDown->conductor = conductor;
    countDown->ballHit = ball.hit;
    countDown->ballHitSecond = ballSecond.hit;

    pauseGame->gameStateManager = state;
    pauseGame->audioManager = audioManager;
    pauseGame->countDown = countDown;
    pauseGame->mobile3D = mobile3D;
    pauseGame->mobileAudio = mobileAudio;
    pauseGame->nintendo = nintendo;
    pauseGame->launchOnStart = true;

    interrupt->pauseGame = pauseGame;
    interrupt->platformSettings = platformSettings;
    interrupt->gameStateManager = state;

    retry->triesMax = triesMax;
    retry->ball = ball.object;
    retry->ballSecond = ballSecond.object;
    retry->positionsManager = positions;
    retry->conductor = conductor;
    retry->ballMove = ball.move;
    retry->ballHit = ball.hit;
    retry->ballMoveSecond = ballSecond.move;
    retry->ballHitSecond = ballSecond.hit;
    retry->gameStateManager = state;

    restart->gameStateManager = state;
    restart->countDownTimer = countDown;
    restart->conductor = conductor;
    restart->ballMove = ball.move;
    restart->ballMoveSecond = ballSecond.move;
    restart->ballHit = ball.hit;
    restart->hitInput = hitInput;
    restart->retryAfterMiss = retry;
    restart->positionsManager = positions;
    restart->ball = ball.object;
    restart->ballSecond = ballSecond.object;
    restart->girlMove = girl;
    restart->boyMove = boy;
    restart->accuracyManager = accuracy;

    tracksManager->trackContainer = &tracks;
    tracksManager->conductor = conductor;
    tracksManager->audioManager = audioManager;
    tracksManager->restartGame = restart;
  }

  TrackSO track;
  TracksContainerSO tracks;
  Mobile3DController* mobile3D = nullptr;
  AudioSource* phoneSource = nullptr;
  MobileAudio* mobileAudio = nullptr;
  CountDown* countDown = nullptr;
  PauseGame* pauseGame = nullptr;
  OnGameInterrupt* interrupt = nullptr;
  RetryAfterMiss* retry = nullptr;
  RestartGame* restart = nullptr;
  TracksManager* tracksManager = nullptr;
};

}  // namespace tt::game::testing
