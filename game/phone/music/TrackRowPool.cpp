/*
 * Shows a long track list with a small ring of reused row objects. CreateEntry makes one
 * lightweight entry per track, the SongsTabManager orders those entries, and Refresh binds the
 * ones around the scrolled view to rows. A bound entry borrows its row's labels and images, and
 * gives them back when the row moves on to another track. Focus moves, clicks and lookups start
 * from a row and go through its current binding, so they depend on Refresh having run for the
 * present scroll position.
 */
#include "game/phone/music/TrackRowPool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/content/Records.h"
#include "game/phone/music/OnTrackButtonClick.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/TrackInfo.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/ScreenOrientation.h"
#include "game/settings/FontSettings.h"

namespace tt::game {

// A track's data and click handler without any row object of their own. Each is allocated
// separately, so the pointers handed out stay valid as more are added.
struct TrackRowPool::Entry {
  TrackInfo info;
  OnTrackButtonClick click;
};

// Defined here because the owned entries can only be destroyed where Entry is a complete type.
TrackRowPool::TrackRowPool() = default;
TrackRowPool::~TrackRowPool() = default;

// Up and down go through the pool because the neighbouring track may have no row yet; the other
// directions leave the list.
void TrackRowButton::OnMove(ui::MoveDirection direction) {
  if (pool && (direction == ui::MoveDirection::Up || direction == ui::MoveDirection::Down)) {
    pool->MoveFocus(row, direction == ui::MoveDirection::Down ? 1 : -1);
    return;
  }
  if (pool) {
    pool->Leave(direction);
    return;
  }
  ui::Button::OnMove(direction);
}

FillTabs::Row TrackRowPool::CreateEntry(TrackSO* _track) {
  entries_.push_back(std::make_unique<Entry>());
  Entry& e = *entries_.back();
  // With no labels attached yet, this only copies the record's fields, which the list needs as
  // sort keys.
  e.info.SetParameters(_track);
  e.click.trackInfo = &e.info;
  clicks_[&e.info] = &e.click;
  return {&e.info, &e.click};
}

OnTrackButtonClick* TrackRowPool::ClickOf(const TrackInfo* entry) const {
  auto it = clicks_.find(entry);
  return it == clicks_.end() ? nullptr : it->second;
}

// A pull beyond the top makes the offset negative, which reads as 0.
float TrackRowPool::Scrolled() const {
  // The content hangs from the viewport's top and moves up as the list scrolls down.
  return scroll && scroll->content ? std::max(0.0f, scroll->content->anchoredPosition().y) : 0.0f;
}

float TrackRowPool::ViewHeight() const {
  const ui::RectTransform* view = scroll ? scroll->viewport : nullptr;
  return view ? view->rect().height : 0.0f;
}

void TrackRowPool::OnEnable() {
  ScreenOrientation::OnScreenRotation.Add(this, [this] {
    for (Slot& slot : rows_)
      if (slot.bound) slot.bound->UpdateText();
  });
  // The font is remembered as well as applied, so rows created later get it too.
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* font) {
    font_ = font;
    for (Slot& slot : rows_) SetFont(slot);
  });
}

void TrackRowPool::OnDisable() {
  ScreenOrientation::OnScreenRotation.Remove(this);
  FontSettings::OnFontChange.Remove(this);
}

void TrackRowPool::SetFont(Slot& slot) {
  if (!font_) return;
  for (ui::Text* label : {slot.parts.length, slot.parts.bpm, slot.parts.artist, slot.parts.track, slot.parts.bestGrade})
    if (label) label->SetFont(font_);
}

// Grows the ring if the view needs more rows, then binds each row to its position in the window.
// Calling it again with nothing changed rebinds nothing. The ring never shrinks; rows left over
// when the list is shorter are switched off.
void TrackRowPool::Refresh() {
  if (!songsTabManager || !createRow || rowHeight <= 0.0f) return;
  const std::vector<TrackInfo*>& list = songsTabManager->trackInfoList;
  const int n = static_cast<int>(list.size());
  // The extra row covers a view that cuts rows at both ends. A view of 900 with rows of 100 and a
  // margin of 2 wants 9 + 1 + 4 = 14 rows, or n if the list is shorter.
  const int wanted = std::min(n, static_cast<int>(std::ceil(ViewHeight() / rowHeight)) + 1 + 2 * std::max(0, margin));
  while (static_cast<int>(rows_.size()) < wanted) {
    const int index = static_cast<int>(rows_.size());
    Slot slot;
    slot.parts = createRow(*this, index);
    if (!slot.parts.object) return;
    // The untouched look is saved before the first binding changes it, so Bind can restore it.
    if (slot.parts.cover) slot.templateCover = slot.parts.cover->sprite;
    if (slot.parts.heart) slot.templateHeart = slot.parts.heart->color;
    if (slot.parts.button) {
      slot.parts.button->pool = this;
      slot.parts.button->row = index;
      // The index is captured rather than the slot, whose address changes when rows_ grows.
      slot.parts.button->onClick.Add(this, [this, index] { ClickRow(index); });
    }
    slot.parts.object->SetActive(false);
    SetFont(slot);
    rows_.push_back(std::move(slot));
    // A bigger ring maps positions to other rows: every row is bound afresh below.
    for (Slot& s : rows_) s.position = -1;
  }
  const int size = static_cast<int>(rows_.size());
  if (size == 0) return;

  // The track whose row holds the focus, if one does: the focus goes with it to its new row.
  ui::EventSystem* events = ui::EventSystem::current();
  // Read before the binding below, which may give the focused row another track.
  const int focusedRow = events ? RowOf(events->currentSelectedGameObject()) : -1;
  TrackInfo* focusedTrack = focusedRow >= 0 ? rows_[static_cast<size_t>(focusedRow)].bound : nullptr;

  // The window of positions the pool covers, with position p always in row p mod size, so a row
  // keeps its track for as long as the track stays in the window.
  int first = static_cast<int>(std::floor(Scrolled() / rowHeight)) - std::max(0, margin);
  // With 100 tracks, 14 rows of height 100, a margin of 2 and a scroll of 3050, first is 30 - 2 =
  // 28 and the window 28 to 41. One row further only position 42 is new, and it takes row 0 from
  // position 28. The upper limit, here 86, keeps the window full at the list's end.
  first = std::clamp(first, 0, std::max(0, n - size));
  for (int p = first; p < first + size; ++p) {
    Slot& slot = rows_[static_cast<size_t>(p % size)];
    if (p < n) {
      Bind(slot, list[static_cast<size_t>(p)], p);
    } else if (slot.bound || slot.parts.object->activeSelf()) {
      Unbind(slot);
      slot.parts.object->SetActive(false);
    }
  }
  // After a re-sort or a growth of the ring the focused track may sit in another row.
  if (focusedTrack && rows_[static_cast<size_t>(focusedRow)].bound != focusedTrack)
    for (Slot& slot : rows_)
      if (slot.bound == focusedTrack && slot.parts.button) {
        slot.parts.button->Select();
        break;
      }
  // (A track scrolled out of the pool's window leaves the focus on the row where it was.)
  const uint64_t bests = bestsVersion ? bestsVersion() : 0;
  // Grades can change while their rows stay bound, and Bind would skip those rows, so a new
  // version number rewrites them all.
  if (bests != shownBests_) {
    shownBests_ = bests;
    for (Slot& slot : rows_)
      if (slot.bound) WriteBest(slot);
  }
}

// Does the least that is needed: nothing for the same track in the same place, a move for the same
// track elsewhere, and a full change of contents otherwise.
void TrackRowPool::Bind(Slot& slot, TrackInfo* entry, int position) {
  if (slot.bound == entry && slot.position == position) return;
  if (ui::RectTransform* rect = ui::RectOf(slot.parts.object))
    rect->SetAnchoredPosition({rect->anchoredPosition().x, -rowHeight * static_cast<float>(position)});
  if (!slot.parts.object->activeSelf()) slot.parts.object->SetActive(true);
  if (slot.bound == entry) {  // the same track in its new place
    slot.position = position;
    return;
  }
  Unbind(slot);
  slot.bound = entry;
  slot.position = position;
  ++rebinds_;
  // The row's own look first, so nothing of the track it showed before stays.
  if (slot.parts.cover) slot.parts.cover->sprite = slot.templateCover;
  if (slot.parts.heart) slot.parts.heart->color = slot.templateHeart;
  // The parts are attached before SetParameters, which writes through them. It sets a cover or a
  // heart only for tracks that have one, hence the reset above.
  entry->lengthText = slot.parts.length;
  entry->bpmText = slot.parts.bpm;
  entry->artistText = slot.parts.artist;
  entry->trackText = slot.parts.track;
  entry->coverImage = slot.parts.cover;
  entry->fillHeart = slot.parts.heart;
  entry->button = slot.parts.button;
  entry->SetParameters(entry->trackSO);
  if (OnTrackButtonClick* click = ClickOf(entry)) {
    click->backImage = slot.parts.back;
    click->pauseObject = slot.parts.pauseObject;
    click->playIcon = slot.parts.playIcon;
    click->pauseIcon = slot.parts.pauseIcon;
    click->ShowLook();
  }
  WriteBest(slot);
}

// The entry's button tells which row it belongs to. If a re-sort moves a track from row 5 to row
// 2, row 2 is bound first and the entry points there; releasing row 5 must then leave those
// pointers alone.
void TrackRowPool::Unbind(Slot& slot) {
  TrackInfo* entry = slot.bound;
  slot.bound = nullptr;
  slot.position = -1;
  // The entry may already show in another row; only this row's parts are taken back.
  if (!entry || entry->button != slot.parts.button) return;
  entry->lengthText = entry->bpmText = entry->artistText = entry->trackText = nullptr;
  entry->coverImage = entry->fillHeart = nullptr;
  entry->button = nullptr;
  if (OnTrackButtonClick* click = ClickOf(entry)) {
    click->backImage = nullptr;
    click->pauseObject = click->playIcon = click->pauseIcon = nullptr;
  }
}

// An unbound row, or one without a grade source, gets an empty text, so no earlier track's grade
// remains.
void TrackRowPool::WriteBest(Slot& slot) {
  if (!slot.parts.bestGrade) return;
  const TrackSO* track = slot.bound ? slot.bound->trackSO : nullptr;
  slot.parts.bestGrade->SetText(track && bestGradeText ? bestGradeText(*track) : std::string());
}

// Matches only a row's own object, not the parts inside it; -1 when it is none of the rows.
int TrackRowPool::RowOf(const GameObject* object) const {
  if (!object) return -1;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].parts.object == object) return static_cast<int>(i);
  return -1;
}

int TrackRowPool::PositionOf(const GameObject* _object) const {
  const int row = RowOf(_object);
  return row < 0 || !rows_[static_cast<size_t>(row)].bound ? -1 : rows_[static_cast<size_t>(row)].position;
}

TrackInfo* TrackRowPool::EntryOf(const GameObject* _object) const {
  const int row = RowOf(_object);
  return row < 0 ? nullptr : rows_[static_cast<size_t>(row)].bound;
}

// Scrolls just far enough to show the whole row. With rows of 100, a view of 450 and a scroll of
// 200, position 7 ends at 800 and moves the scroll to 350, while position 1 moves it to 100.
GameObject* TrackRowPool::ShowPosition(int _position) {
  const int n = songsTabManager ? songsTabManager->TracklistLength() : 0;
  if (_position < 0 || _position >= n) return nullptr;
  if (scroll && scroll->content) {
    const float top = rowHeight * static_cast<float>(_position);
    const float view = ViewHeight();
    float s = Scrolled();
    if (top < s)
      s = top;
    else if (top + rowHeight > s + view)
      s = top + rowHeight - view;
    const Vector2 at = scroll->content->anchoredPosition();
    if (s != at.y) scroll->content->SetAnchoredPosition({at.x, s});
  }
  // The row for this position may only be bound now, after the scroll, so the lookup has to
  // follow.
  Refresh();
  if (rows_.empty()) return nullptr;
  Slot& slot = rows_[static_cast<size_t>(_position) % rows_.size()];
  // Null if the refresh could not place the position, rather than a row showing another track.
  return slot.position == _position ? slot.parts.object : nullptr;
}

void TrackRowPool::MoveFocus(int _row, int _step) {
  if (_row < 0 || static_cast<size_t>(_row) >= rows_.size()) return;
  const int from = rows_[static_cast<size_t>(_row)].position;
  const int n = songsTabManager ? songsTabManager->TracklistLength() : 0;
  if (from < 0 || n <= 0) return;
  // Wraps at both ends. The added n is needed because % keeps the sign: with 20 tracks, a step up
  // from 0 gives -1, then 19.
  const int to = ((from + _step) % n + n) % n;
  GameObject* target = ShowPosition(to);
  if (!target) return;
  if (auto* button = target->GetComponent<ui::Selectable>()) button->Select();
}

// The track is looked up at the time of the click, since the row may have changed tracks since its
// handler was added.
void TrackRowPool::ClickRow(int _row) {
  if (_row < 0 || static_cast<size_t>(_row) >= rows_.size()) return;
  TrackInfo* entry = rows_[static_cast<size_t>(_row)].bound;
  if (OnTrackButtonClick* click = ClickOf(entry)) click->OnButtonClick();
}

void TrackRowPool::Update() {
  const ui::EventSystem* events = ui::EventSystem::current();
  // The keys count only while a row holds the focus, so they do not act here for other controls.
  if (!events || RowOf(events->currentSelectedGameObject()) < 0) return;
  if (Input::GetKeyDown(KeyCode::Escape) || (nintendo && nintendo->B())) Leave(ui::MoveDirection::Left);
}

// A set onLeave replaces both exits, whatever the direction. Otherwise the focus stays on its row
// if the exit on that side is absent, inactive or not interactable.
void TrackRowPool::Leave(ui::MoveDirection _direction) {
  if (onLeave) {
    onLeave();
    return;
  }
  ui::Selectable* to = _direction == ui::MoveDirection::Left ? exitLeft : exitRight;
  if (to && to->IsActive() && to->IsInteractable()) to->Select();
}

}  // namespace tt::game
