#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// The playfield's particles; the hit effects hold a reference but call nothing on it.
class ParticleController : public Component {};

}  // namespace tt::game
