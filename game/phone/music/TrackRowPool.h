#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Selectable.h"
#include "game/phone/music/FillTabs.h"

namespace tt {
class GameObject;
class Sprite;
namespace ui {
class FontChain;
class Image;
class ScrollRect;
class Text;
}  // namespace ui
}  // namespace tt

namespace tt::game {

class NintendoInput;
class OnTrackButtonClick;
class SongsTabManager;
class TrackInfo;
class TrackRowPool;
struct TrackSO;

// A pooled row's button: up and down walk the whole list (wrapping at its ends), scrolling it so the
// next track's row exists and can take the focus; left and right leave the list.
class TrackRowButton : public ui::Button {
 public:
  TrackRowPool* pool = nullptr;
  int row = 0;  // index in the pool
  void OnMove(ui::MoveDirection direction) override;
};

// The music player's rows for a list of any length. Every listed track has its TrackInfo and
// OnTrackButtonClick (the list's entries, sorted and selected as usual) but no scene objects; a
// handful of row objects, just over what the viewport shows, are bound to the entries in view and
// re-bound as the list scrolls or is re-sorted. A bound entry writes into its row's labels and
// pictures; everything a row shows (texts, cover, heart, selection, paused preview) is the entry's,
// so it follows the track, never the pooled row.
class TrackRowPool : public Component {
 public:
  // What one pooled row is made of; `createRow` builds it as a child of this object (the content of
  // the scroll view), anchored at the content's top.
  struct RowParts {
    GameObject* object = nullptr;
    TrackRowButton* button = nullptr;
    ui::Image* back = nullptr;
    ui::Text* length = nullptr;
    ui::Text* bpm = nullptr;
    ui::Text* artist = nullptr;
    ui::Text* track = nullptr;
    ui::Text* bestGrade = nullptr;  // may be null
    ui::Image* cover = nullptr;
    ui::Image* heart = nullptr;
    GameObject* pauseObject = nullptr;
    GameObject* playIcon = nullptr;
    GameObject* pauseIcon = nullptr;
  };

  TrackRowPool();
  ~TrackRowPool() override;

  SongsTabManager* songsTabManager = nullptr;
  ui::ScrollRect* scroll = nullptr;
  float rowHeight = 112.0f;
  // Rows kept bound beyond each edge of the view, so a scroll or a focus step never shows a gap.
  int margin = 1;
  std::function<RowParts(TrackRowPool&, int)> createRow;
  // Where Left and Right take the focus out of the list. When `onLeave` is set it leaves the list
  // instead (the console's panel button takes the focus back).
  ui::Selectable* exitLeft = nullptr;
  ui::Selectable* exitRight = nullptr;
  std::function<void()> onLeave;
  // Escape, or the console's B, on a row leaves the list as Left does.
  NintendoInput* nintendo = nullptr;
  // The personal best shown on a row (empty for none), and a number that changes whenever the bests
  // may have changed, so the rows in view are written again.
  std::function<std::string(const TrackSO&)> bestGradeText;
  std::function<uint64_t()> bestsVersion;

  // A new entry for a track, owned by the pool (for FillTabs' row maker). The caller wires the
  // click handler's references and colours.
  FillTabs::Row CreateEntry(TrackSO* _track);

  // The row object now showing list position `_position`, after scrolling the least that brings it
  // fully into view; null when the position is outside the list.
  GameObject* ShowPosition(int _position);
  // The list position a row object shows; -1 for anything else.
  int PositionOf(const GameObject* _object) const;
  // The entry a row object shows; null for anything else.
  TrackInfo* EntryOf(const GameObject* _object) const;
  // Moves the focus from pooled row `_row` one step through the list (wrapping).
  void MoveFocus(int _row, int _step);
  // The pooled row's tap.
  void ClickRow(int _row);
  // Left or Right from a row.
  void Leave(ui::MoveDirection _direction);

  int PoolSize() const { return static_cast<int>(rows_.size()); }
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  // Row bindings made so far (each costs new label texts); for measurements.
  uint64_t Rebinds() const { return rebinds_; }

  // While enabled, the rows' labels are cut again when the device turns and take the font in force.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override { Refresh(); }
  // Brings the rows in step with the scroll position, the list's order and the bests now.
  void Refresh();

 private:
  struct Entry;
  struct Slot {
    RowParts parts;
    std::shared_ptr<Sprite> templateCover;
    Color templateHeart{};
    TrackInfo* bound = nullptr;
    int position = -1;
  };
  float Scrolled() const;
  float ViewHeight() const;
  void Bind(Slot& slot, TrackInfo* entry, int position);
  void Unbind(Slot& slot);
  void WriteBest(Slot& slot);
  OnTrackButtonClick* ClickOf(const TrackInfo* entry) const;
  int RowOf(const GameObject* object) const;

  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<const TrackInfo*, OnTrackButtonClick*> clicks_;
  void SetFont(Slot& slot);

  std::vector<Slot> rows_;
  // The font in force once the player changed it; rows made later take it too.
  const ui::FontChain* font_ = nullptr;
  uint64_t shownBests_ = ~0ull;
  uint64_t rebinds_ = 0;
};

}  // namespace tt::game
