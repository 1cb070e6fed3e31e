#pragma once
#include <exception>
#include <optional>
#include <string>

namespace tt::game {

// Why a file could not be written, as the player is told it: each has its text in every language
// (ReasonTextId); the exact error goes to stderr and the log.
enum class WriteFailureReason { NoSpace, ReadOnly, NotAllowed, DiskError, Other };

// Where a file the game writes (the save, the settings, the scores, a recording) could not be
// written, it is said: on stderr and in the log every time, and once per launch to the player, whose
// window shows the notice TakeNotice hands over. A headless run that could not keep its progress
// ends with exit status 1 (Any()).
class WriteFailures {
 public:
  // `_what` names the file for the player and the log ("the save file", "the settings file").
  static void Report(const std::string& _what, const std::exception& _error);
  static bool Any();
  // The reason the player reads, from the error's code where it has one.
  static WriteFailureReason ReasonOf(const std::exception& _error);
  // The id of the localized text of a reason, e.g. "notice.reason.noSpace" ("no space left on the
  // disk"), which fills the notice's text (text_ids::kNoticeNotSaved, "Progress could not be saved:
  // {0}").
  static const char* ReasonTextId(WriteFailureReason _reason);

  // The reason of the launch's first failure, once: nothing before any failure and after it was
  // taken. Allocates nothing (it is asked every frame).
  static std::optional<WriteFailureReason> TakeNotice();

  // Tests only: as at launch.
  static void Reset();
};

}  // namespace tt::game
