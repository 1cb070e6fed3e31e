#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace tt {
class AudioClip;
class Sprite;
namespace ui {
class Image;
class Selectable;
class Text;
}  // namespace ui
}  // namespace tt

namespace tt::game {

struct TrackSO;

// One row of the music player's track list: the track's length, tempo, artist, title, cover and
// heart. The copies of the record's fields are the sort keys of the list.
class TrackInfo : public Component {
 public:
  TrackSO* trackSO = nullptr;
  ui::Text* lengthText = nullptr;
  ui::Text* bpmText = nullptr;
  ui::Text* artistText = nullptr;
  ui::Text* trackText = nullptr;
  ui::Image* coverImage = nullptr;
  ui::Image* fillHeart = nullptr;
  ui::Selectable* button = nullptr;

  std::shared_ptr<AudioClip> clip;
  float bpm = 0.0f;
  std::string artist;
  std::string track;
  std::shared_ptr<Sprite> cover;
  bool isFavorite = false;

  ui::Selectable* Button() const { return button; }
  // Seconds of the clip; 0 without one.
  float Length() const;

  // While enabled, the labels are cut again whenever the device turns.
  void OnEnable() override;
  void OnDisable() override;

  void SetParameters(TrackSO* _trackSO);
  // Rewrites the shortened artist and title (the screen's shape decides how much fits).
  void UpdateText();

  // The texts a row shows, shared with the command line so both read the same.
  static std::string LengthLabel(float _seconds);
  static std::string BpmLabel(float _bpm);
};

}  // namespace tt::game
