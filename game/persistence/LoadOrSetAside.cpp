/*
 * Reads a size-limited file, passes its text to the caller's parser, and moves the file aside when
 * either step fails.
 */
#include "game/persistence/LoadOrSetAside.h"

#include <cerrno>
#include <cstring>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "game/persistence/AtomicFile.h"

namespace tt::game {

LoadOutcome LoadOrSetAside(const std::string& _path, std::size_t _maxBytes, const std::string& _what,
                           const std::function<bool(const std::string& _text, std::string* _problem)>& _parse) {
  std::string text, problem;
  switch (ReadBoundedFile(_path, _maxBytes, &text, &problem)) {
    case BoundedReadStatus::NoFile:
      return LoadOutcome::NoFile;
    case BoundedReadStatus::Read:
      // Reader and parser report through the same `problem`, so a rejected text and an unreadable
      // file share the path below.
      if (_parse(text, &problem)) return LoadOutcome::Loaded;
      break;
    case BoundedReadStatus::Unreadable:
      break;
  }
  const std::string aside = SetAsideNumbered(_path);
  // Saved at once, because building the warning can change errno.
  const int moveError = errno;
  if (!aside.empty())
    Log::Warning(_what + " that does not load (" + problem + ") kept as " + aside);
  else
    Log::Warning(_what + " that does not load (" + problem + ") cannot be moved aside: " + std::strerror(moveError));
  // Returned even when the move failed.
  return LoadOutcome::SetAside;
}

}  // namespace tt::game
