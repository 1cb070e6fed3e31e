#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class Transform;
}

namespace tt::ui {

class Canvas;

// An axis-aligned rectangle in an element's own space: x, y is the lower-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
  bool operator==(const Rect&) const = default;
};

// The layout rectangle of a user-interface object. It lives beside the object's Transform: the
// Transform keeps the local scale and rotation, and its local position is driven from the anchors,
// so moving the object through its Transform (world or local position) moves the anchored position
// with it. Units are canvas units; a screen-space canvas's world is the screen in pixels (origin
// bottom-left), so a Transform's world position there is a screen position.
class RectTransform : public Component {
 public:
  // --- layout values ---
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const;
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  // Keeps the anchored position: the rectangle moves around its pivot point.
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  // Edges relative to the anchors: offsetMin is the lower-left corner minus the lower-left anchor,
  // offsetMax the upper-right corner minus the upper-right anchor. Setting one keeps the other edge.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Sets anchors, pivot, size and position in one go (builders).
  void Set(Vector2 anchorMinV, Vector2 anchorMaxV, Vector2 pivotV, Vector2 anchoredPositionV,
           Vector2 sizeDeltaV);
  // Stretches over the whole parent: anchors 0..1, offsets 0.
  void Stretch();
  // Size along the parent's axes: its width and height in canvas units.
  void SetSizeWithCurrentAnchors(bool horizontal, float size);

  // --- results ---
  Vector2 size() const;  // width and height in this element's own units
  Rect rect() const;     // around the pivot, in this element's own units
  // From this element's own space to its canvas's space (canvas units of the root canvas's parent
  // space: screen pixels for a screen-space canvas, texture pixels for a render-texture canvas).
  Matrix34 LocalToCanvas() const;
  // The four corners in canvas space: lower-left, upper-left, upper-right, lower-right.
  void GetCanvasCorners(Vector3 out[4]) const;
  // The smallest axis-aligned rectangle in canvas space holding the element as drawn (turned or
  // scaled as it may be).
  Rect CanvasBounds() const;
  // The four corners in screen pixels (origin bottom-left), through the render texture's quad on
  // screen for a render-texture canvas. False when the element is not under an enabled canvas or
  // its canvas is not on screen.
  bool GetScreenCorners(Vector2 out[4]) const;
  // A screen point (pixels, bottom-left origin) in this element's own space; false when the point
  // does not reach the canvas (a render texture not under it, or edge-on).
  bool ScreenToLocal(Vector2 screen, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  RectTransform* parentRect() const;  // the parent object's RectTransform, if any
  Canvas* canvas() const;             // the nearest canvas at or above this object
  Canvas* rootCanvas() const;         // the outermost one

  // Re-parents, keeping the place, size, turn and scale on screen (worldPositionStays).
  void SetParent(RectTransform* newParent, bool worldPositionStays = true);

  // Brings the Transform's local position in line with the anchors: a position written through the
  // Transform since the last call becomes the new anchored position; otherwise the anchored
  // position holds and the Transform follows the parent's size.
  void Sync() const;
  // The same for every RectTransform below, after this one's size or pivot changed, so the
  // Transforms of the whole subtree are right for code that reads them directly.
  void SyncChildren() const;

 private:
  Vector2 AnchorReference() const;  // where the anchored position counts from, in the parent's space
  Vector2 ParentSize() const;

  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  mutable Vector2 anchoredPosition_{};
  mutable Vector2 syncedLocal_{};
  mutable bool synced_ = false;
  const Matrix34& LocalMatrix() const;
  mutable Vector3 cachedPosition_{}, cachedEuler_{}, cachedScale_{};
  mutable Matrix34 cachedLocal_{};
  mutable bool localValid_ = false;
  mutable const Transform* cachedParent_ = nullptr;
  mutable RectTransform* cachedParentRect_ = nullptr;
  mutable bool parentLooked_ = false;
};

}  // namespace tt::ui
