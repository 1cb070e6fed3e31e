#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"

namespace tt::ui {

class RectTransform;
class Scrollbar;

// A view onto a larger content rectangle: the content moves by dragging, by the mouse wheel and by
// the scroll bars, and stays covering the viewport (a content smaller than the viewport stays at its
// top left). The viewport should carry a RectMask so the content is clipped to it. When the focus
// moves onto an element of the content, the view scrolls the least that shows it whole.
class ScrollRect : public Component, public PointerHandler {
 public:
  ~ScrollRect() override;
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // the object's own rectangle when null
  bool horizontal = false, vertical = true;
  Scrollbar* horizontalScrollbar = nullptr;
  Scrollbar* verticalScrollbar = nullptr;
  float scrollSensitivity = 60.0f;  // canvas units per wheel step
  Event<Vector2> onValueChanged;    // the normalized position, when it changed

  // 0..1 per axis: x 0 at the left end, y 0 at the bottom, 1 at the top.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x);

  uint32_t pointerEvents() const override { return Drag | Scroll; }
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;  // keeps the scroll bars in step

 private:
  const RectTransform* View() const;
  // The content's rectangle in the viewport's space, and the viewport's own.
  bool Bounds(Vector2& contentMin, Vector2& contentMax, Vector2& viewMin, Vector2& viewMax) const;
  void MoveContent(Vector2 delta);  // in the viewport's units, then clamped
  void Clamp();
  void SyncScrollbars();
  void Notify();
  void FollowFocus();

  Vector2 dragStartContent_{};
  Vector2 dragStartPointer_{};
  bool dragging_ = false;
  Vector2 lastNotified_{-1, -1};
  bool settingFromScrollbar_ = false;
  // The focused element the view last followed: a drag or the wheel may take it out of view again
  // until the focus moves.
  const GameObject* followed_ = nullptr;
};

}  // namespace tt::ui
