#include "game/persistence/SerializationManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/SaveFileFormat.h"

namespace tt::game {

std::string SerializationManager::SaveFolder() { return Application::persistentDataPath + "/saves"; }

std::string SerializationManager::SavePath(const std::string& saveName) {
  return Application::persistentDataPath + "/saves/" + saveName + ".save";
}

std::string SerializationManager::UnreadablePath(const std::string& saveName) {
  return SavePath(saveName) + ".unreadable";
}

namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// The whole of a regular file, however large (a file far larger than a save is renamed aside
// instead of read, so this stays bounded in practice by kMaxFileBytes).
std::vector<uint8_t> ReadRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) ThrowErrno("cannot open " + path);
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      errno = error;
      ThrowErrno("cannot read " + path);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

// A file in the save's place that the game cannot use may still be the player's progress (a newer
// version's file, or one that can be mended by hand), so it is kept before a save replaces it.
// Only a regular file holds anything to keep; the newest such file is kept.
void KeepUnusableFileAside(const std::string& path, const std::string& aside) {
  const auto read = SerializationManager::ReadFile(path);
  if (read.status == SerializationManager::FileStatus::NoFile ||
      read.status == SerializationManager::FileStatus::Record)
    return;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (static_cast<uint64_t>(st.st_size) > SerializationManager::kMaxFileBytes) {
    // Not one of ours by its size; moved rather than copied, and the save fills the place at once.
    if (::rename(path.c_str(), aside.c_str()) != 0) ThrowErrno("cannot move " + path + " aside");
  } else {
    WriteFileAtomically(aside, ReadRegularFile(path));
  }
  Log::Warning("save file that does not load kept as " + aside);
}

}  // namespace

bool SerializationManager::Save(const std::string& saveName, const SaveData& saveData) {
  std::filesystem::create_directories(SaveFolder());
  const std::vector<uint8_t> bytes = WriteSaveStream(saveData);
  KeepUnusableFileAside(SavePath(saveName), UnreadablePath(saveName));
  WriteFileAtomically(SavePath(saveName), bytes);
  return true;
}

SerializationManager::FileReadResult SerializationManager::ReadFile(const std::string& path) {
  FileReadResult result;
  auto unreadable = [&](std::string problem) {
    result.status = FileStatus::Unreadable;
    result.problem = std::move(problem);
    return std::move(result);
  };

  // Non-blocking open so that a pipe or device put in the file's place cannot stall the game.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return result;  // NoFile
    return unreadable(std::string("cannot open: ") + std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return unreadable(std::string("cannot inspect: ") + std::strerror(error));
  }
  if (S_ISDIR(st.st_mode)) {  // a folder by that name is no file
    ::close(fd);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return unreadable("not a regular file");
  }

  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return unreadable(std::string("cannot read: ") + std::strerror(error));
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > kMaxFileBytes) {
      ::close(fd);
      return unreadable("larger than " + std::to_string(kMaxFileBytes) + " bytes");
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);

  SaveStreamReadResult read = ReadSaveStream(bytes);
  switch (read.kind) {
    case SaveStreamKind::SaveDataRecord:
      result.status = FileStatus::Record;
      result.record = std::make_unique<SaveData>(read.record);
      return result;
    case SaveStreamKind::OtherRoot:
      result.status = FileStatus::OtherRoot;
      return result;
    case SaveStreamKind::Unreadable:
      break;
  }
  return unreadable(std::move(read.problem));
}

std::unique_ptr<SaveData> SerializationManager::Load(const std::string& saveName) {
  const std::string path = SavePath(saveName);
  FileReadResult read = ReadFile(path);
  if (read.status == FileStatus::Unreadable) Log::Error("Failed to load file at " + path);
  return std::move(read.record);
}

}  // namespace tt::game
