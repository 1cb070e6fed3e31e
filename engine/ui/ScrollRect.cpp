/*
 * Moves a content rectangle behind a viewport and keeps it covering the view. Bounds measures both
 * rectangles in the viewport's own space, and the other methods do their sums there. Dragging, the
 * wheel, the scroll bars and focus changes all arrive at MoveContent, which shifts the content's
 * anchored position, clamps it, updates the bars and raises onValueChanged. LateUpdate repeats
 * those last three steps every time it runs, so content resized or moved from elsewhere is caught
 * too.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace tt::ui {

ScrollRect::~ScrollRect() {
  if (gameObject()) EventSystem::ForgetObject(gameObject());
}

const RectTransform* ScrollRect::View() const { return viewport ? viewport : GetComponent<RectTransform>(); }

bool ScrollRect::Bounds(Vector2& cMin, Vector2& cMax, Vector2& vMin, Vector2& vMax) const {
  const RectTransform* view = View();
  if (!content || !view) return false;
  const Rect vr = view->rect();
  vMin = {vr.x, vr.y};
  vMax = {vr.xMax(), vr.yMax()};
  // The content's corners seen from the viewport.
  Vector3 corners[4];
  content->GetCanvasCorners(corners);
  // Corners go from canvas space into the view's local space. Turned content yields the box around
  // its four corners, not its exact outline.
  const Matrix34 toView = view->LocalToCanvas().Inverse();
  cMin = {1e30f, 1e30f};
  cMax = {-1e30f, -1e30f};
  for (const Vector3& c : corners) {
    const Vector3 p = toView.MultiplyPoint(c);
    cMin = {std::min(cMin.x, p.x), std::min(cMin.y, p.y)};
    cMax = {std::max(cMax.x, p.x), std::max(cMax.y, p.y)};
  }
  return true;
}

Vector2 ScrollRect::normalizedPosition() const {
  Vector2 cMin, cMax, vMin, vMax;
  if (!Bounds(cMin, cMax, vMin, vMax)) return {};
  auto axis = [](float cLo, float cHi, float vLo, float vHi) {
    const float hidden = (cHi - cLo) - (vHi - vLo);
    // Content that fits reports 0, which also keeps the division below away from a zero or
    // negative hidden length.
    if (hidden <= 1e-4f) return 0.0f;
    return std::clamp((vLo - cLo) / hidden, 0.0f, 1.0f);
  };
  return {axis(cMin.x, cMax.x, vMin.x, vMax.x), axis(cMin.y, cMax.y, vMin.y, vMax.y)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  Vector2 cMin, cMax, vMin, vMax;
  if (!Bounds(cMin, cMax, vMin, vMax)) return;
  p = {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
  // The move is the difference from the present position times the hidden length. Content 300 high
  // in a view of 100 hides 200, so going from 0.5 to 1 moves it by -100: down, which brings the
  // top into view.
  const Vector2 now = normalizedPosition();
  const float hiddenX = std::max(0.0f, (cMax.x - cMin.x) - (vMax.x - vMin.x));
  const float hiddenY = std::max(0.0f, (cMax.y - cMin.y) - (vMax.y - vMin.y));
  MoveContent({-(p.x - now.x) * hiddenX, -(p.y - now.y) * hiddenY});
}

// The other axis is passed back as it stands, so its share of the move is zero.
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }

void ScrollRect::MoveContent(Vector2 delta) {
  if (!content) return;
  const RectTransform* view = View();
  // From the viewport's units to the content's parent's.
  const RectTransform* parent = content->parentRect();
  Vector2 d = delta;
  // When the view itself is the parent, the units already agree. Otherwise the delta is converted
  // as a vector, not a point, so that only rotation and scale affect it and the offset between the
  // two rectangles does not.
  if (parent && parent != view) {
    const Matrix34 viewToParent = parent->LocalToCanvas().Inverse() * view->LocalToCanvas();
    const Vector3 v = viewToParent.MultiplyVector({delta.x, delta.y, 0});
    d = {v.x, v.y};
  }
  content->SetAnchoredPosition(content->anchoredPosition() + d);
  Clamp();
  SyncScrollbars();
  Notify();
}

void ScrollRect::Clamp() {
  Vector2 cMin, cMax, vMin, vMax;
  if (!content || !Bounds(cMin, cMax, vMin, vMax)) return;
  Vector2 fix{};
  // Larger than the view: no gap at either end. Smaller: held at the top left.
  if (cMax.x - cMin.x > vMax.x - vMin.x) {
    // At most one of the two corrections applies, since content wider than the view cannot leave a
    // gap at both ends. With a view of 0..100 and content at 20..320, the fix is -20.
    if (cMin.x > vMin.x) fix.x = vMin.x - cMin.x;
    if (cMax.x < vMax.x) fix.x = vMax.x - cMax.x;
  } else {
    fix.x = vMin.x - cMin.x;
  }
  if (cMax.y - cMin.y > vMax.y - vMin.y) {
    if (cMin.y > vMin.y) fix.y = vMin.y - cMin.y;
    if (cMax.y < vMax.y) fix.y = vMax.y - cMax.y;
  } else {
    // The y axis points up, so holding small content at the top means matching the upper edges.
    fix.y = vMax.y - cMax.y;
  }
  if (fix == Vector2{}) return;
  const RectTransform* view = View();
  const RectTransform* parent = content->parentRect();
  Vector2 d = fix;
  if (parent && parent != view) {
    const Matrix34 viewToParent = parent->LocalToCanvas().Inverse() * view->LocalToCanvas();
    const Vector3 v = viewToParent.MultiplyVector({fix.x, fix.y, 0});
    d = {v.x, v.y};
  }
  // Neither the bars nor the listeners are told here; callers do that after Clamp returns.
  content->SetAnchoredPosition(content->anchoredPosition() + d);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  const RectTransform* view = View();
  Vector2 local;
  // From where the finger went down, so the content stays under it from the first pixel.
  if (!content || !view || !view->ScreenToLocal(data.pressPosition, local)) return;
  dragging_ = true;
  dragStartPointer_ = local;
  dragStartContent_ = content->anchoredPosition();
}

// The whole move is recomputed from the drag's start on each call, so a wheel move made during a
// drag is replaced by the next drag event. An axis that is switched off keeps its starting
// coordinate.
void ScrollRect::OnDrag(PointerEventData& data) {
  const RectTransform* view = View();
  Vector2 local;
  if (!dragging_ || !content || !view || !view->ScreenToLocal(data.position, local)) return;
  Vector2 delta = local - dragStartPointer_;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  // Back to where the drag began, then by the pointer's whole way, so clamping never drifts.
  content->SetAnchoredPosition(dragStartContent_);
  MoveContent(delta);
}

void ScrollRect::OnScroll(PointerEventData& data) {
  // With a sensitivity of 60, a step of y = 1 moves the content by -60 in y. On a view that
  // scrolls only sideways the same step becomes x = -1 and moves it by +60 in x, towards its left
  // end.
  Vector2 steps = data.scrollDelta;
  // A wheel on a view that scrolls only sideways moves it sideways.
  if (!vertical && horizontal && steps.x == 0.0f) steps = {-steps.y, 0};
  if (!horizontal) steps.x = 0;
  if (!vertical) steps.y = 0;
  // The wheel turned away from the user shows what lies above, so the content moves down; turned
  // right, what lies to the right.
  MoveContent({-steps.x * scrollSensitivity, -steps.y * scrollSensitivity});
}

void ScrollRect::SyncScrollbars() {
  Vector2 cMin, cMax, vMin, vMax;
  if (!Bounds(cMin, cMax, vMin, vMax)) return;
  const Vector2 p = normalizedPosition();
  // While this is set, the listeners added in OnEnable ignore the bars, so updating a bar cannot
  // scroll the content in turn.
  settingFromScrollbar_ = true;
  if (verticalScrollbar) {
    const float ch = cMax.y - cMin.y;
    // The handle takes the visible share: a view of 100 over content of 400 gives 0.25. Content
    // without height gives a full-size handle instead of a division by zero.
    verticalScrollbar->SetSize(ch > 0.0f ? std::clamp((vMax.y - vMin.y) / ch, 0.0f, 1.0f) : 1.0f);
    verticalScrollbar->SetValueWithoutNotify(p.y);
  }
  if (horizontalScrollbar) {
    const float cw = cMax.x - cMin.x;
    horizontalScrollbar->SetSize(cw > 0.0f ? std::clamp((vMax.x - vMin.x) / cw, 0.0f, 1.0f) : 1.0f);
    horizontalScrollbar->SetValueWithoutNotify(p.x);
  }
  settingFromScrollbar_ = false;
}

void ScrollRect::Notify() {
  const Vector2 p = normalizedPosition();
  if (p == lastNotified_) return;
  // Stored before raising, so a listener that calls back into the scroll view without changing the
  // position does not set off another event.
  lastNotified_ = p;
  onValueChanged.Raise(p);
}

// Bars are hooked up here, so they must be assigned before enabling if they are to drive the view.
// The clamped starting position is recorded as already notified, so enabling alone raises no
// event.
void ScrollRect::OnEnable() {
  if (verticalScrollbar)
    verticalScrollbar->onValueChanged.Add(this, [this](float v) {
      if (!settingFromScrollbar_) SetVerticalNormalizedPosition(v);
    });
  if (horizontalScrollbar)
    horizontalScrollbar->onValueChanged.Add(this, [this](float v) {
      if (!settingFromScrollbar_) SetHorizontalNormalizedPosition(v);
    });
  Clamp();
  lastNotified_ = normalizedPosition();
  SyncScrollbars();
}

void ScrollRect::OnDisable() {
  if (verticalScrollbar) verticalScrollbar->onValueChanged.Remove(this);
  if (horizontalScrollbar) horizontalScrollbar->onValueChanged.Remove(this);
  dragging_ = false;
  followed_ = nullptr;
}

void ScrollRect::FollowFocus() {
  const EventSystem* events = EventSystem::current();
  const GameObject* focused = events ? events->currentSelectedGameObject() : nullptr;
  if (focused == followed_) return;
  // Recorded before the checks below, so a focus outside the content is also looked at just once.
  followed_ = focused;
  if (!focused || !content) return;
  bool inContent = false;
  // The walk starts at the parent, so the content object itself does not count as one of its
  // elements.
  for (const Transform* t = focused->transform().parent(); t && !inContent; t = t->parent())
    inContent = t == &content->transform();
  const auto* target = focused->GetComponent<RectTransform>();
  const RectTransform* view = View();
  if (!inContent || !target || !view) return;
  Vector3 corners[4];
  target->GetCanvasCorners(corners);
  const Matrix34 toView = view->LocalToCanvas().Inverse();
  Vector2 eMin{1e30f, 1e30f}, eMax{-1e30f, -1e30f};
  for (const Vector3& c : corners) {
    const Vector3 p = toView.MultiplyPoint(c);
    eMin = {std::min(eMin.x, p.x), std::min(eMin.y, p.y)};
    eMax = {std::max(eMax.x, p.x), std::max(eMax.y, p.y)};
  }
  const Rect vr = view->rect();
  // An element larger than the view shows its top (or left) edge.
  auto shift = [](float lo, float hi, float vLo, float vHi, bool topFirst) {
    // Returns the smallest move that brings the nearer edge inside, or 0 when both already are. An
    // element at -30..10 in a view of 0..100 gives +30.
    if (topFirst) {
      if (hi > vHi) return vHi - hi;
      if (lo < vLo) return vLo - lo;
    } else {
      if (lo < vLo) return vLo - lo;
      if (hi > vHi) return vHi - hi;
    }
    return 0.0f;
  };
  Vector2 delta{};
  if (horizontal) delta.x = shift(eMin.x, eMax.x, vr.x, vr.xMax(), false);
  if (vertical) delta.y = shift(eMin.y, eMax.y, vr.y, vr.yMax(), true);
  if (!(delta == Vector2{})) MoveContent(delta);
}

void ScrollRect::LateUpdate() {
  // Following comes first so that the clamp, the bars and the event below see the final position.
  // If MoveContent has already reported it, Notify finds no change.
  FollowFocus();
  // The content may have grown or been moved by code.
  Clamp();
  SyncScrollbars();
  Notify();
}

}  // namespace tt::ui
