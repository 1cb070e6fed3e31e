#pragma once
#include "engine/core/Component.h"

namespace tt::game {

class AudioSettings;
class CameraSettings;
class ColorFilterSettings;
class FontSettings;
class HitErrorBarSettings;
class InterpolateBallSettings;
class LanguageSettings;
class OrientationSettings;
class SaveLoadManager;
class ShowGirlSettings;
class VibrationSettings;

// The settings' save action: every panel's value into the record at once, then the file; the font
// choice and the colour filter into the extra settings file.
class SaveSettings : public Component {
 public:
  LanguageSettings* languageSettings = nullptr;
  OrientationSettings* orientationSettings = nullptr;
  VibrationSettings* vibrationSettings = nullptr;
  CameraSettings* cameraSettings = nullptr;
  AudioSettings* audioSettings = nullptr;
  ShowGirlSettings* showGirlSettings = nullptr;
  InterpolateBallSettings* interpolateBallSettings = nullptr;
  SaveLoadManager* saveLoadManager = nullptr;
  // What the save record has no member for goes to the extra settings file beside it.
  FontSettings* fontSettings = nullptr;
  ColorFilterSettings* colorFilterSettings = nullptr;
  HitErrorBarSettings* hitErrorBarSettings = nullptr;

  void SaveAllSettings();
};

}  // namespace tt::game
