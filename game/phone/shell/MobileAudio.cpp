/*
 * Sounds the phone's music and its click. MobileBGAudio picks a random story track or the current
 * one and hands its clip to MobileAudio::PlayTrack in the menu sound. PlayTrack sets both filters,
 * the volume and the pause flag together and notes which sound is in force, which Previews reads
 * later. MobileSFX works apart from them and restarts its source for each click.
 */
#include "game/phone/shell/MobileAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/content/Records.h"

namespace tt::game {

void MobileAudio::Awake() {
  // Must come before PlayTrack first writes the source's volume, or the reduced level could be
  // taken for the normal one. A scene volume of 0.9 gives 0.3 in the menu.
  if (audioSource) normalVolume = audioSource->volume;
  lofiVolume = normalVolume / 3.0f;
}

void MobileAudio::PlayTrack(std::shared_ptr<AudioClip> _clip, bool _playInMenu) {
  if (!audioSource) return;
  if (audioReverb) audioReverb->SetEnabled(_playInMenu);
  if (audioLowPass) audioLowPass->SetEnabled(_playInMenu);
  audioSource->volume = _playInMenu ? lofiVolume : normalVolume;
  audioSource->Stop();
  audioSource->clip = std::move(_clip);
  audioSource->Play();
  trackIsPaused = false;
  inMenu_ = _playInMenu;
}

bool MobileAudio::Previews(const AudioClip* _clip) const {
  // Compares the clip's identity, not whether sound is running, so a paused preview still counts.
  return audioSource && _clip && audioSource->clip.get() == _clip && !inMenu_;
}

void MobileAudio::PauseTrack() {
  if (!audioSource || !audioSource->clip) return;
  if (trackIsPaused) {
    audioSource->UnPause();
    trackIsPaused = false;
  } else {
    audioSource->Pause();
    trackIsPaused = true;
  }
}

void MobileAudio::StopTrack() {
  if (audioSource) audioSource->Stop();
}

void MobileBGAudio::Start() {
  if (playTrackOnGameStart) PlayBGTrack(true);
}

void MobileBGAudio::PlayBGTrack(bool _playRandomTrack) {
  if (!mobileAudio || !tracksContainer) return;
  const TrackSO* track = nullptr;
  // Five story tracks give Range(0, 4), which draws index 0 to 3. A lone track is played as it is;
  // with none, whatever was playing goes on.
  if (_playRandomTrack) {
    const auto& story = tracksContainer->tracksStory;
    // The last story track is kept for its own stage: the draw stops one short of it.
    if (story.size() >= 2)
      track = story[static_cast<size_t>(Random::Range(0, static_cast<int>(story.size()) - 1))];
    else if (!story.empty())
      track = story.front();
  } else {
    track = tracksContainer->currentTrack;
  }
  if (track && track->clip) mobileAudio->PlayTrack(track->clip, true);
}

void MobileSFX::Start() {
  if (!audioSource) audioSource = GetComponent<AudioSource>();
}

void MobileSFX::PlaySFX() {
  if (!audioSource) return;
  audioSource->pitch = Random::Range(0.85f, 1.1f);
  audioSource->Stop();
  audioSource->Play();
}

}  // namespace tt::game
