#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace tt::game {

// What became of a file read by LoadOrSetAside.
enum class LoadOutcome { NoFile, Loaded, SetAside };

// Reads the file at `_path` (at most `_maxBytes`, checked while reading) and hands its text to
// `_parse`, which fills the caller's record or says what is wrong. A file that cannot be read or
// parsed is kept, not overwritten (it may be mended by hand, or be a newer game's): it is moved to a
// numbered ".unreadable" name and a warning names `_what`, the problem and where it went. Never
// throws; where even the move fails the file stays and the warning says so. On SetAside the caller
// starts its record empty.
LoadOutcome LoadOrSetAside(const std::string& _path, std::size_t _maxBytes, const std::string& _what,
                           const std::function<bool(const std::string& _text, std::string* _problem)>& _parse);

}  // namespace tt::game
