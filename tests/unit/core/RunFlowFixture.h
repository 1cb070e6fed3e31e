#pragma once
// The playfield with the run's flow on top: track loading, countdown, pause, interruptions, retries
// and restarts, on the simulated audio back end.
#include "PlayfieldFixture.h"
#include "game/content/Records.h"
#include "game/core/CountDown.h"
#include "game/core/RetryAfterMiss.h"
#include "game/core/TracksManager.h"
#include "game/flow/OnGameInterrupt.h"
#include "game/flow/PauseGame.h"
#include "game/flow/RestartGame.h"
#include "game/phone/shell/Mobile3DController.h"
#include "game/phone/shell/MobileAudio.h"

namespace tt::game::testing {

class RunFlowFixture : public PlayfieldFixture {
 protected:
  void SetUp() override {
    PlayfieldFixture::SetUp();
    // The event is static and outlives a test; listeners left from an earlier scene could
    // otherwise be called after their objects are gone.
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
    scenes::RunFlowOptions options;
    options.tracks = &tracks;
    options.triesMax = triesMax;
    run = scenes::BuildRunFlow(flow, Core(), options);
    countDown = run.countDown;
    pauseGame = run.pauseGame;
    interrupt = run.interrupt;
    retry = run.retry;
    restart = run.restart;
    tracksManager = run.tracksManager;
    // The phone's parts of the pause and the characters' of the restart are this fixture's own.
    pauseGame->mobile3D = mobile3D;
    pauseGame->mobileAudio = mobileAudio;
    restart->girlMove = girl;
    restart->boyMove = boy;
  }

  scenes::RunFlowParts run;
  // track and tracks are handed out by address, so the scene that uses them has to be dropped
  // before the fixture, as TearDown does.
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
