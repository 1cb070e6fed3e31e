#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tt::game {

class AudioManager;
class GameStateManager;

using BeatAction = void();

// The beat clock. Turns the track's playback time into announced beats (at most one per frame), a
// smoothed track time for drawing the balls, and the distance of the present moment from the nearest
// beat for judging hits.
class Conductor : public Component {
 public:
  Event<> OnBeat;  // handlers of type BeatAction
  // Raised once per beat, the audio manager's sound lead before that beat is announced (in the same
  // frame, just before it, where there is no lead): handlers schedule the sounds the game makes on
  // that beat (CuedBeat) so that they are heard on it, not a latency after it.
  Event<> OnSoundCue;
  AudioManager* audioManager = nullptr;
  GameStateManager* gameStateManager = nullptr;

 private:
  float bpm = 0.0f;
  float crotchet = 0.0f;                 // seconds per beat
  [[maybe_unused]] float offset = 0.0f;  // kept for the stored layout; always 0

 public:
  float nextTrueBeat = 0.0f;  // index of the next beat to announce
  float nextCueBeat = 0.0f;   // index of the next beat to cue the sounds of
  float lastBeat = 0.0f;      // beat on which the first ball's present flight began
  float lastBeatSecond = 0.0f;
  float lastFrameTrackPosition = 0.0f;
  float maxBeats = 0.0f;

  // The player's latency calibration, in seconds (0 leaves every result as it was). A positive
  // audio offset judges a press as if it came that much earlier, for sound that reaches the player
  // late; a positive visual offset draws the balls (and announces the beats the boy returns them
  // on) that much later, for a picture that does.
  float audioOffset = 0.0f;
  float visualOffset = 0.0f;

  // Where beat 0 falls in the clip, seconds: the beat grid's origin. The shipped tracks start on a
  // beat (0); a player's song rarely does. Set with the track, before ResetBPM.
  float gridOrigin = 0.0f;

  float Bpm() const { return bpm; }
  float Crotchet() const { return crotchet; }

  void ResetBPM(float _bpm);
  void RestartAudio();
  void ToggleFixTrackPosition(bool _toFix) { toFixTrackPosition = _toFix; }

  float GetPercentOfPath() const;
  float GetPercentOfPathSecond() const;
  float GetPercentBetweenBeats() const;
  // The same on the clock beats are announced and balls drawn by (the visual offset, not the audio
  // one): for returns the game makes itself on the beat (demonstration play), which no player's
  // lag delays.
  float GetPercentBetweenBeatsOnClock() const;
  // Seconds from the nearest beat on the judging clock, signed: positive for a press after the beat.
  // What the win screen's timing picture shows; the judging itself reads the distances above.
  float GetSignedOffsetFromBeat() const;
  float GetSignedOffsetFromBeatOnClock() const;
  bool BallIsInAudioHitbox() const { return GetPercentBetweenBeats() <= 0.1f; }
  void SetLastBeatToIdeal();
  // The beat whose sounds are being cued (within OnSoundCue).
  float CuedBeat() const { return nextCueBeat - 1.0f; }
  // When beat `_beat` is mixed on the audio clock, on the clock the beats are announced by.
  double BeatDspTime(float _beat) const;

  // The track time used to draw the balls in this frame.
  float FixTrackPosition() const { return fixTrackPosition; }
  bool ToFixTrackPosition() const { return toFixTrackPosition; }

  void Awake() override;
  void Update() override;

 private:
  void DeriveFromBpm();

  float fixTrackPosition = 0.0f;
  bool toFixTrackPosition = true;
  float songTime = 0.0f;
};

// The whole number nearest to v, a half going to the even neighbour.
float RoundHalfToEven(float v);

}  // namespace tt::game
