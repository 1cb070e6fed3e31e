#include "game/core/TracksManager.h"

#include "game/content/Records.h"
#include "game/core/AudioManager.h"
#include "game/core/Conductor.h"
#include "game/core/RestartGame.h"

namespace tt::game {

void TracksManager::Awake() { SetTrack(); }

void TracksManager::OnEnable() {
  TracksContainerSO::OnTrackChange.Add(this, [this] { SetTrackAndRestart(); });
}

void TracksManager::OnDisable() { TracksContainerSO::OnTrackChange.Remove(this); }

void TracksManager::SetTrack() {
  currentTrack = trackContainer->currentTrack;
  // The clip first: the tempo's beat count is taken from the new clip's length.
  audioManager->ChangeTrack(currentTrack->clip);
  conductor->ResetBPM(currentTrack->bpm);
}

void TracksManager::SetTrackAndRestart() {
  SetTrack();
  restartGame->Restart();
}

}  // namespace tt::game
