#pragma once
#include "engine/core/Component.h"

namespace tt {
class GameObject;
}

namespace tt::game {

class PlatformSettings;
class MarkImage;

// Shows the controls that exist on the running platform only and hides the others, once before the
// first frame; what happens to them later is their owners' business.
//
// The elements are the scene objects that carry them: showing and hiding one is switching its object.
class DisableStuffOnPlatform : public Component {
 public:
  PlatformSettings* platformSettings = nullptr;
  // The selection mark: animated on the console only, transparent on phones.
  MarkImage* imageMark = nullptr;
  GameObject* orientationLabel = nullptr;
  GameObject* orientationButton = nullptr;
  GameObject* panelMusicPlayerButton = nullptr;
  GameObject* panelMusicPlayerLogo = nullptr;
  GameObject* vibrationSlider = nullptr;
  GameObject* vibrationToggle = nullptr;
  GameObject* interpolationLabel = nullptr;
  GameObject* interpolationToggle = nullptr;
  GameObject* versionNumber = nullptr;

  void Start() override;
};

}  // namespace tt::game
