#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "game/types/Enums.h"

namespace tt::game {

// The best a player has done on one track in one mode. Points and accuracy are each the best of any
// won run, so they may come from different runs; the grade is the best grade of any won run.
struct PersonalBest {
  float points = 0.0f;
  float accuracy = 0.0f;
  EnumHitGrade grade = EnumHitGrade::Good;
};

// The personal bests, kept in their own file beside the save so the save record keeps its format.
// Written whole and atomically after every change. A file that does not load (damaged, another
// program's, a newer format) is renamed aside with UnreadableSuffix and a new one is started.
class ScoresFile {
 public:
  static constexpr const char* kFileName = "scores.json";
  static constexpr const char* kUnreadableSuffix = ".unreadable";
  // Far larger than any number of tracks and modes needs; a bigger file is not one of ours.
  static constexpr size_t kMaxFileBytes = 4u << 20;

  // The save folder + kFileName.
  static std::string Path();

  // Reads the file; on a file that does not load, sets it aside (logged) and starts empty. Never
  // throws: when even the renaming fails, the bests start empty and the file is left alone until
  // the next write.
  void Load();
  const PersonalBest* Find(const std::string& track, const std::string& mode) const;
  // The best grade won on a track in any mode; nothing before its first win.
  std::optional<EnumHitGrade> BestGrade(const std::string& track) const;
  // Takes in a won run's result and writes the file when anything improved. True when the run is a
  // new best: the first won run on that track and mode, or more points than the best so far. The
  // file is read again, merged and written under its lock. A failed write is reported
  // (WriteFailures) and the bests are still kept for this session.
  bool RecordWin(const std::string& track, const std::string& mode, float points, float accuracy,
                 EnumHitGrade grade);

  // The file's text for the bests, and the bests of a text (false, with a reason, when it is not a
  // scores file or holds a value out of range).
  static std::string ToJson(const std::map<std::pair<std::string, std::string>, PersonalBest>& bests);
  static bool FromJson(const std::string& text,
                       std::map<std::pair<std::string, std::string>, PersonalBest>* out,
                       std::string* problem);

 private:
  std::map<std::pair<std::string, std::string>, PersonalBest> bests_;
};

}  // namespace tt::game
