#include "game/persistence/WriteFailures.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "engine/core/Log.h"
#include "game/content/TextIds.h"

namespace tt::game {
namespace {
int failures = 0;
std::optional<WriteFailureReason> notice;
}  // namespace

WriteFailureReason WriteFailures::ReasonOf(const std::exception& _error) {
  const auto* system = dynamic_cast<const std::system_error*>(&_error);
  if (!system ||
      (system->code().category() != std::generic_category() && system->code().category() != std::system_category()))
    return WriteFailureReason::Other;
  switch (system->code().value()) {
    case ENOSPC:
    case EDQUOT:
      return WriteFailureReason::NoSpace;
    case EROFS:
      return WriteFailureReason::ReadOnly;
    case EACCES:
    case EPERM:
      return WriteFailureReason::NotAllowed;
    case EIO:
      return WriteFailureReason::DiskError;
    default:
      return WriteFailureReason::Other;
  }
}

const char* WriteFailures::ReasonTextId(WriteFailureReason _reason) {
  return text_ids::kNoticeReasons[static_cast<int>(_reason)];
}

void WriteFailures::Report(const std::string& _what, const std::exception& _error) {
  const std::string line = "cannot write " + _what + ": " + _error.what();
  // Always on stderr, whether or not the log is on: a player who started the game from a terminal
  // and a script that runs it must both learn that nothing was kept.
  if (!Log::Enabled()) std::fprintf(stderr, "tempo-table: %s\n", line.c_str());
  Log::Error(line);
  if (failures++ == 0) notice = ReasonOf(_error);
}

bool WriteFailures::Any() { return failures > 0; }

std::optional<WriteFailureReason> WriteFailures::TakeNotice() {
  const std::optional<WriteFailureReason> taken = notice;
  notice.reset();
  return taken;
}

void WriteFailures::Reset() {
  failures = 0;
  notice.reset();
}

}  // namespace tt::game
