/*
 * Reads, extends and rewrites a short list of run timings held as one member of a JSON settings
 * file, and works out a corrected audio offset from it. Load feeds the entries it accepts through
 * Add, so a longer list on disk is cut to the newest kRuns. Save replaces the stored list with the
 * runs in memory, so a caller must Load before Add and Save or the earlier runs are lost. Proposal
 * reads the runs without changing them.
 */
#include "game/settings/TimingHistory.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "game/persistence/AtomicFile.h"
#include "game/persistence/ExtraSettings.h"
#include "game/persistence/SerializationManager.h"
#include "game/settings/InputSettings.h"

namespace tt::game {

namespace {
constexpr const char* kKey = "recentTiming";
constexpr int kMaxMeanMs = 1000;  // far beyond any judged press; anything past it was not written by us
}  // namespace

TimingHistory TimingHistory::Load() {
  TimingHistory history;
  const nlohmann::json j = ExtraSettings::ReadFileObject();
  const auto it = j.find(kKey);
  if (it == j.end()) return history;
  if (!it->is_array()) {
    ExtraSettings::WarnMember(std::string("\"") + kKey + "\" must be a list");
    return history;
  }
  for (const nlohmann::json& e : *it) {
    // For an entry that is not an object both iterators become end(), so the test below rejects it
    // before any value is read.
    const auto mean = e.is_object() ? e.find("meanMs") : e.end();
    const auto offset = e.is_object() ? e.find("audioOffsetMs") : e.end();
    if (mean == e.end() || offset == e.end() || !mean->is_number_integer() || !offset->is_number_integer() ||
        std::abs(mean->get<long long>()) > kMaxMeanMs ||
        offset->get<long long>() != InputSettings::ClampOffset(static_cast<int>(offset->get<long long>()))) {
      ExtraSettings::WarnMember(std::string("an entry of \"") + kKey + "\" is not a run's timing");
      continue;
    }
    history.Add({static_cast<int>(mean->get<long long>()), static_cast<int>(offset->get<long long>())});
  }
  return history;
}

void TimingHistory::Add(Run _run) {
  runs.push_back(_run);
  while (runs.size() > static_cast<std::size_t>(kRuns)) runs.erase(runs.begin());
}

void TimingHistory::Save() const {
  const std::string path = ExtraSettings::FilePath();
  std::filesystem::create_directories(SerializationManager::SaveFolder());
  FileLock lock(path);
  // Read again under the lock, so members another writer changed since Load survive and just this
  // one is replaced.
  nlohmann::json j = ExtraSettings::ReadFileObject();
  nlohmann::json list = nlohmann::json::array();
  for (const Run& r : runs) list.push_back({{"meanMs", r.meanMs}, {"audioOffsetMs", r.audioOffsetMs}});
  j[kKey] = std::move(list);
  const std::string text = j.dump(2) + "\n";
  WriteFileAtomically(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::optional<int> TimingHistory::Proposal(int _audioOffsetMs) const {
  if (runs.size() < static_cast<std::size_t>(kRuns)) return std::nullopt;
  int late = 0, early = 0, sum = 0;
  for (const Run& r : runs) {
    // Runs played under another offset were measured against another judging clock.
    if (r.audioOffsetMs != _audioOffsetMs) return std::nullopt;
    if (r.meanMs > kThresholdMs) ++late;
    if (r.meanMs < -kThresholdMs) ++early;
    sum += r.meanMs;
  }
  // Means of 20, 18 and -16 give late 2 and early 1, so nothing is proposed; a mean of exactly
  // kThresholdMs counts for neither side.
  if (late != kRuns && early != kRuns) return std::nullopt;
  // Means of 20, 25 and 31 sum to 76 and round to 25, so an offset of 10 becomes 35 if the range
  // allows it.
  const int mean = static_cast<int>(std::lround(static_cast<double>(sum) / kRuns));
  const int proposed = InputSettings::ClampOffset(_audioOffsetMs + mean);
  if (proposed == _audioOffsetMs) return std::nullopt;  // already at the end of the range
  return proposed;
}

int TimingHistory::MeanMs(const std::vector<float>& _offsetsSeconds) {
  if (_offsetsSeconds.empty()) return 0;
  // Summed in double and rounded once at the end, so that small offsets are not rounded away one
  // by one: 0.010, 0.020 and 0.030 give 20.
  double sum = 0.0;
  for (float o : _offsetsSeconds) sum += o;
  return static_cast<int>(std::lround(sum / static_cast<double>(_offsetsSeconds.size()) * 1000.0));
}

}  // namespace tt::game
