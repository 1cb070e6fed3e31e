#include "game/persistence/SaveData.h"

#include <memory>

namespace tt::game {
namespace {
std::unique_ptr<SaveData>& CurrentSlot() {
  static std::unique_ptr<SaveData> slot;
  return slot;
}
}  // namespace

SaveData& SaveData::current() {
  auto& slot = CurrentSlot();
  if (!slot) slot = std::make_unique<SaveData>();
  return *slot;
}

void SaveData::current(const SaveData* value) {
  if (!value) return;
  auto& slot = CurrentSlot();
  if (!slot)
    slot = std::make_unique<SaveData>(*value);
  else if (slot.get() != value)
    *slot = *value;
}

void SaveData::ResetSaveWOSaving() {
  stage = 1;
  openedStages = 1;
  tutorialPassed = 0;
  background = 0;
  backgroundX = 0.0f;
  backgroundY = 0.0f;
  language = 0;
  languageWasChanged = -1;
  orientation = 0;
  vibration = 0.2f;
  vibrationOn = 1;
  cameraMovement = 0.8f;
  cameraZoom = 0.8f;
  musicVolume = 0.8f;
  sfxVolume = 0.8f;
  voiceVolume = 0.0f;
  girlAlpha = 1;
  interpolateBall = 1;
}

const std::array<SaveData::Member, SaveData::kMemberCount>& SaveData::Members() {
  using T = MemberType;
  static const std::array<Member, kMemberCount> members{{
      {"stage", T::Int32, &SaveData::stage, nullptr},
      {"openedStages", T::Int32, &SaveData::openedStages, nullptr},
      {"tutorialPassed", T::Int32, &SaveData::tutorialPassed, nullptr},
      {"background", T::Int32, &SaveData::background, nullptr},
      {"backgroundX", T::Single, nullptr, &SaveData::backgroundX},
      {"backgroundY", T::Single, nullptr, &SaveData::backgroundY},
      {"language", T::Int32, &SaveData::language, nullptr},
      {"languageWasChanged", T::Int32, &SaveData::languageWasChanged, nullptr},
      {"orientation", T::Int32, &SaveData::orientation, nullptr},
      {"vibration", T::Single, nullptr, &SaveData::vibration},
      {"vibrationOn", T::Int32, &SaveData::vibrationOn, nullptr},
      {"cameraMovement", T::Single, nullptr, &SaveData::cameraMovement},
      {"cameraZoom", T::Single, nullptr, &SaveData::cameraZoom},
      {"musicVolume", T::Single, nullptr, &SaveData::musicVolume},
      {"sfxVolume", T::Single, nullptr, &SaveData::sfxVolume},
      {"voiceVolume", T::Single, nullptr, &SaveData::voiceVolume},
      {"girlAlpha", T::Int32, &SaveData::girlAlpha, nullptr},
      {"interpolateBall", T::Int32, &SaveData::interpolateBall, nullptr},
  }};
  return members;
}

}  // namespace tt::game
