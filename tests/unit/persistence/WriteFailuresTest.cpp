// The reason a player reads when a file could not be written, from the error the writer threw.
#include "game/persistence/WriteFailures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tt::game {
namespace {

// The message is the same for every code and names no cause, so the reason can only come from the
// code itself. A used-up quota counts as no space, and ENOTDIR stands for the codes without a
// reason of their own.
TEST(WriteFailuresTest, TheErrorsAPlayerCanMendHaveTheirOwnReason) {
  const struct {
    int code;
    WriteFailureReason reason;
    const char* textId;
  } cases[] = {
      {ENOSPC, WriteFailureReason::NoSpace, "notice.reason.noSpace"},
      {EDQUOT, WriteFailureReason::NoSpace, "notice.reason.noSpace"},
      {EROFS, WriteFailureReason::ReadOnly, "notice.reason.readOnly"},
      {EACCES, WriteFailureReason::NotAllowed, "notice.reason.notAllowed"},
      {EIO, WriteFailureReason::DiskError, "notice.reason.diskError"},
      {ENOTDIR, WriteFailureReason::Other, "notice.reason.other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::system_error error(c.code, std::generic_category(), "cannot write /a/file");
    EXPECT_EQ(WriteFailures::ReasonOf(error), c.reason);
    EXPECT_EQ(std::string(WriteFailures::ReasonTextId(WriteFailures::ReasonOf(error))), c.textId);
  }
  // The words name a full disk, but a runtime_error carries no code, so the answer must still be
  // Other.
  EXPECT_EQ(WriteFailures::ReasonOf(std::runtime_error("no space left")), WriteFailureReason::Other)
      << "only an error's code says why";
}

}  // namespace
}  // namespace tt::game
