#pragma once
#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::game {

// Which of the two target platforms the game behaves as, decided once when the component is created.
class PlatformSettings : public Component {
 public:
  // Written by the app from `--platform` before the scene is built. A host that really runs on the
  // console reports it through Application::platform, which counts as well.
  static inline EnumPlatform requestedPlatform = EnumPlatform::Mobile;

  // The platform the game runs as right now: Switch when asked for or when running on the console,
  // Mobile for everything else (phones and the desktop alike).
  static EnumPlatform DetectPlatform();

  EnumPlatform Platform() const { return platform; }

  void Awake() override;

 private:
  EnumPlatform platform = EnumPlatform::Mobile;
};

}  // namespace tt::game
