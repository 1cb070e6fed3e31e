#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace tt {

// The keys the game knows. The first ones are in their historical order (replay files name keys by
// KeyId, so the order is free to grow); the rest are what a player may bind to an action.
enum class KeyCode : uint8_t {
  None,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  Escape,
  Return,
  Space,
  R,
  C,
  Z,
  F11,
  F3,
  A,
  B,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadPlus,
  KeypadMinus,
  KeypadMultiply,
  KeypadDivide,
  KeypadPeriod,
  Tab,
  Backspace,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Comma,
  Period,
  Slash,
  Semicolon,
  Quote,
  Minus,
  Equals,
  LeftBracket,
  RightBracket,
  Backslash,
  BackQuote,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  F1,
  F2,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F12,
  Count
};

// Controller buttons named by their position on the pad, so layouts that label them differently
// map onto the same places.
enum class GamepadButton : uint8_t {
  DpadLeft,
  DpadRight,
  DpadUp,
  DpadDown,
  FaceRight,
  FaceBottom,
  FaceTop,
  FaceLeft,
  Start,
  Back,
  Count
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  Vector2 position;  // screen pixels, origin bottom-left
  TouchPhase phase = TouchPhase::Began;
};

// Input as sampled once at the start of a frame. Hosts write it through the Feed* calls; the game only
// reads it. Screen positions use a bottom-left origin with y up, as the game's layout expects.
class Input {
 public:
  static constexpr int kMaxTouches = 10;

  static bool GetKeyDown(KeyCode key);  // went down this frame
  static bool GetKey(KeyCode key);      // held
  static bool GetKeyUp(KeyCode key);    // released this frame
  static int touchCount();
  static const Touch& GetTouch(int index);
  static Vector2 mousePosition();
  static bool GetMouseButtonDown(int button);  // 0 left
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mouseScrollDelta();  // wheel steps this frame, y up (away from the user)

  static bool GetButtonDown(GamepadButton button);
  static bool GetButton(GamepadButton button);
  static Vector2 leftStick();  // each axis -1..1, y up
  static bool gamepadConnected();
  // Seconds from the earliest press of this frame (a key, a mouse button, a touch or a pad button
  // going down) to the moment the frame's input was read; 0 when nothing was pressed or the host
  // cannot tell. Input is read once per frame, so a press's own moment is that much earlier.
  static float pressAge();

  // --- host side ---
  static void BeginFrame();  // clears the per-frame edges; held state carries over
  static void FeedKey(KeyCode key, bool down);
  static void FeedMouseButton(int button, bool down);
  static void FeedPointer(Vector2 screenPosition);
  static void FeedScroll(Vector2 steps);  // adds to this frame's wheel steps
  // A held mouse button counts as touch 0; hosts call this after feeding the frame's pointer events.
  static void FeedTouch(const Touch& touch);
  static void FeedButton(GamepadButton button, bool down);
  static void FeedLeftStick(Vector2 value);
  static void SetGamepadConnected(bool connected);
  // A press of this frame happened `seconds` before its input was read (from the event's timestamp).
  static void FeedPressAge(float seconds);
  static void Reset();  // everything released

  // Files dropped on the window (paths as the desktop gave them), kept until taken: whoever handles
  // them takes them all at once, so none is handled twice or lost between frames.
  static void FeedDroppedFile(std::string path);
  static std::vector<std::string> TakeDroppedFiles();
};

// The drawable area in pixels.
struct Screen {
  static inline int width = 540;
  static inline int height = 960;
};

}  // namespace tt
