#pragma once
#include <string>

#include "game/settings/KeyBindings.h"

namespace tt::game {

// The latency calibration and the key bindings, kept in the settings file beside the save
// (ExtraSettings::FilePath()), never in the save record:
//   "audioOffsetMs", "visualOffsetMs": whole milliseconds, -250..250;
//   "keys": {"hitLeft": "left", ...}: an action's stable name and its key's (KeyId).
// Members of the file that are not these are kept as they are when it is written again.
struct InputSettings {
  static constexpr int kMinOffsetMs = -250;
  static constexpr int kMaxOffsetMs = 250;

  int audioOffsetMs = 0;
  int visualOffsetMs = 0;
  KeyBindings keys = KeyBindings::Defaults();

  static int ClampOffset(int _ms);

  // The file's values; defaults when there is none or it does not hold these members. A file whose
  // values are wrong (an offset out of range or not a whole number, an unknown key, a key that no
  // action may have, two actions on one key) is moved aside to FilePath() + ".unreadable" with a
  // warning, never overwritten in place, and the defaults are used.
  static InputSettings Load();
  // Writes these values into the file as it is on disk now, atomically (creating the folder). A file
  // there that does not read as JSON is moved aside first. Throws std::system_error when it cannot.
  void Save() const;

  // The same rules on text, for the loader and its tests: false with a reason in *_problem.
  static bool Parse(const std::string& _text, InputSettings& _out, std::string* _problem);
  // These values alone as a JSON object, in the file's members (a replay carries them).
  std::string ToJson() const;
};

}  // namespace tt::game
