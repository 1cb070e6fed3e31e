/*
 * Keeps the single current record in a slot filled on first use, and provides the table that
 * reaches stored fields by name and type. Replacing or resetting the record assigns into the same
 * object, so references obtained from current() go on seeing the live values.
 */
#include "game/persistence/SaveData.h"

#include <memory>

namespace tt::game {
namespace {
// A static inside the function is built at the first call, so even code running during static
// initialisation finds the slot ready.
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

// An empty slot gets a copy of the value; a filled one is assigned in place, and passing the
// current record itself changes nothing.
void SaveData::current(const SaveData* value) {
  if (!value) return;
  auto& slot = CurrentSlot();
  if (!slot)
    slot = std::make_unique<SaveData>(*value);
  else if (slot.get() != value)
    *slot = *value;
}

void SaveData::ResetSaveWOSaving() {
  // The reset values are a new record's, except that the wallpaper goes back to the first one.
  *this = SaveData{};
  background = 0;
}

const std::array<SaveData::Member, SaveData::kMemberCount>& SaveData::Members() {
  using T = MemberType;
  // Row order is the order in the file. A row left out would leave a last entry with null member
  // pointers, so kMemberCount must match.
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
