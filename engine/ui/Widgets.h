#pragma once
// Value widgets: Toggle, Slider, Scrollbar. Each raises its change event only when its value really
// changes, whether the user or code changed it; the ...WithoutNotify setters change it silently.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace tt::ui {

class RectTransform;

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// An on/off switch; `graphic` (the check mark) is shown while it is on.
class Toggle : public Selectable {
 public:
  Graphic* graphic = nullptr;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  uint32_t pointerEvents() const override { return Down | Up | Click; }
  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit() override;
  void Awake() override;

 private:
  void Apply();
  bool isOn_ = true;
};

// A value in a range, set by dragging along the slider or with the direction keys on its axis.
// `fillRect` stretches from the start to the value, `handleRect` sits at the value; both are
// anchored within their parent, whose rectangle is the track the pointer moves along.
class Slider : public Selectable {
 public:
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  SliderDirection direction = SliderDirection::LeftToRight;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetRange(float min, float max);  // keeps the value inside (which may raise the event)
  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  uint32_t pointerEvents() const override { return Down | Up | Drag; }
  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnMove(MoveDirection direction) override;
  Selectable* FindSelectableOnLeft() const override;
  Selectable* FindSelectableOnRight() const override;
  Selectable* FindSelectableOnUp() const override;
  Selectable* FindSelectableOnDown() const override;
  void Awake() override;

 private:
  bool Horizontal() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft; }
  bool Reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
  float Clean(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 screen);
  float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
};

// A bar with a handle: `value` 0..1 is where the handle sits, `size` 0..1 how much of the bar it
// takes. A scroll view drives it and follows it.
class Scrollbar : public Selectable {
 public:
  RectTransform* handleRect = nullptr;
  SliderDirection direction = SliderDirection::BottomToTop;
  int numberOfSteps = 0;  // 0 or 1: continuous
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float size() const { return size_; }
  void SetSize(float s);

  uint32_t pointerEvents() const override { return Down | Up | Drag; }
  void OnPointerDown(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnMove(MoveDirection direction) override;
  Selectable* FindSelectableOnLeft() const override;
  Selectable* FindSelectableOnRight() const override;
  Selectable* FindSelectableOnUp() const override;
  Selectable* FindSelectableOnDown() const override;
  void Awake() override;

 private:
  bool Horizontal() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft; }
  bool Reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
  float Clean(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  // Where along the track (0..1 of the free length) a screen point lies, the grab offset removed.
  bool TrackPosition(Vector2 screen, float& t) const;
  float value_ = 0.0f, size_ = 0.2f;
  float grabOffset_ = 0.0f;  // track units between the handle's start and where it was grabbed
};

}  // namespace tt::ui
