#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace tt::game {

// Replaces the file at `path` with `bytes` so that, whatever happens meanwhile (crash, kill, power
// loss), the path holds either the old contents or the new ones in full: the bytes go to a new file
// in the same folder, reach the disk, and only then is that file renamed over the old one.
// Throws std::system_error naming the file when any step fails; the old file is then untouched and
// no temporary file is left behind.
void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// Removes the temporary files of `path` (named path + ".tmp.<pid>.<n>") that processes which no
// longer run left behind when they were killed mid-write. Those of running processes, this one
// included, are left to be finished. Best effort: nothing is thrown. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

}  // namespace tt::game
