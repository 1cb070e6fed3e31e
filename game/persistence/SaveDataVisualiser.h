#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::game {

// Designer aid: the current record, refreshed every frame, with the int-coded booleans and
// enumerations shown as what they mean.
class SaveDataVisualiser : public tt::Component {
 public:
  int32_t currentStage = 0;
  int32_t openedStages = 0;
  bool tutorialPassed = false;
  int32_t background = 0;
  float backgroundX = 0.0f;
  float backgroundY = 0.0f;
  EnumLanguages language = EnumLanguages::English;
  bool languageWasChanged = false;
  EnumOrientations orientation = EnumOrientations::Auto;
  float vibration = 0.0f;
  bool vibrationOn = false;
  float cameraMovement = 0.0f;
  float cameraZoom = 0.0f;
  float musicVolume = 0.0f;
  float sfxVolume = 0.0f;
  float voiceVolume = 0.0f;
  bool showGirl = false;
  bool interpolateBall = false;

  void Update() override;
};

}  // namespace tt::game
