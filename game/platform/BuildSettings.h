#pragma once
#include "engine/core/Component.h"

namespace tt::game {

// Build flags that open content regardless of progress, and the switch that silences the log.
class BuildSettings : public Component {
 public:
  // Written by the app from `--log` before the scene is built: keep the log on after creation.
  static inline bool keepLogging = false;

  // All story tracks are in the free-play list from the start.
  bool enableAllTracks = false;
  // All mode buttons, and all level buttons, are open regardless of story progress.
  bool enableAllModes = false;
  bool enableAllLevels = false;

  void Awake() override;
};

}  // namespace tt::game
