#pragma once
#include <optional>
#include <vector>

namespace tt::game {

// How early or late the player's last won runs came on the whole, kept in the settings file beside
// the save (member "recentTiming"), each run with the audio offset it was played under: a lag that
// stays from run to run is the machine's, not the player's, and the win screen offers to calibrate
// it away.
struct TimingHistory {
  static constexpr int kRuns = 3;           // the runs a proposal looks at
  static constexpr int kMinPresses = 8;     // a run with fewer timed presses tells too little
  static constexpr int kThresholdMs = 15;   // each of them off by more than this, the same way

  struct Run {
    int meanMs = 0;         // positive: the presses came late
    int audioOffsetMs = 0;  // the audio offset in force while it was played
  };
  std::vector<Run> runs;  // oldest first, at most kRuns

  // The file's runs; none when there is no file or no such member. Entries that are not two whole
  // numbers in range are left out with a warning.
  static TimingHistory Load();
  // Adds a run, dropping the oldest beyond kRuns.
  void Add(Run _run);
  // Writes the runs into the file as it is on disk now, under its lock, atomically. Throws
  // std::system_error when it cannot.
  void Save() const;

  // The audio offset to propose with `_audioOffsetMs` in force: when the last kRuns runs were all
  // played under it and each came more than kThresholdMs off the beat the same way, that offset
  // plus the mean of their means (kept within the offset's range); otherwise none.
  std::optional<int> Proposal(int _audioOffsetMs) const;

  // The mean of the presses' offsets in whole milliseconds (seconds in).
  static int MeanMs(const std::vector<float>& _offsetsSeconds);
};

}  // namespace tt::game
