#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace tt::game {

// Everything the game keeps between launches: story progress, the tutorial flag, the home-screen
// wallpaper and every user setting. One record is current at a time; the whole record is written on
// every save.
class SaveData {
 public:
  // The record every Part reads and writes. Made with the defaults on first use, so it is never absent.
  static SaveData& current();
  // Makes `value` the current record by taking its contents; null is ignored. The current record keeps
  // its address, so nobody is left holding a record that has been replaced.
  static void current(const SaveData* value);

  // Story stage the player is on, 1..15.
  int32_t stage = 1;
  // Stages opened so far; more than the story's last stage means the story is completed.
  int32_t openedStages = 1;
  // Home-screen wallpaper, an EnumMobileBG value (3 is Hill; a reset gives Field).
  int32_t background = 3;
  float backgroundX = 0.0f;
  float backgroundY = 0.0f;
  // An EnumLanguages value.
  int32_t language = 0;
  // An EnumOrientations value.
  int32_t orientation = 0;
  float vibration = 0.2f;
  float cameraMovement = 0.8f;
  float cameraZoom = 0.8f;
  float musicVolume = 0.8f;
  float sfxVolume = 0.8f;
  float voiceVolume = 0.0f;
  // Ball position smoothing: -1 off, anything else on. Some callers write 1 / -1 here directly.
  int32_t interpolateBall = 1;

  // The int-coded booleans. Two codings live side by side in the file, and a member missing from an
  // old file reads as 0, so each property keeps its own rule.
  bool TutorialPassed() const { return tutorialPassed != 0; }
  void TutorialPassed(bool value) { tutorialPassed = value ? 1 : 0; }
  bool ShowGirl() const { return girlAlpha != 0; }
  void ShowGirl(bool value) { girlAlpha = value ? 1 : 0; }
  bool LanguageWasChanged() const { return languageWasChanged == 1; }
  void LanguageWasChanged(bool value) { languageWasChanged = value ? 1 : -1; }
  bool VibrationOn() const { return vibrationOn != -1; }
  void VibrationOn(bool value) { vibrationOn = value ? 1 : -1; }
  bool InterpolateBall() const { return interpolateBall != -1; }
  void InterpolateBall(bool value) { interpolateBall = value ? 1 : -1; }

  // The reset values, in memory only; differs from a new record only in `background`.
  void ResetSaveWOSaving();

  // The stored members in file order. The file reader and writer and the save commands walk this
  // table, which is also the one door to the private int-coded fields.
  enum class MemberType : uint8_t { Int32, Single };
  struct Member {
    std::string_view name;
    MemberType type;
    int32_t SaveData::*intField;  // set when type is Int32
    float SaveData::*floatField;  // set when type is Single
  };
  static constexpr size_t kMemberCount = 18;
  static const std::array<Member, kMemberCount>& Members();

 private:
  int32_t tutorialPassed = 0;       // 0 no, anything else yes
  int32_t languageWasChanged = -1;  // 1 yes, anything else no
  int32_t vibrationOn = 1;          // -1 no, anything else yes
  int32_t girlAlpha = 1;            // 0 hidden, anything else shown
};

}  // namespace tt::game
