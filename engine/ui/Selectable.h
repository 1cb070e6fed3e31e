#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"

namespace tt::ui {

class Graphic;

struct Navigation {
  enum class Mode : uint8_t { None, Horizontal, Vertical, Automatic, Explicit };
  Mode mode = Mode::Automatic;
  Selectable* selectOnUp = nullptr;
  Selectable* selectOnDown = nullptr;
  Selectable* selectOnLeft = nullptr;
  Selectable* selectOnRight = nullptr;
};

// The tint a selectable gives its target graphic in each state.
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.78f, 0.88f, 1.0f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// Something the focus can rest on. Explicit navigation follows the set neighbours; a neighbour that
// is inactive or not interactable is passed over along its own neighbour in the same direction.
// Horizontal, Vertical and Automatic navigation pick the nearest selectable in that direction.
class Selectable : public Component, public PointerHandler {
 public:
  Selectable();
  ~Selectable() override;

  Navigation navigation;
  Graphic* targetGraphic = nullptr;  // tinted by the state
  ColorBlock colors;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // Enabled, active and interactable, and under no non-interactable parent selectable group.
  bool IsInteractable() const;
  bool IsActive() const { return isActiveAndEnabled(); }
  bool isFocused() const;
  bool isPressed() const { return pressed_; }

  virtual Selectable* FindSelectableOnLeft() const;
  virtual Selectable* FindSelectableOnRight() const;
  virtual Selectable* FindSelectableOnUp() const;
  virtual Selectable* FindSelectableOnDown() const;
  // The neighbour the focus moves to (passing over inactive and non-interactable ones), or null.
  Selectable* Neighbour(MoveDirection direction) const;

  void Select();  // gives this the focus

  // Hooks from the event system.
  virtual void OnMove(MoveDirection direction);
  virtual void OnSubmit() {}
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

  uint32_t pointerEvents() const override { return Down | Up; }
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;  // applies the tint

  static const std::vector<Selectable*>& all();

 protected:
  Selectable* FindInDirection(Vector2 direction) const;
  Selectable* Explicit(MoveDirection direction) const;

 private:
  bool interactable_ = true;
  bool pressed_ = false;
};

// A selectable that raises onClick when clicked (press and release on it) or submitted.
class Button : public Selectable {
 public:
  Event<> onClick;
  uint32_t pointerEvents() const override { return Down | Up | Click; }
  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit() override;
  // Raises onClick as a click would, if the button is interactable.
  void Press();
};

}  // namespace tt::ui
