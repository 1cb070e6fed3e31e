#include "game/core/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace tt::game {

void AudioManager::Awake() { trackLength = audioSource->clip ? audioSource->clip->length() : 0.0f; }

// Runs also while the game is paused or counting down: the countdown's end tells a resumption from a
// fresh start by this value.
void AudioManager::Update() {
  trackPosition = audioSource->time();
  const double latency = AudioSystem::outputLatency();
  // Two frames at 60 Hz and a short period of the mixer: a request is seen up to a frame late, and
  // the mixer may be making the next period already.
  constexpr double kMixMargin = 0.04;
  mixLead = latency > 0.0 ? kMixMargin : 0.0;
  soundLead = static_cast<float>(latency > 0.0 ? latency + kMixMargin : 0.0);
}

void AudioManager::PlayTrackScheduled(double _dspTime) {
  if (trackState == EnumTrackState::Playing && audioSource->isPlaying()) return;
  audioSource->PlayScheduled(_dspTime);
  trackState = EnumTrackState::Playing;
}

double AudioManager::DspTimeOfTrackTime(double _trackTime) const { return audioSource->DspTimeOf(_trackTime); }

void AudioManager::PlayTrack() {
  // A paused player resumes where it stood and a stopped one starts from the beginning; a player
  // that is already playing is left alone, since starting it again would rewind the music.
  if (trackState == EnumTrackState::Paused)
    audioSource->UnPause();
  else if (!(trackState == EnumTrackState::Playing && audioSource->isPlaying()))
    audioSource->Play();
  trackState = EnumTrackState::Playing;
}

void AudioManager::PauseTrack() {
  audioSource->Pause();
  trackState = EnumTrackState::Paused;
  CancelCuedSounds();
}

void AudioManager::StopTrack() {
  audioSource->Stop();
  trackState = EnumTrackState::Stopped;
  CancelCuedSounds();
}

// A sound is cued a lead ahead of its beat; once the run is held or begun anew that beat never comes,
// so what has not been mixed yet is called off (what has is heard, like the music mixed before).
void AudioManager::CancelCuedSounds() { AudioSystem::CancelScheduled(); }

void AudioManager::SeekTrack(float _seconds) { audioSource->SetTime(_seconds); }

void AudioManager::ChangeTrack(const std::shared_ptr<AudioClip>& _clip) {
  audioSource->clip = _clip;
  trackLength = _clip ? _clip->length() : 0.0f;
  // Decode during the countdown rather than in the frame the music starts.
  AudioSystem::Preload(_clip);
}

}  // namespace tt::game
