/*
 * Maps each action to one key through an array indexed by the action's enum value, and answers
 * input queries from the one shared set that Active() returns. Bind and BindStored differ only in
 * which keys they let through; both end in Swap, which keeps the keys distinct. ActionDown and
 * DebugKeyDown read the keyboard only while keysTaken is false and no overlay is counted as open,
 * so OverlayOpened and OverlayClosed must be called in pairs.
 */
#include "game/input/KeyBindings.h"

#include "engine/core/Time.h"
#include "game/debug/DebugOverlay.h"

namespace tt::game {

namespace {
constexpr const char* kActionIds[] = {"hitLeft", "hitCenter", "hitCenterSecond", "hitRight", "pause", "restart"};
// Checks the number of names only; their order must follow KeyAction, because the index is the
// action.
static_assert(std::size(kActionIds) == kKeyActionCount);
}  // namespace

KeyBindings KeyBindings::Defaults() {
  KeyBindings b;
  b.keys_ = {KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::RightArrow, KeyCode::Escape, KeyCode::R};
  return b;
}

bool KeyBindings::ActionOf(KeyCode _key, KeyAction& _out) const {
  for (std::size_t i = 0; i < kKeyActionCount; ++i)
    if (keys_[i] == _key) {
      _out = static_cast<KeyAction>(i);
      return true;
    }
  return false;
}

bool KeyBindings::Bindable(KeyCode _key) {
  switch (_key) {
    case KeyCode::None:
    case KeyCode::Count:
    case KeyCode::Escape:
    case KeyCode::Return:
    case KeyCode::F11:
    case KeyCode::F3:
      return false;
    default:
      return _key < KeyCode::Count;
  }
}

bool KeyBindings::Storable(KeyCode _key) {
  KeyAction unused;
  return Bindable(_key) || (_key != KeyCode::None && Defaults().ActionOf(_key, unused));
}

void KeyBindings::Swap(KeyAction _action, KeyCode _key) {
  KeyAction holder;
  // Must run before the next line overwrites the action's old key, which the holder takes over.
  // From the defaults, giving R to HitLeft leaves Restart with LeftArrow. If the action already
  // holds the key, nothing changes.
  if (ActionOf(_key, holder)) keys_[Index(holder)] = keys_[Index(_action)];
  keys_[Index(_action)] = _key;
}

bool KeyBindings::Bind(KeyAction _action, KeyCode _key) {
  if (_action >= KeyAction::Count || !Bindable(_key)) return false;
  Swap(_action, _key);
  return true;
}

bool KeyBindings::BindStored(KeyAction _action, KeyCode _key) {
  if (_action >= KeyAction::Count || !Storable(_key)) return false;
  Swap(_action, _key);
  return true;
}

const char* KeyBindings::ActionId(KeyAction _action) {
  return _action < KeyAction::Count ? kActionIds[Index(_action)] : "";
}

bool KeyBindings::ActionFromId(const std::string& _id, KeyAction& _out) {
  for (std::size_t i = 0; i < kKeyActionCount; ++i)
    if (_id == kActionIds[i]) {
      _out = static_cast<KeyAction>(i);
      return true;
    }
  return false;
}

KeyBindings& KeyBindings::Active() {
  static KeyBindings active = Defaults();
  return active;
}

bool KeyBindings::ActionDown(KeyAction _action) {
  // While a screen is open over the settings, its keys are its own: R there restarts no run.
  return !keysTaken && overlaysOpen_ == 0 && Input::GetKeyDown(Active().KeyFor(_action));
}

bool KeyBindings::DebugKeyDown(KeyCode _key) {
  KeyAction bound;
  return DebugOverlay::ToolsOn() && !Active().ActionOf(_key, bound) && Bindable(_key) && !keysTaken &&
         overlaysOpen_ == 0 && Input::GetKeyDown(_key);
}

bool KeyBindings::OverlayHoldsBackKey() { return overlaysOpen_ > 0 || overlayClosedFrame_ == Time::frameCount; }

void KeyBindings::OverlayOpened() { ++overlaysOpen_; }

void KeyBindings::OverlayClosed() {
  // An unmatched close must not push the count below zero, or ActionDown's test for exactly zero
  // would fail.
  if (overlaysOpen_ > 0) --overlaysOpen_;
  overlayClosedFrame_ = Time::frameCount;
}

}  // namespace tt::game
