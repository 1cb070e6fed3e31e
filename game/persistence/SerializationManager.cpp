#include "game/persistence/SerializationManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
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

bool SerializationManager::Save(const std::string& saveName, const SaveData& saveData) {
  std::filesystem::create_directories(SaveFolder());
  const std::vector<uint8_t> bytes = WriteSaveStream(saveData);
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
