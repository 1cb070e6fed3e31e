#pragma once
// The one atomic writer lives in the engine, which writes recordings too; the game's files use it
// under these names.
#include "engine/core/AtomicFile.h"

namespace tt::game {
using tt::FileLock;
using tt::RemoveStaleTemporaries;
using tt::SetAsideNumbered;
using tt::WriteFileAtomically;
}  // namespace tt::game
