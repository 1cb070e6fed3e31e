#pragma once
#include <string_view>

#include "engine/input/Input.h"

namespace tt {

// A key's stable name, as files store it ("left", "a", "keypad-1"); "none" for KeyCode::None.
const char* KeyId(KeyCode key);
// The key a stable name stands for; KeyCode::None for a name no key has.
KeyCode KeyFromId(std::string_view id);
// How the key is shown to the player ("←", "A", "Space"); empty for KeyCode::None.
const char* KeyLabel(KeyCode key);

}  // namespace tt
