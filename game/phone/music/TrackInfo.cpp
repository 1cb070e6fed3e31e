#include "game/phone/music/TrackInfo.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/platform/ScreenOrientation.h"
#include "game/platform/SecsToMin.h"

namespace tt::game {

float TrackInfo::Length() const { return clip ? clip->length() : 0.0f; }

std::string TrackInfo::LengthLabel(float _seconds) { return SecsToMin::SecondsToMinutes(_seconds); }

// nearbyint follows the current rounding mode, which by default sends halves to the even number.
std::string TrackInfo::BpmLabel(float _bpm) {
  // Halves go to the even neighbour: 127.5 and 128.5 both read 128.
  const double rounded = std::nearbyint(static_cast<double>(_bpm));
  return std::to_string(static_cast<long long>(rounded)) + " BPM";
}

void TrackInfo::OnEnable() {
  ScreenOrientation::OnScreenRotation.Add(this, [this] { UpdateText(); });
}

void TrackInfo::OnDisable() { ScreenOrientation::OnScreenRotation.Remove(this); }

void TrackInfo::SetParameters(TrackSO* _trackSO) {
  trackSO = _trackSO;
  if (!trackSO) return;
  clip = trackSO->clip;
  bpm = trackSO->bpm;
  artist = trackSO->artist;
  track = trackSO->track;
  cover = trackSO->cover;
  isFavorite = trackSO->isFavorite;

  if (lengthText) lengthText->SetText(LengthLabel(Length()));
  if (bpmText) bpmText->SetText(BpmLabel(bpm));
  UpdateText();
  // A track without a cover, or one that is not a favourite, leaves the images as they were. A
  // reused row must therefore get its own look back before this runs, as TrackRowPool::Bind does.
  if (coverImage && cover) coverImage->sprite = cover;
  if (fillHeart && isFavorite) fillHeart->SetAlpha(1.0f);
}

void TrackInfo::UpdateText() {
  // Whole: the labels end what does not fit in an ellipsis after a whole word, by what they measure.
  if (artistText) artistText->SetText(artist);
  if (trackText) trackText->SetText(track);
}

}  // namespace tt::game
