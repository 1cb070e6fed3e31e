#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input/Input.h"

namespace tt::game {

// The keyboard actions a player can move to other keys. The centre zone has two keys, as it has
// always had (up and down).
enum class KeyAction : uint8_t { HitLeft, HitCenter, HitCenterSecond, HitRight, Pause, Restart, Count };

inline constexpr std::size_t kKeyActionCount = static_cast<std::size_t>(KeyAction::Count);

// One key per action, never the same key for two actions. What the game reads when it asks whether
// an action's key went down.
class KeyBindings {
 public:
  static KeyBindings Defaults();

  KeyCode KeyFor(KeyAction _action) const { return keys_[Index(_action)]; }
  // The action a key is bound to; false when it is bound to none.
  bool ActionOf(KeyCode _key, KeyAction& _out) const;

  // Binds `_key` to `_action`. A key already bound to another action swaps: that action takes the
  // key `_action` had. False (and nothing changed) for a key no action may have (see Bindable).
  bool Bind(KeyAction _action, KeyCode _key);
  // Keys that keep their own meaning everywhere: Escape (the phone's back key and the way out of
  // the controls screen), Return (presses the focused button), the fullscreen and debug keys.
  static bool Bindable(KeyCode _key);
  // What a file may hold for an action: a bindable key, or a default key (Escape) that swaps can
  // move from one action to another. Binds like Bind otherwise.
  static bool Storable(KeyCode _key);
  bool BindStored(KeyAction _action, KeyCode _key);

  bool operator==(const KeyBindings&) const = default;

  // Stable names for files: "hitLeft", "hitCenter", "hitCenterSecond", "hitRight", "pause", "restart".
  static const char* ActionId(KeyAction _action);
  static bool ActionFromId(const std::string& _id, KeyAction& _out);

  // The bindings in force: what the hit, pause and restart readers use. Defaults until the settings
  // file is read.
  static KeyBindings& Active();
  // True when the action's key went down this frame, unless a screen over the phone takes the keys
  // (the controls screen or the calibration is open, or one of them is waiting for keys or taps):
  // that press is theirs, not a hit, a pause or a restart.
  static bool ActionDown(KeyAction _action);
  // True when a debug shortcut's key went down this frame and may act: the debug tools are on, the
  // key is bound to no action (the player's keys are never a shortcut as well) and no screen over
  // the phone takes the keys.
  static bool DebugKeyDown(KeyCode _key);
  static inline bool keysTaken = false;

  // A screen over the phone (calibration, controls) is open, or closed in this frame: Escape is its
  // way out then, not the phone's back key.
  static bool OverlayHoldsBackKey();
  static void OverlayOpened();
  static void OverlayClosed();

 private:
  static std::size_t Index(KeyAction a) { return static_cast<std::size_t>(a); }
  void Swap(KeyAction _action, KeyCode _key);
  std::array<KeyCode, kKeyActionCount> keys_{};
  static inline int overlaysOpen_ = 0;
  static inline long overlayClosedFrame_ = -1;
};

}  // namespace tt::game
