#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// Kept for the console's own save storage. The console saves through the persistent data path like
// every other platform for now, so this carries nothing and nothing uses it.
class NintendoSerialization : public tt::Component {};

}  // namespace tt::game
