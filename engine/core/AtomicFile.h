#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace tt {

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

// Moves a file that does not load out of the way, to `path` + ".unreadable", or ".unreadable.2",
// ".3"... when earlier ones are there: a copy set aside is never replaced by a later one. Returns the
// name it now has, or an empty string (errno set) when it could not be moved.
std::string SetAsideNumbered(const std::string& path);

// An advisory lock (flock) on `path` + ".lock", held for the object's life, around a read-merge-write
// of `path`: copies of the game side by side then merge one after another instead of each writing
// over what the other merged. Where the lock file cannot be made (a read-only folder) it goes on
// unlocked: the write that follows fails there anyway and says so.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace tt
