#include "engine/core/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>

namespace tt {
namespace {

[[noreturn]] void Throw(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A fresh name beside the target. The process id keeps two running games apart, the counter keeps
// saves within one process apart.
int CreateTemporary(const std::string& path, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 64; ++attempt) {
    tempPath = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    // Left over from a killed process that had the same id: pick the next name.
    if (errno != EEXIST && errno != EINTR) Throw(errno, "cannot create " + tempPath);
  }
  Throw(EEXIST, "cannot create a temporary file beside " + path);
}

void WriteAll(int fd, std::span<const uint8_t> bytes, const std::string& tempPath) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw(errno, "cannot write " + tempPath);
    }
    done += static_cast<size_t>(n);
  }
}

int FsyncRetrying(int fd) {
  int rc;
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  return rc;
}

// The pid in a temporary's name after "<name>.tmp.", when the rest is "<pid>.<counter>" exactly.
bool PidOfTemporary(std::string_view rest, pid_t& pid) {
  const auto dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return false;
  const std::string_view counter = rest.substr(dot + 1);
  for (char c : counter)
    if (c < '0' || c > '9') return false;
  long long value = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dot, value);
  if (ec != std::errc() || end != rest.data() + dot || value <= 0 || value > 0x7FFFFFFF) return false;
  pid = static_cast<pid_t>(value);
  return true;
}

bool ProcessRuns(pid_t pid) {
  if (pid == ::getpid()) return true;
  // EPERM: it runs, under another user.
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix =
      path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1) + ".tmp.";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    pid_t pid = 0;
    if (!name.starts_with(prefix) || !PidOfTemporary(name.substr(prefix.size()), pid)) continue;
    if (ProcessRuns(pid)) continue;
    const std::string full = folder + "/" + std::string(name);
    struct stat st {};
    // Only what a save could have left: a plain file, never a folder or a link someone put there.
    if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(full.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

std::string SetAsideNumbered(const std::string& path) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path + ".unreadable" + (n == 1 ? std::string() : "." + std::to_string(n));
    // A hard link never replaces what is there, as a rename would; the old name goes after.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      return aside;
    }
    if (errno == EEXIST) continue;
    // A file system without hard links: a rename, after checking the name is free.
    if (errno == EPERM || errno == EMLINK || errno == ENOTSUP) {
      struct stat st {};
      if (::lstat(aside.c_str(), &st) == 0) continue;
      if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    }
    return {};
  }
  errno = EEXIST;
  return {};
}

FileLock::FileLock(const std::string& path) {
  const std::string lockPath = path + ".lock";
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd_ < 0) return;
  int rc;
  do rc = ::flock(fd_, LOCK_EX);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

// Closing drops the lock; the lock file stays, as removing it would race with the next locker.
FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  std::string tempPath;
  const int fd = CreateTemporary(path, tempPath);
  try {
    WriteAll(fd, bytes, tempPath);
    // Without this the rename can reach the disk before the data, and a power cut leaves an empty file.
    if (FsyncRetrying(fd) != 0) Throw(errno, "cannot flush " + tempPath);
  } catch (...) {
    ::close(fd);
    ::unlink(tempPath.c_str());
    throw;
  }
  if (::close(fd) != 0 && errno != EINTR) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    Throw(error, "cannot close " + tempPath);
  }
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    Throw(error, "cannot replace " + path);
  }
  // The new name itself lives in the folder; flush the folder so that it survives a power cut too.
  const std::string folder = FolderOf(path);
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) Throw(errno, "cannot open folder " + folder);
  const int rc = FsyncRetrying(dirFd);
  const int error = errno;
  ::close(dirFd);
  // Some file systems cannot flush a folder at all (EINVAL); the rename is then as durable as it gets.
  if (rc != 0 && error != EINVAL) Throw(error, "cannot flush folder " + folder);
}

}  // namespace tt
