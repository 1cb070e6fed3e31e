#include "game/persistence/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace tt::game {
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

}  // namespace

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

}  // namespace tt::game
