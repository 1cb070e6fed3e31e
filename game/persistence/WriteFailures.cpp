#include "game/persistence/WriteFailures.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"

namespace tt::game {
namespace {
int failures = 0;
std::optional<std::string> notice;
}  // namespace

std::string WriteFailures::Reason(const std::exception& _error) {
  if (const auto* system = dynamic_cast<const std::system_error*>(&_error)) {
    if (system->code().category() == std::generic_category() || system->code().category() == std::system_category()) {
      switch (system->code().value()) {
        case ENOSPC:
        case EDQUOT:
          return "no space left on the disk";
        case EROFS:
          return "the disk is read-only";
        case EACCES:
        case EPERM:
          return "the folder may not be written to";
        case EIO:
          return "the disk reported an error";
        default:
          break;
      }
      std::string text = std::strerror(system->code().value());
      if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
      return text;
    }
  }
  return _error.what();
}

std::string WriteFailures::NoticeText(const std::exception& _error) {
  return "Progress could not be saved: " + Reason(_error);
}

void WriteFailures::Report(const std::string& _what, const std::exception& _error) {
  const std::string line = "cannot write " + _what + ": " + _error.what();
  // Always on stderr, whether or not the log is on: a player who started the game from a terminal
  // and a script that runs it must both learn that nothing was kept.
  if (!Log::Enabled()) std::fprintf(stderr, "tempo-table: %s\n", line.c_str());
  Log::Error(line);
  if (failures++ == 0) notice = NoticeText(_error);
}

bool WriteFailures::Any() { return failures > 0; }

std::optional<std::string> WriteFailures::TakeNotice() {
  if (!notice) return std::nullopt;
  std::optional<std::string> taken = std::move(notice);
  notice.reset();
  return taken;
}

void WriteFailures::Reset() {
  failures = 0;
  notice.reset();
}

}  // namespace tt::game
