#pragma once
#include <string>

#include "game/input/KeyBindings.h"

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

  // The file's values; defaults when there is none or it does not hold these members. A value that
  // is wrong (an offset out of range or not a whole number, an unknown key, a key that no action may
  // have, a second action on one key) keeps its default alone, with a warning naming it; every good
  // value stands. A file that is not a JSON object is set aside (ExtraSettings::ReadFileObject).
  static InputSettings Load();
  // Writes these values into the file as it is on disk now, under its lock, atomically (creating the
  // folder). A file there that does not read as JSON is moved aside first. Throws std::system_error
  // when it cannot.
  void Save() const;

  // The same rules on text, strictly (a replay's recorded values): false with the first bad value in
  // *_problem.
  static bool Parse(const std::string& _text, InputSettings& _out, std::string* _problem);
  // These values alone as a JSON object, in the file's members (a replay carries them).
  std::string ToJson() const;
};

}  // namespace tt::game
