#include "game/settings/SaveSettings.h"

#include <system_error>

#include "engine/core/Log.h"
#include "game/persistence/ExtraSettings.h"
#include "game/settings/HitErrorBarSettings.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/persistence/WriteFailures.h"
#include "game/settings/AudioSettings.h"
#include "game/settings/CameraSettings.h"
#include "game/settings/ColorFilterSettings.h"
#include "game/settings/FontSettings.h"
#include "game/settings/InterpolateBallSettings.h"
#include "game/settings/LanguageSettings.h"
#include "game/settings/OrientationSettings.h"
#include "game/settings/ShowGirlSettings.h"
#include "game/settings/VibrationSettings.h"

namespace tt::game {

void SaveSettings::SaveAllSettings() {
  SaveData& record = SaveData::current();
  // A panel the scene does not have leaves its part of the record as it was.
  if (languageSettings) record.language = static_cast<int32_t>(languageSettings->language);
  if (orientationSettings) record.orientation = static_cast<int32_t>(orientationSettings->orientation);
  if (vibrationSettings) {
    record.vibration = vibrationSettings->vibration;
    record.VibrationOn(vibrationSettings->vibrationOn);
  }
  if (cameraSettings) {
    record.cameraMovement = cameraSettings->cameraMovement;
    record.cameraZoom = cameraSettings->cameraZoom;
  }
  if (audioSettings) {
    record.musicVolume = audioSettings->musicVolume;
    record.sfxVolume = audioSettings->sfxVolume;
    record.voiceVolume = audioSettings->voiceVolume;
  }
  if (showGirlSettings) record.ShowGirl(showGirlSettings->showGirl);
  if (interpolateBallSettings) record.InterpolateBall(interpolateBallSettings->interpolateBall);
  if (saveLoadManager) saveLoadManager->SaveGame();
  if (!fontSettings && !colorFilterSettings && !hitErrorBarSettings) return;
  // Read again first: the file's other members (and ones this build does not know) stay as they are.
  ExtraSettings extra = ExtraSettings::Load();
  // The CJK font belongs to the language; what stays is whether the player wants the dyslexia font.
  if (fontSettings)
    extra.font = fontSettings->chosen == EnumFonts::Dyslexic ? EnumFonts::Dyslexic : EnumFonts::Pixel;
  if (colorFilterSettings && colorFilterSettings->ChosenByPlayer())
    extra.colorFilter = colorFilterSettings->colorFilter;
  if (hitErrorBarSettings) extra.hitErrorBar = hitErrorBarSettings->shown;
  try {
    extra.Save();
  } catch (const std::exception& e) {
    // Like the save file: a full disk must not end the game, and the choice stays for this launch.
    WriteFailures::Report("the settings file " + ExtraSettings::FilePath(), e);
  }
}

}  // namespace tt::game
