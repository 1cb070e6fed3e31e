/*
 * Keeps the best result for each track and mode in memory and mirrors it to a JSON file. Load
 * fills bests_ from the file through FromJson, and Find and BestGrade answer from that map without
 * touching the disk. RecordWin rereads the file, merges in the bests held in memory and then the
 * new run, and writes the whole map back through ToJson.
 */
#include "game/persistence/ScoresFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "engine/core/BoundedJson.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/LoadOrSetAside.h"
#include "game/persistence/SerializationManager.h"
#include "game/persistence/WriteFailures.h"

namespace tt::game {
namespace {

constexpr const char* kFormat = "tempo-table-scores";
constexpr int kVersion = 1;

// Compares with ToString, the same function ToJson writes with, so both directions share one
// spelling. RetryHit is not in the list, so a file naming it is refused. On false, out is
// untouched.
bool GradeFromName(const std::string& name, EnumHitGrade* out) {
  for (EnumHitGrade g : {EnumHitGrade::Perfect, EnumHitGrade::Great, EnumHitGrade::Good}) {
    if (name == ToString(g)) {
      *out = g;
      return true;
    }
  }
  return false;
}

// Perfect is the best grade and has the lowest value.
bool Better(EnumHitGrade a, EnumHitGrade b) { return static_cast<int>(a) < static_cast<int>(b); }

}  // namespace

std::string ScoresFile::Path() { return SerializationManager::SaveFolder() + "/" + kFileName; }

std::string ScoresFile::ToJson(const std::map<std::pair<std::string, std::string>, PersonalBest>& bests) {
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& [key, best] : bests)
    rows.push_back({{"track", key.first},
                    {"mode", key.second},
                    {"points", best.points},
                    {"accuracy", best.accuracy},
                    {"grade", ToString(best.grade)}});
  nlohmann::json j{{"format", kFormat}, {"version", kVersion}, {"bests", std::move(rows)}};
  return j.dump(2) + "\n";
}

// All or nothing: rows collect in a local map that replaces *out only after the last one passes,
// so a failure halfway leaves the caller's map as it was. problem is set only on failure.
bool ScoresFile::FromJson(const std::string& text,
                          std::map<std::pair<std::string, std::string>, PersonalBest>* out,
                          std::string* problem) {
  auto bad = [&](const std::string& why) {
    *problem = why;
    return false;
  };
  std::string why;
  const auto parsed = ParseBoundedJson(text, {kMaxFileBytes, 4}, &why);
  if (!parsed || !parsed->is_object()) return bad("not a JSON object");
  const nlohmann::json& j = *parsed;
  if (!j.contains("format") || j["format"] != kFormat) return bad("not a scores file");
  if (!j.contains("version") || j["version"] != kVersion) return bad("another version of the scores file");
  if (!j.contains("bests") || !j["bests"].is_array()) return bad("\"bests\" is not a list");
  std::map<std::pair<std::string, std::string>, PersonalBest> bests;
  for (const auto& row : j["bests"]) {
    if (!row.is_object()) return bad("a best is not an object");
    auto textField = [&](const char* name) -> const nlohmann::json* {
      auto it = row.find(name);
      return it != row.end() && it->is_string() && it->get_ref<const std::string&>().size() <= 256 ? &*it
                                                                                                   : nullptr;
    };
    // Null stands for a missing field, a non-number, a negative or a non-finite value, so one test
    // below refuses them all.
    auto number = [&](const char* name) -> const nlohmann::json* {
      auto it = row.find(name);
      return it != row.end() && it->is_number() && std::isfinite(it->get<double>()) &&
                     it->get<double>() >= 0.0
                 ? &*it
                 : nullptr;
    };
    const auto *track = textField("track"), *mode = textField("mode"), *grade = textField("grade");
    const auto *points = number("points"), *accuracy = number("accuracy");
    if (!track || !mode || !grade || !points || !accuracy)
      return bad("a best lacks a field or has a bad value");
    PersonalBest b;
    if (!GradeFromName(grade->get<std::string>(), &b.grade)) return bad("unknown grade " + grade->dump());
    b.points = points->get<float>();
    b.accuracy = accuracy->get<float>();
    // Accuracy is a fraction: 0.95 passes, 95 does not. Points are tested again after narrowing
    // because 1e39 is a finite double but lies beyond float's range.
    if (b.accuracy > 1.0f || !std::isfinite(b.points)) return bad("a best is out of range");
    // emplace never replaces an existing entry; its false result reveals the duplicate key.
    if (!bests.emplace(std::make_pair(track->get<std::string>(), mode->get<std::string>()), b).second)
      return bad("a track and mode appear twice");
  }
  *out = std::move(bests);
  return true;
}

void ScoresFile::Load() {
  bests_.clear();
  const auto parse = [this](const std::string& text, std::string* problem) { return FromJson(text, &bests_, problem); };
  if (LoadOrSetAside(Path(), kMaxFileBytes, "scores file", parse) == LoadOutcome::SetAside) bests_.clear();
}

// The pointer refers into bests_, so it must not be kept across Load or RecordWin, which both
// rebuild the map.
const PersonalBest* ScoresFile::Find(const std::string& track, const std::string& mode) const {
  auto it = bests_.find({track, mode});
  return it == bests_.end() ? nullptr : &it->second;
}

std::optional<EnumHitGrade> ScoresFile::BestGrade(const std::string& track) const {
  std::optional<EnumHitGrade> best;
  // The bests are ordered by track, then mode: the track's are side by side.
  for (auto it = bests_.lower_bound({track, std::string()}); it != bests_.end() && it->first.first == track; ++it)
    if (!best || Better(it->second.grade, *best)) best = it->second.grade;
  return best;
}

bool ScoresFile::RecordWin(const std::string& track, const std::string& mode, float points, float accuracy,
                           EnumHitGrade grade) {
  // Another copy of the game may have written bests since the load: they are kept, not overwritten.
  // A file that appeared since and does not load is set aside by the fresh load. The lock keeps two
  // copies from each merging the same old file and the later write dropping the other's best.
  std::error_code folderError;
  std::filesystem::create_directories(SerializationManager::SaveFolder(), folderError);
  // Held until the function returns, so the reread, the merge and the write all happen under one
  // lock.
  FileLock lock(Path());
  // Load clears bests_, so the bests in memory are moved out first. They can include results whose
  // earlier write failed, which the merge below brings back.
  const auto mine = std::move(bests_);
  Load();
  for (const auto& [key, best] : mine) {
    auto [it, added] = bests_.try_emplace(key, best);
    if (added) continue;
    PersonalBest& b = it->second;
    b.points = std::max(b.points, best.points);
    b.accuracy = std::max(b.accuracy, best.accuracy);
    if (Better(best.grade, b.grade)) b.grade = best.grade;
  }

  if (grade == EnumHitGrade::RetryHit) grade = EnumHitGrade::Good;  // never a run's overall grade
  // try_emplace leaves an existing entry alone, so the run's values are stored directly only when
  // the key is new.
  auto [it, first] = bests_.try_emplace({track, mode}, PersonalBest{points, accuracy, grade});
  PersonalBest& b = it->second;
  // Must be worked out before the points are raised below. With 900 points and 0.95 stored, a run
  // of 1000 and 0.90 leaves 1000 and 0.95 and returns true; a run of 900 with a better grade
  // improves the grade but returns false.
  const bool newBest = first || points > b.points;
  if (!first) {
    b.points = std::max(b.points, points);
    b.accuracy = std::max(b.accuracy, accuracy);
    if (Better(grade, b.grade)) b.grade = grade;
  }
  try {
    // Building the text belongs inside the try as well, since dump throws on strings that are not
    // valid UTF-8.
    const std::string text = ToJson(bests_);
    WriteFileAtomically(Path(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  } catch (const std::exception& e) {
    WriteFailures::Report("the scores file " + Path(), e);
  }
  return newBest;
}

}  // namespace tt::game
