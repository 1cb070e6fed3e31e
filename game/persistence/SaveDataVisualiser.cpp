/*
 * Copies the current record into its own fields on each Update, reading the int-coded booleans
 * through their properties. Values flow one way: a change made here never reaches the record and
 * the next Update overwrites it.
 */
#include "game/persistence/SaveDataVisualiser.h"

#include "game/persistence/SaveData.h"

namespace tt::game {

void SaveDataVisualiser::Update() {
  const SaveData& data = SaveData::current();
  currentStage = data.stage;
  openedStages = data.openedStages;
  tutorialPassed = data.TutorialPassed();
  background = data.background;
  backgroundX = data.backgroundX;
  backgroundY = data.backgroundY;
  // The cast does no range check on the stored number.
  language = static_cast<EnumLanguages>(data.language);
  languageWasChanged = data.LanguageWasChanged();
  orientation = static_cast<EnumOrientations>(data.orientation);
  vibration = data.vibration;
  vibrationOn = data.VibrationOn();
  cameraMovement = data.cameraMovement;
  cameraZoom = data.cameraZoom;
  musicVolume = data.musicVolume;
  sfxVolume = data.sfxVolume;
  voiceVolume = data.voiceVolume;
  showGirl = data.ShowGirl();
  interpolateBall = data.InterpolateBall();
}

}  // namespace tt::game
