#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tt::game {

struct StageContainerSO;
class SaveData;
class SaveLoadManager;

using StageDelegate = void(int);

// Keeper of the story's progress: which stage is played next and how far the player has ever come.
// The numbers live in the save record; this component only moves them on and tells the others.
class StoryManager : public Component {
 public:
  // Raised by every SetStage with the saved story stage (also when the tutorial was chosen).
  static inline Event<int> OnStageChange;
  // Raised after every story win with the saved openedStages, once the win has been counted.
  static inline Event<int> OnStageProceed;

  StageContainerSO* stageContainer = nullptr;
  SaveLoadManager* saveLoadManager = nullptr;
  int stage = 1;
  int maxStage = 15;

  // Called when the last stage is won, after the save and the events. The ending sequence does not
  // exist yet, so the scene builder leaves this empty and the story simply starts over at stage 1.
  std::function<void()> onStoryEnded;

  int Stage() const { return stage; }
  int MaxStage() const { return maxStage; }

  void Start() override;

  // Makes the saved stage (or the tutorial, entry 0) the stage list's current stage.
  void SetStage(bool _tutorial);
  // Records a won story stage, saves, and tells the listeners.
  void StageProceed();
  bool StoryIsCompleted() const;

  // A save written by another build or edited by hand may hold a stage outside 1..maxStage or an
  // openedStages below 1; both are indexes further on, so they are brought to the nearest valid value.
  // Returns true when something had to change.
  static bool ClampProgress(SaveData& _save, int _maxStage = 15);
};

}  // namespace tt::game
