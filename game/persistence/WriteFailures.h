#pragma once
#include <exception>
#include <string>

#include <optional>

namespace tt::game {

// Where a file the game writes (the save, the settings, the scores, a recording) could not be
// written, it is said: on stderr and in the log every time, and once per launch to the player, whose
// window shows the notice TakeNotice hands over. A headless run that could not keep its progress
// ends with exit status 1 (Any()).
class WriteFailures {
 public:
  // `_what` names the file for the player and the log ("the save file", "the settings file").
  static void Report(const std::string& _what, const std::exception& _error);
  static bool Any();
  // What the player reads, e.g. "Progress could not be saved: no space left on the disk".
  static std::string NoticeText(const std::exception& _error);
  // The reason in plain words, from the error's code where it has one.
  static std::string Reason(const std::exception& _error);

  // The notice of the launch's first failure, once: empty before any failure and after it was
  // taken. Allocates nothing when there is none (it is asked every frame).
  static std::optional<std::string> TakeNotice();

  // Tests only: as at launch.
  static void Reset();
};

}  // namespace tt::game
