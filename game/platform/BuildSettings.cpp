#include "game/platform/BuildSettings.h"

#include "engine/core/Log.h"

namespace tt::game {

void BuildSettings::Awake() {
  // Shipped games write no log; whoever asked for it on the command line still gets it.
  if (!keepLogging) Log::SetEnabled(false);
}

}  // namespace tt::game
