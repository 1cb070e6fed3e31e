#pragma once
// Recording what really reached the PulseAudio null sink that scripts/with-null-sink.sh starts: the
// sink's monitor read through parec as it arrives. Tests on this path skip without the sink, and
// fail instead where the script was asked to require it (CI).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace tt::testing_sink {

using Clock = std::chrono::steady_clock;
inline constexpr int kSinkRate = 48000;

inline const char* Monitor() { return std::getenv("TT_NULL_SINK_MONITOR"); }

#define REQUIRE_NULL_SINK()                                                             \
  do {                                                                                  \
    if (!::tt::testing_sink::Monitor()) {                                               \
      if (std::getenv("TT_NULL_SINK_REQUIRED")) FAIL() << "the null sink was required"; \
      GTEST_SKIP() << "no PulseAudio null sink; run under scripts/with-null-sink.sh";   \
    }                                                                                   \
  } while (0)

// parec on the monitor, read as it arrives: every chunk is stamped with the moment it came in, so a
// sample's index gives the moment the sink played it (less the recorder's own small delay).
class MonitorRecording {
 public:
  MonitorRecording() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string device = std::string("--device=") + Monitor();
    std::vector<std::string> args = {
        "parec", device, "--format=s16le", "--rate=48000", "--channels=2", "--latency-msec=5", "--raw"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "parec", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    fd_ = fds[0];
    reader_ = std::thread([this] { Read(); });
  }
  ~MonitorRecording() { Stop(); }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool started() const { return pid_ > 0; }
  // Waits until the recorder delivers samples (it takes a moment to connect).
  bool WaitForData() {
    for (int i = 0; i < 300 && frames() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return frames() > 0;
  }
  size_t frames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_.size() / 2;
  }
  // Left channel as float, and the moment at which frame `i` arrived.
  std::vector<float> Left() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<float> out(samples_.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = samples_[2 * i] / 32768.0f;
    return out;
  }
  Clock::time_point ArrivalOf(size_t frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [endFrame, at] : arrivals_)
      if (endFrame > frame) return at - std::chrono::nanoseconds((endFrame - frame) * 1000000000LL / kSinkRate);
    return Clock::now();
  }

 private:
  void Read() {
    std::vector<std::int16_t> chunk(4096);
    std::vector<char> bytes(chunk.size() * 2);
    size_t carry = 0;
    for (;;) {
      const ssize_t n = read(fd_, bytes.data() + carry, bytes.size() - carry);
      if (n <= 0) return;
      const auto at = Clock::now();
      const size_t total = carry + static_cast<size_t>(n);
      const size_t whole = total / 4 * 4;  // whole stereo frames
      std::lock_guard<std::mutex> lock(mutex_);
      const size_t first = samples_.size();
      samples_.resize(first + whole / 2);
      std::memcpy(samples_.data() + first, bytes.data(), whole);
      arrivals_.emplace_back(samples_.size() / 2, at);
      carry = total - whole;
      std::memmove(bytes.data(), bytes.data() + whole, carry);
    }
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  std::vector<std::pair<size_t, Clock::time_point>> arrivals_;
};

}  // namespace tt::testing_sink
