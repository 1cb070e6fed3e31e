#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "game/persistence/ScoresFile.h"

namespace tt::game {

class AccuracyGradePointsManager;
class GameModeManager;
struct TracksContainerSO;

// The scene's door to the personal bests: loads them when the scene wakes and takes in each won
// run's result, so the win screen can say whether it was a new best.
class ScoresManager : public Component {
 public:
  AccuracyGradePointsManager* accuracyManager = nullptr;
  TracksContainerSO* tracksContainer = nullptr;
  GameModeManager* gameModeManager = nullptr;

  void Awake() override;
  // Called by the win of a run: records the present track's and mode's result.
  void RecordWonRun();
  // Whether the last won run of this scene was a new best; false before any win.
  bool lastWinWasNewBest() const { return lastWinWasNewBest_; }
  const ScoresFile& scores() const { return scores_; }
  // Grows with every load and every won run taken in, so what shows the bests knows to look again.
  uint64_t changes() const { return changes_; }

 private:
  ScoresFile scores_;
  bool lastWinWasNewBest_ = false;
  uint64_t changes_ = 0;
};

}  // namespace tt::game
