/*
 * Holds one process-wide snapshot of keyboard, mouse, touch and gamepad input. Each frame
 * BeginFrame first drops the old edges, then the Feed calls compare every new key or button level
 * with the held one and raise down and up edges, and after that the getters read the result.
 * Feeding before BeginFrame would lose those edges. Dropped files sit in a separate list that
 * outlives frames until TakeDroppedFiles or Reset empties it.
 */
#include "engine/input/Input.h"

namespace tt {
namespace {
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
constexpr size_t kButtons = static_cast<size_t>(GamepadButton::Count);

// Every member's default means released, centred or absent, so assigning a fresh State is a
// complete reset.
struct State {
  std::array<bool, kKeys> held{}, down{}, up{};
  std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
  std::array<bool, kButtons> buttonHeld{}, buttonDown{};
  std::array<Touch, Input::kMaxTouches> touches{};
  int touchCount = 0;
  Vector2 pointer{};
  Vector2 stick{};
  Vector2 scroll{};
  bool gamepad = false;
  float pressAge = 0.0f;
};
// Built on the first call, so it exists even for a caller that runs during static initialisation.
State& S() {
  static State s;
  return s;
}
size_t K(KeyCode k) { return static_cast<size_t>(k); }
size_t B(GamepadButton b) { return static_cast<size_t>(b); }
bool ValidMouse(int b) { return b >= 0 && b < 3; }
}  // namespace

// The range check must come first, because Count or above would index past the array.
bool Input::GetKeyDown(KeyCode key) { return key < KeyCode::Count && S().down[K(key)]; }
bool Input::GetKey(KeyCode key) { return key < KeyCode::Count && S().held[K(key)]; }
bool Input::GetKeyUp(KeyCode key) { return key < KeyCode::Count && S().up[K(key)]; }
int Input::touchCount() { return S().touchCount; }
const Touch& Input::GetTouch(int index) {
  // Static so that the returned reference stays valid. This default reads as finger 0 in phase
  // Began, so callers should stay below touchCount().
  static const Touch none{};
  return (index >= 0 && index < S().touchCount) ? S().touches[static_cast<size_t>(index)] : none;
}
Vector2 Input::mousePosition() { return S().pointer; }
bool Input::GetMouseButtonDown(int b) { return ValidMouse(b) && S().mouseDown[static_cast<size_t>(b)]; }
bool Input::GetMouseButton(int b) { return ValidMouse(b) && S().mouseHeld[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return ValidMouse(b) && S().mouseUp[static_cast<size_t>(b)]; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::GetButtonDown(GamepadButton b) { return b < GamepadButton::Count && S().buttonDown[B(b)]; }
bool Input::GetButton(GamepadButton b) { return b < GamepadButton::Count && S().buttonHeld[B(b)]; }
Vector2 Input::leftStick() { return S().stick; }
bool Input::gamepadConnected() { return S().gamepad; }
float Input::pressAge() { return S().pressAge; }

void Input::FeedPressAge(float seconds) {
  // Keeps the largest age, which is the earliest press: 0.004, 0.012 and 0.009 leave 0.012. Ages
  // of a second or more are ignored.
  if (seconds > S().pressAge && seconds < 1.0f) S().pressAge = seconds;
}

void Input::BeginFrame() {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.mouseDown.fill(false);
  s.mouseUp.fill(false);
  s.buttonDown.fill(false);
  s.scroll = {};
  s.pressAge = 0.0f;
  // Touches that ended last frame are gone; the rest are stationary until the host says otherwise.
  int kept = 0;
  // Compacts in place, so a finger's index may drop between frames; follow a finger by fingerId.
  for (int i = 0; i < s.touchCount; ++i) {
    Touch t = s.touches[static_cast<size_t>(i)];
    if (t.phase == TouchPhase::Ended) continue;
    t.phase = TouchPhase::Stationary;
    s.touches[static_cast<size_t>(kept++)] = t;
  }
  s.touchCount = kept;
}

void Input::FeedKey(KeyCode key, bool isDown) {
  if (key >= KeyCode::Count || key == KeyCode::None) return;
  State& s = S();
  // Comparing with the held level keeps key repeat from raising a second edge. A press and release
  // within one frame leaves both edges set and held false.
  if (isDown && !s.held[K(key)]) s.down[K(key)] = true;
  if (!isDown && s.held[K(key)]) s.up[K(key)] = true;
  s.held[K(key)] = isDown;
}

void Input::FeedMouseButton(int b, bool isDown) {
  if (!ValidMouse(b)) return;
  State& s = S();
  const auto i = static_cast<size_t>(b);
  if (isDown && !s.mouseHeld[i]) s.mouseDown[i] = true;
  if (!isDown && s.mouseHeld[i]) s.mouseUp[i] = true;
  s.mouseHeld[i] = isDown;
}

void Input::FeedPointer(Vector2 p) { S().pointer = p; }
void Input::FeedScroll(Vector2 steps) { S().scroll = S().scroll + steps; }

void Input::FeedTouch(const Touch& touch) {
  State& s = S();
  for (int i = 0; i < s.touchCount; ++i) {
    Touch& t = s.touches[static_cast<size_t>(i)];
    if (t.fingerId == touch.fingerId) {
      // A touch that began this frame stays Began even if it also moved.
      const bool began = t.phase == TouchPhase::Began && touch.phase != TouchPhase::Ended;
      t = touch;
      if (began) t.phase = TouchPhase::Began;
      return;
    }
  }
  // A finger not yet listed is appended with the phase it came with; once ten are listed, further
  // ones are dropped.
  if (s.touchCount < kMaxTouches) s.touches[static_cast<size_t>(s.touchCount++)] = touch;
}

void Input::FeedButton(GamepadButton b, bool isDown) {
  if (b >= GamepadButton::Count) return;
  State& s = S();
  if (isDown && !s.buttonHeld[B(b)]) s.buttonDown[B(b)] = true;
  s.buttonHeld[B(b)] = isDown;
}

void Input::FeedLeftStick(Vector2 v) { S().stick = v; }
void Input::SetGamepadConnected(bool c) { S().gamepad = c; }
namespace {
std::vector<std::string>& Dropped() {
  static std::vector<std::string> files;
  return files;
}
}  // namespace

void Input::Reset() {
  // This clears the pointer, stick and gamepad-connected flag too, so the host has to feed them
  // again.
  S() = State{};
  Dropped().clear();
}

void Input::FeedDroppedFile(std::string path) { Dropped().push_back(std::move(path)); }

std::vector<std::string> Input::TakeDroppedFiles() {
  std::vector<std::string> out;
  out.swap(Dropped());
  return out;
}

}  // namespace tt
