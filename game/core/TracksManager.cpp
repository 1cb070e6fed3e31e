#include "game/core/TracksManager.h"

#include <algorithm>
#include <cmath>

#include "game/content/Records.h"
#include "game/core/AudioManager.h"
#include "game/core/Conductor.h"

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
  conductor->gridOrigin = currentTrack->firstBeatSeconds;
  conductor->ResetBPM(currentTrack->bpm);
  // The designers' tracks end on a bar line; a player's song ends where it ends. Its last beat is
  // the last one whose return still flies out before the music stops (the clock stands still
  // after the clip's end, and the win needs that flight).
  if (currentTrack->isPlayerSong)
    conductor->maxBeats = std::max(
        1.0f, std::min(conductor->maxBeats,
                       std::floor((audioManager->trackLength - conductor->gridOrigin) / conductor->Crotchet()) - 1.0f));
}

void TracksManager::SetTrackAndRestart() {
  SetTrack();
  OnTrackLoaded.Raise();
}

}  // namespace tt::game
