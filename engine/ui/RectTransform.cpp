/*
 * Works out where a rectangle lies from its anchors, pivot and size relative to the parent, and
 * converts between its own space, the canvas and the screen. The position exists twice, as the
 * anchored position and as the Transform's local position, and Sync() reconciles them by comparing
 * with the local position it last saw. Setters therefore sync first, change their value, and then
 * update the children that depend on it. The queries multiply local matrices up to the root
 * canvas, and hit tests run that chain backwards.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace tt::ui {
namespace {

Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

RectTransform* RectTransform::parentRect() const {
  if (!gameObject()) return nullptr;
  const Transform* p = transform().parent();
  // Layout asks for the parent many times a frame; the look-up is redone only after a re-parent.
  if (p != cachedParent_ || !parentLooked_) {
    // A null parent is a valid cached answer, so parentLooked_ is what tells "no parent" from "not
    // looked up yet".
    cachedParent_ = p;
    cachedParentRect_ = p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
    parentLooked_ = true;
  }
  return cachedParentRect_;
}

Canvas* RectTransform::canvas() const {
  for (const Transform* t = gameObject() ? &transform() : nullptr; t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c;
  return nullptr;
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* c = canvas();
  return c ? c->rootCanvas() : nullptr;
}

Vector2 RectTransform::ParentSize() const {
  const RectTransform* p = parentRect();
  return p ? p->size() : Vector2{};
}

// For a 400 by 200 parent with a centred pivot, the parent's lower-left corner is (-200, -100).
// Anchors (0, 0) to (1, 0) with an own pivot of (0.5, 1) pick the fraction (0.5, 0), which gives
// (0, -100), the middle of the bottom edge.
Vector2 RectTransform::AnchorReference() const {
  const RectTransform* p = parentRect();
  if (!p) return {};
  const Vector2 ps = p->size();
  const Vector2 parentMin = Mul(p->pivot_, ps) * -1.0f;
  return parentMin + Mul(Lerp2(anchorMin_, anchorMax_, pivot_), ps);
}

// Say the reference is 50, the anchored x 10 and the local x 60. If the parent grows and the
// reference becomes 70, local x is still the 60 last seen, so it moves to 80. If other code wrote
// 65 instead, that differs from 60, and the anchored x becomes 65 minus the current reference.
void RectTransform::Sync() const {
  if (!gameObject()) return;
  Vector3& local = gameObject()->transform().localPosition;
  const Vector2 ref = AnchorReference();
  const Vector2 now{local.x, local.y};
  if (!synced_) {
    // First look: the Transform's position is where the builder put the object.
    anchoredPosition_ = now - ref;
    synced_ = true;
  } else if (!(now == syncedLocal_)) {
    anchoredPosition_ = now - ref;
  } else {
    local.x = ref.x + anchoredPosition_.x;
    local.y = ref.y + anchoredPosition_.y;
  }
  syncedLocal_ = {local.x, local.y};
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

// Recording the written position in syncedLocal_ keeps the next Sync() from taking it for an
// outside change. Children need no update, since their positions are relative to this object and
// do not depend on where it is.
void RectTransform::SetAnchoredPosition(Vector2 v) {
  Sync();
  anchoredPosition_ = v;
  synced_ = true;
  Vector3& local = transform().localPosition;
  const Vector2 ref = AnchorReference();
  local.x = ref.x + v.x;
  local.y = ref.y + v.y;
  syncedLocal_ = {local.x, local.y};
}

// The descent ends at a child without a RectTransform: elements below it have no parent rectangle,
// so their reference stays zero whatever the size here.
void RectTransform::SyncChildren() const {
  for (Transform* child : transform().children()) {
    if (auto* r = child->gameObject()->GetComponent<RectTransform>()) {
      r->Sync();
      r->SyncChildren();
    }
  }
}

// The first Sync() takes in a pending Transform write while the old anchors still hold; afterwards
// it would be measured from the wrong reference. The other anchor setters and SetPivot() follow
// the same order.
void RectTransform::SetAnchorMin(Vector2 v) {
  Sync();
  anchorMin_ = v;
  SetAnchoredPosition(anchoredPosition_);
  SyncChildren();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  Sync();
  anchorMax_ = v;
  SetAnchoredPosition(anchoredPosition_);
  SyncChildren();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Sync();
  anchorMin_ = min;
  anchorMax_ = max;
  SetAnchoredPosition(anchoredPosition_);
  SyncChildren();
}

void RectTransform::SetPivot(Vector2 v) {
  Sync();
  pivot_ = v;
  SetAnchoredPosition(anchoredPosition_);
  SyncChildren();
}

// The own reference does not use sizeDelta_, so only the children have to move.
void RectTransform::SetSizeDelta(Vector2 v) {
  Sync();
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  SyncChildren();
}

// A pending Transform write is dropped here, because the given position replaces whatever Sync()
// finds.
void RectTransform::Set(Vector2 anchorMinV, Vector2 anchorMaxV, Vector2 pivotV, Vector2 anchoredPositionV,
                        Vector2 sizeDeltaV) {
  anchorMin_ = anchorMinV;
  anchorMax_ = anchorMaxV;
  pivot_ = pivotV;
  sizeDelta_ = sizeDeltaV;
  synced_ = true;
  SetAnchoredPosition(anchoredPositionV);
  SyncChildren();
}

void RectTransform::Stretch() { Set({0, 0}, {1, 1}, pivot_, {0, 0}, {0, 0}); }

Vector2 RectTransform::offsetMin() const {
  Sync();
  return anchoredPosition_ - Mul(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
  Sync();
  return anchoredPosition_ + Mul(sizeDelta_, Vector2{1.0f - pivot_.x, 1.0f - pivot_.y});
}

// With size 100, pivot 0.5 and anchored x 50, moving the left edge from 0 to 20 gives size 80 and
// anchored x 60, so the right edge stays at 100.
void RectTransform::SetOffsetMin(Vector2 v) {
  const Vector2 offset = v - offsetMin();
  sizeDelta_ = sizeDelta_ - offset;
  SetAnchoredPosition(anchoredPosition_ + Mul(offset, Vector2{1.0f - pivot_.x, 1.0f - pivot_.y}));
  SyncChildren();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 offset = v - offsetMax();
  sizeDelta_ = sizeDelta_ + offset;
  SetAnchoredPosition(anchoredPosition_ + Mul(offset, pivot_));
  SyncChildren();
}

// Under a 400 wide parent with anchors 0 to 1, a width of 300 is stored as -100.
void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float sizeValue) {
  Sync();
  const Vector2 ps = ParentSize();
  if (horizontal)
    sizeDelta_.x = sizeValue - ps.x * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = sizeValue - ps.y * (anchorMax_.y - anchorMin_.y);
  SyncChildren();
}

Vector2 RectTransform::size() const {
  const Vector2 ps = ParentSize();
  return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::rect() const {
  const Vector2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Matrix34 RectTransform::LocalToCanvas() const {
  Matrix34 m;
  const Canvas* root = rootCanvas();
  const Transform* stop = root ? &root->transform() : nullptr;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (auto* r = t->gameObject()->GetComponent<RectTransform>()) {
      // Sync() must come before LocalMatrix(), which reads the Transform's position. The root
      // canvas's own matrix is still multiplied in before the loop stops.
      r->Sync();
      m = r->LocalMatrix() * m;
    } else {
      m = t->LocalMatrix() * m;
    }
    if (t == stop) break;
  }
  return m;
}

const Matrix34& RectTransform::LocalMatrix() const {
  // Drawing asks for every element's chain each frame; the turn's sines are worked out again only
  // when the Transform changed.
  const Transform& t = transform();
  if (!localValid_ || !(t.localPosition == cachedPosition_) || !(t.localEulerAngles == cachedEuler_) ||
      !(t.localScale == cachedScale_)) {
    cachedPosition_ = t.localPosition;
    cachedEuler_ = t.localEulerAngles;
    cachedScale_ = t.localScale;
    cachedLocal_ = t.LocalMatrix();
    localValid_ = true;
  }
  return cachedLocal_;
}

void RectTransform::GetCanvasCorners(Vector3 out[4]) const {
  const Rect r = rect();
  const Matrix34 m = LocalToCanvas();
  out[0] = m.MultiplyPoint({r.x, r.y, 0});
  out[1] = m.MultiplyPoint({r.x, r.yMax(), 0});
  out[2] = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
  out[3] = m.MultiplyPoint({r.xMax(), r.y, 0});
}

Rect RectTransform::CanvasBounds() const {
  Vector3 c[4];
  GetCanvasCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// On false, some corners may already have been written, so out counts only after true.
bool RectTransform::GetScreenCorners(Vector2 out[4]) const {
  const Canvas* root = rootCanvas();
  if (!root) return false;
  Vector3 c[4];
  GetCanvasCorners(c);
  for (int i = 0; i < 4; ++i)
    if (!root->CanvasToScreen({c[i].x, c[i].y}, out[i])) return false;
  return true;
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
  const Canvas* root = rootCanvas();
  if (!root) return false;
  Vector2 canvasPoint;
  if (!root->ScreenToCanvas(screen, canvasPoint)) return false;
  const Matrix34 m = LocalToCanvas();
  // The element's plane seen straight on: solve the 2x2 system of the x and y rows.
  const float a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
  // The determinant is zero when the element is scaled to nothing or turned edge-on, and no single
  // local point exists then. With scale 2 at (100, 50), it is 4, and canvas point (110, 60) gives
  // (5, 5).
  const float det = a * d - b * c;
  if (std::fabs(det) < 1e-9f) return false;
  const float px = canvasPoint.x - m.m[0][3], py = canvasPoint.y - m.m[1][3];
  local = {(d * px - b * py) / det, (a * py - c * px) / det};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 local;
  return ScreenToLocal(screen, local) && rect().Contains(local);
}

void RectTransform::SetParent(RectTransform* newParent, bool worldPositionStays) {
  Transform& self = transform();
  Transform* target = newParent ? &newParent->transform() : nullptr;
  if (target == self.parent()) return;
  if (!worldPositionStays) {
    // Read before the move, while the old parent still defines the reference.
    const Vector2 kept = anchoredPosition();
    self.SetParent(target);
    SetAnchoredPosition(kept);
    return;
  }
  const Matrix34 world = LocalToCanvas();
  self.SetParent(target);
  if (self.parent() != target) return;  // refused (a cycle)
  const Matrix34 parentWorld = newParent ? newParent->LocalToCanvas() : Matrix34{};
  const Matrix34 local = parentWorld.Inverse() * world;
  // The length of a column is the scale along that axis, whatever the turn: (0, 2, 0) gives 2.
  auto column = [&](int j) {
    return std::sqrt(local.m[0][j] * local.m[0][j] + local.m[1][j] * local.m[1][j] + local.m[2][j] * local.m[2][j]);
  };
  // User interfaces turn in their plane only; the turn about Z is what survives the move.
  const float angle = std::atan2(local.m[1][0], local.m[0][0]) * 180.0f / 3.14159265358979f;
  self.localEulerAngles = {0.0f, 0.0f, std::fabs(angle) < 1e-4f ? 0.0f : angle};
  self.localScale = {column(0), column(1), column(2)};
  self.localPosition = {local.m[0][3], local.m[1][3], local.m[2][3]};
  // The reference now comes from the new parent; storing the local position as seen keeps the next
  // Sync() from treating this move as an outside write.
  anchoredPosition_ = Vector2{self.localPosition.x, self.localPosition.y} - AnchorReference();
  syncedLocal_ = {self.localPosition.x, self.localPosition.y};
  synced_ = true;
}

}  // namespace tt::ui
