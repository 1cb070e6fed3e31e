/*
 * Gives toggles, sliders and scroll bars their values and the look that follows from them. Pointer
 * and move input ends in one setter per widget, which stores the value, updates the visuals and
 * only then raises onValueChanged, so listeners see a finished state. Positions are written as
 * anchors, fractions of the parent along the widget's axis. Pointer input makes the reverse trip
 * through AlongRect, and reversed directions are flipped both ways.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace tt::ui {
namespace {

// A point of a screen position along an axis of a rectangle: 0 at its start, 1 at its end.
bool AlongRect(const RectTransform& rt, Vector2 screen, bool horizontal, float& t) {
  Vector2 local;
  if (!rt.ScreenToLocal(screen, local)) return false;
  const Rect r = rt.rect();
  const float len = horizontal ? r.width : r.height;
  if (!(len > 0.0f)) return false;
  // Not clamped: a pointer beyond an end gives a result below 0 or above 1, which the callers deal
  // with. With r.x -100, width 200 and local.x 50 the result is 0.75.
  t = horizontal ? (local.x - r.x) / len : (local.y - r.y) / len;
  return true;
}

void SetAxisAnchors(RectTransform& rt, bool horizontal, float from, float to) {
  Vector2 min = rt.anchorMin(), max = rt.anchorMax();
  if (horizontal) {
    min.x = from;
    max.x = to;
  } else {
    min.y = from;
    max.y = to;
  }
  // The setters come here even when nothing moved, so equal anchors are not written again.
  if (min == rt.anchorMin() && max == rt.anchorMax()) return;
  rt.SetAnchors(min, max);
}

}  // namespace

// ---- Toggle ----

void Toggle::Apply() {
  if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::Awake() {
  Selectable::Awake();
  Apply();
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn_ = value;
  Apply();
}

void Toggle::SetIsOn(bool value) {
  // Setting the same state raises nothing, so a listener may write the value back without starting
  // a loop.
  if (value == isOn_) return;
  SetIsOnWithoutNotify(value);
  onValueChanged.Raise(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsActive() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnSubmit() {
  if (IsActive() && IsInteractable()) SetIsOn(!isOn_);
}

// ---- Slider ----

float Slider::Clean(float v) const {
  // Replaced first, because clamp cannot sort out a NaN. Below, the limits are put in order for
  // clamp, which needs the lower one first, so a range may run backwards.
  if (!std::isfinite(v)) v = min_;
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  const float clean = Clean(v);
  if (clean == value_) {
    // Needed although the value is the same, since the range may have changed around it. Value 8
    // going from 0..10 to 0..20 raises nothing, but moves from 0.8 to 0.4 of the track.
    UpdateVisuals();
    return;
  }
  value_ = clean;
  UpdateVisuals();
  if (notify) onValueChanged.Raise(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetRange(float min, float max) {
  min_ = min;
  max_ = max;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // Avoids dividing by zero. A backwards range works, as the signs cancel: 7.5 between 10 and 0
  // gives 0.25.
  if (max_ == min_) return 0.0f;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (fillRect) {
    // Reversed, the fill grows from the far end: t 0.25 fills 0.75 to 1, and the handle stands at
    // 0.75.
    if (Reversed())
      SetAxisAnchors(*fillRect, Horizontal(), 1.0f - t, 1.0f);
    else
      SetAxisAnchors(*fillRect, Horizontal(), 0.0f, t);
  }
  if (handleRect) {
    if (Reversed()) t = 1.0f - t;
    SetAxisAnchors(*handleRect, Horizontal(), t, t);
  }
}

void Slider::Awake() {
  Selectable::Awake();
  // Assigned directly, so correcting the starting value raises no event.
  value_ = Clean(value_);
  UpdateVisuals();
}

void Slider::SetFromPointer(Vector2 screen) {
  const RectTransform* track = nullptr;
  // The handle's parent comes first because the handle's anchors are fractions of it, which puts
  // the handle under the pointer. On an area from 20 to 580, a press at 160 gives 0.25.
  if (handleRect && handleRect->parentRect())
    track = handleRect->parentRect();
  else if (fillRect && fillRect->parentRect())
    track = fillRect->parentRect();
  else
    track = GetComponent<RectTransform>();
  float t = 0.0f;
  if (!track || !AlongRect(*track, screen, Horizontal(), t)) return;
  t = std::clamp(t, 0.0f, 1.0f);
  SetNormalizedValue(Reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (IsActive() && IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
  if (IsActive() && IsInteractable()) SetFromPointer(data.position);
}

static Selectable* NeighbourOf(const Selectable& s, MoveDirection d) {
  switch (d) {
    case MoveDirection::Left: return s.FindSelectableOnLeft();
    case MoveDirection::Right: return s.FindSelectableOnRight();
    case MoveDirection::Up: return s.FindSelectableOnUp();
    case MoveDirection::Down: return s.FindSelectableOnDown();
  }
  return nullptr;
}

void Slider::OnMove(MoveDirection d) {
  const bool along = Horizontal() ? (d == MoveDirection::Left || d == MoveDirection::Right)
                                  : (d == MoveDirection::Up || d == MoveDirection::Down);
  // Along its axis the slider changes its value, unless a neighbour is set that way.
  if (!along || !IsInteractable() || NeighbourOf(*this, d)) {
    Selectable::OnMove(d);
    return;
  }
  const float step = wholeNumbers ? 1.0f : (max_ - min_) * 0.1f;
  // Reversed flips the sense: Right raises a left-to-right slider and lowers a right-to-left one.
  const bool increase = (d == MoveDirection::Right || d == MoveDirection::Up) != Reversed();
  SetValue(value_ + (increase ? step : -step));
}

// Under automatic navigation no neighbour is reported along the slider's own axis, which leaves
// OnMove free to change the value there.
Selectable* Slider::FindSelectableOnLeft() const {
  return Horizontal() && navigation.mode == Navigation::Mode::Automatic ? nullptr : Selectable::FindSelectableOnLeft();
}
Selectable* Slider::FindSelectableOnRight() const {
  return Horizontal() && navigation.mode == Navigation::Mode::Automatic ? nullptr : Selectable::FindSelectableOnRight();
}
Selectable* Slider::FindSelectableOnUp() const {
  return !Horizontal() && navigation.mode == Navigation::Mode::Automatic ? nullptr : Selectable::FindSelectableOnUp();
}
Selectable* Slider::FindSelectableOnDown() const {
  return !Horizontal() && navigation.mode == Navigation::Mode::Automatic ? nullptr : Selectable::FindSelectableOnDown();
}

// ---- Scrollbar ----

float Scrollbar::Clean(float v) const {
  if (!std::isfinite(v)) v = 0.0f;
  v = std::clamp(v, 0.0f, 1.0f);
  // Snaps to evenly spaced stops, both ends included: with 5 steps, 0.6 becomes 2.4, rounds to 2
  // and gives 0.5.
  if (numberOfSteps > 1) v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
  return v;
}

void Scrollbar::Set(float v, bool notify) {
  const float clean = Clean(v);
  if (clean == value_) {
    UpdateVisuals();
    return;
  }
  value_ = clean;
  UpdateVisuals();
  if (notify) onValueChanged.Raise(value_);
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::SetSize(float s) {
  const float clean = std::clamp(std::isfinite(s) ? s : 1.0f, 0.0f, 1.0f);
  if (clean == size_) return;
  size_ = clean;
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  if (!handleRect) return;
  // The start travels only over the part the handle does not cover, so value 1 ends flush with the
  // track. Size 0.2 and value 0.5 give a handle from 0.4 to 0.6.
  float start = value_ * (1.0f - size_);
  if (Reversed()) start = 1.0f - size_ - start;
  SetAxisAnchors(*handleRect, Horizontal(), start, start + size_);
}

void Scrollbar::Awake() {
  Selectable::Awake();
  UpdateVisuals();
}

bool Scrollbar::TrackPosition(Vector2 screen, float& t) const {
  const RectTransform* track = handleRect && handleRect->parentRect() ? handleRect->parentRect() : GetComponent<RectTransform>();
  float along = 0.0f;
  if (!track || !AlongRect(*track, screen, Horizontal(), along)) return false;
  // From here on this is the inverse of UpdateVisuals. A handle that fills the track cannot move,
  // so it yields no value. With size 0.2 and a grip of 0.1, a pointer at 0.5 gives start 0.4 and
  // value 0.5.
  const float free = 1.0f - size_;
  if (!(free > 0.0f)) return false;
  float start = along - grabOffset_;
  if (Reversed()) start = 1.0f - size_ - start;
  t = start / free;
  return true;
}

void Scrollbar::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (!IsActive() || !IsInteractable()) return;
  // Pressed beside the handle: the handle jumps to centre on the pointer, and a drag from there
  // keeps that grip.
  const RectTransform* track = handleRect && handleRect->parentRect() ? handleRect->parentRect() : GetComponent<RectTransform>();
  float along = 0.0f;
  if (!track || !AlongRect(*track, data.position, Horizontal(), along)) return;
  float start = value_ * (1.0f - size_);
  if (Reversed()) start = 1.0f - size_ - start;
  if (along >= start && along <= start + size_) {
    // Pressed on the handle: only the grip is noted, so the value does not jump.
    grabOffset_ = along - start;
    return;
  }
  // Set before TrackPosition, which subtracts it.
  grabOffset_ = size_ * 0.5f;
  float t = 0.0f;
  if (TrackPosition(data.position, t)) SetValue(t);
}

// Nothing to do, as the grip was already taken on press.
void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& data) {
  if (!IsActive() || !IsInteractable()) return;
  float t = 0.0f;
  if (TrackPosition(data.position, t)) SetValue(t);
}

void Scrollbar::OnMove(MoveDirection d) {
  const bool along = Horizontal() ? (d == MoveDirection::Left || d == MoveDirection::Right)
                                  : (d == MoveDirection::Up || d == MoveDirection::Down);
  if (!along || !IsInteractable() || NeighbourOf(*this, d)) {
    Selectable::OnMove(d);
    return;
  }
  // Moves by one stop when there are stops: 5 steps give 0.25.
  const float step = numberOfSteps > 1 ? 1.0f / static_cast<float>(numberOfSteps - 1) : 0.1f;
  const bool increase = (d == MoveDirection::Right || d == MoveDirection::Up) != Reversed();
  SetValue(value_ + (increase ? step : -step));
}

// As for the slider, no neighbour is reported along the bar's own axis under automatic navigation,
// so OnMove can scroll.
Selectable* Scrollbar::FindSelectableOnLeft() const {
  return Horizontal() && navigation.mode == Navigation::Mode::Automatic ? nullptr : Selectable::FindSelectableOnLeft();
}
Selectable* Scrollbar::FindSelectableOnRight() const {
  return Horizontal() && navigation.mode == Navigation::Mode::Automatic ? nullptr : Selectable::FindSelectableOnRight();
}
Selectable* Scrollbar::FindSelectableOnUp() const {
  return !Horizontal() && navigation.mode == Navigation::Mode::Automatic ? nullptr : Selectable::FindSelectableOnUp();
}
Selectable* Scrollbar::FindSelectableOnDown() const {
  return !Horizontal() && navigation.mode == Navigation::Mode::Automatic ? nullptr : Selectable::FindSelectableOnDown();
}

}  // namespace tt::ui
