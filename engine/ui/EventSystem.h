#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class GameObject;
}

namespace tt::ui {

class Selectable;

enum class MoveDirection : uint8_t { Left, Right, Up, Down };

// One pointer (a finger, or the mouse as finger 0) as the event system follows it.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position{};       // screen pixels, origin bottom-left
  Vector2 delta{};          // since the last event of this pointer
  Vector2 pressPosition{};  // where it went down
  Vector2 scrollDelta{};    // wheel steps (scroll events only)
  GameObject* pointerPress = nullptr;  // the object whose press handler took the press
  GameObject* pointerDrag = nullptr;   // the object whose drag handler follows this pointer
  GameObject* hit = nullptr;           // the top-most raycast target under the pointer, at the press
  bool dragging = false;
  bool eligibleForClick = false;
};

// Implemented by components that take pointer events; the event system finds the handler on the
// hit object or the nearest object above it that handles that kind of event.
class PointerHandler {
 public:
  enum Kind : uint32_t { Down = 1, Up = 2, Click = 4, Drag = 8, Scroll = 16 };
  virtual ~PointerHandler() = default;
  virtual uint32_t pointerEvents() const = 0;  // the Kinds it takes
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
  virtual void OnScroll(PointerEventData&) {}
};

// The focused element and the routing of input to the user interface: arrow keys, the d-pad and the
// left stick move the focus along the selectables' navigation; Return and the controller's A button
// submit it; pointer press, release, click, drag and wheel go to the top-most raycast target under
// the pointer. A press on nothing (or on something that cannot be focused) clears the focus.
// Input is read once per frame, at the first Update of an event system or the first question about
// it (PressTakenByUi), so every reader of the frame sees the same answer.
class EventSystem : public Component {
 public:
  ~EventSystem() override;

  bool sendNavigationEvents = true;
  float dragThreshold = 10.0f;  // pixels a pointer moves before a drag begins
  float stickThreshold = 0.5f;  // the stick counts as pushed past this
  // A direction held down moves again after the delay, then this many times a second.
  float repeatDelay = 0.5f;
  float repeatsPerSecond = 10.0f;

  static EventSystem* current();  // the first enabled event system

  GameObject* currentSelectedGameObject() const { return selected_; }
  // The selectable the mouse pointer rests on (desktop), for its highlighted look; null for none.
  GameObject* hoveredGameObject() const { return hovered_; }
  void SetSelectedGameObject(GameObject* go);
  void ClearSelection() { SetSelectedGameObject(nullptr); }

  // True when the press of this finger (the mouse is finger 0) went to a user-interface element this
  // frame or, for a finger still down, when it went down: such a press is not also a tap on the
  // playfield. False without an enabled event system.
  static bool PressTakenByUi(int fingerId);
  // The top-most raycast target under a screen point, across every drawn canvas; null for none.
  static GameObject* RaycastTop(Vector2 screen);

  // Reads this frame's input once (Update calls it; so does PressTakenByUi).
  void ProcessFrame();
  // Moves the focus as a key press would.
  void Navigate(MoveDirection direction);
  void Submit();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // A destroyed object must not stay selected or pressed.
  static void ForgetObject(GameObject* go);

 private:
  struct Pointer {
    bool down = false;
    bool taken = false;
    PointerEventData data;
  };
  void ProcessPointer(int fingerId, Vector2 position, int phase);
  void ProcessNavigation();
  void ProcessScroll();
  void Forget(GameObject* go);

  GameObject* selected_ = nullptr;
  GameObject* hovered_ = nullptr;
  Vector2 lastMouse_{-1e9f, -1e9f};
  long processedFrame_ = -1;
  std::array<Pointer, 10> pointers_{};
  int heldDirection_ = -1;  // MoveDirection held since the last move, -1 for none
  bool wasHeld_[4] = {false, false, false, false};
  double nextRepeat_ = 0.0;
};

// Finds the handler of a kind on the object or the nearest object above it (active, enabled).
GameObject* FindHandlerObject(GameObject* from, uint32_t kind, PointerHandler** handler = nullptr);

}  // namespace tt::ui
