// A save interrupted at any moment leaves the file holding a whole record, the old one or the new.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "game/persistence/AtomicFile.h"
#include "game/persistence/SerializationManager.h"
#include "tests/unit/persistence/PersistenceTestSupport.h"

namespace tt::game {
namespace {

using namespace tt::game::testing;

TEST(CrashSafeSave, ProcessKilledWhileSavingAlwaysLeavesACompleteRecord) {
  TempDataDir dir;
  // Two records that differ in every member, so a mix of the two would show as well.
  const SaveData a = DistinctRecord();
  SaveData b;
  for (size_t i = 0; i < SaveData::kMemberCount; ++i)
    SetMemberBits(b, i, 0xA5A50000u + static_cast<uint32_t>(i));
  ASSERT_TRUE(SerializationManager::Save("slot", a));
  const std::string path = SerializationManager::SavePath("slot");

  std::mt19937 rng(99);
  int sawA = 0, sawB = 0;
  constexpr int kKills = 300;
  for (int round = 0; round < kKills; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      const char go = 'g';
      if (::write(ready[1], &go, 1) != 1) ::_exit(2);
      try {
        for (;;) {
          SerializationManager::Save("slot", b);
          SerializationManager::Save("slot", a);
        }
      } catch (...) {
        ::_exit(3);
      }
    }
    ::close(ready[1]);
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saving process stopped on its own (status " << status << ") in round " << round;

    const auto read = SerializationManager::ReadFile(path);
    ASSERT_EQ(read.status, SerializationManager::FileStatus::Record)
        << "round " << round << ": " << read.problem;
    const auto bits = MemberBits(*read.record);
    if (bits == MemberBits(a))
      ++sawA;
    else if (bits == MemberBits(b))
      ++sawB;
    else
      FAIL() << "round " << round << ": the file holds neither record";
  }
  // Both outcomes turned up, so the kills did land while saves were replacing the file.
  EXPECT_GT(sawA, 0);
  EXPECT_GT(sawB, 0);
  std::printf("after %d kills: old/new record %d/%d\n", kKills, sawA, sawB);

  // What the killed savers left behind is removed when the next game starts; the file stays.
  auto temporaries = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.saves()))
      n += e.path().filename().string().starts_with("slot.save.tmp.") ? 1 : 0;
    return n;
  };
  const int left = temporaries();
  std::printf("temporary files left by the kills: %d\n", left);
  EXPECT_EQ(RemoveStaleTemporaries(path), left);
  EXPECT_EQ(temporaries(), 0);
  EXPECT_EQ(SerializationManager::ReadFile(path).status, SerializationManager::FileStatus::Record);
}

}  // namespace
}  // namespace tt::game
