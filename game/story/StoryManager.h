#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>
#include <string>

namespace tt {
class GameObject;
}

namespace tt::game {

struct StageContainerSO;
struct StageSO;
class GameStateManager;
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

  // Called when the last stage is won, after the save and the events: the scene builder loads the
  // ending here. Without one the win is logged and the story simply starts over at stage 1.
  std::function<void()> onStoryEnded;

  int Stage() const { return stage; }
  int MaxStage() const { return maxStage; }

  void Start() override;

  // Makes the saved stage (or the tutorial, entry 0) the stage list's current stage.
  void SetStage(bool _tutorial);
  // Records a won story stage, saves, and tells the listeners.
  void StageProceed();
  bool StoryIsCompleted() const;
  // The story has been played to its ending at least once. The last stage's win leaves
  // `openedStages` at the last stage and starts the stage over at 1 (completed, above the last, only
  // after a second pass's first win), and `openedStages` reaches the last stage only with the stage
  // itself: so a last stage opened with the saved stage elsewhere tells a story told to its end.
  bool StoryWasFinished() const;

  // A save written by another build or edited by hand may hold a stage outside 1..maxStage or an
  // openedStages below 1; both are indexes further on, so they are brought to the nearest valid value.
  // Returns true when something had to change.
  static bool ClampProgress(SaveData& _save, int _maxStage = 15);
};

// The phone's button that chooses the story stage (or, as the tutorial's button, the tutorial) for the
// next run: its track, level, mode and the story game state. Its unread marker goes once the player
// has gone past `maxLevelWhenShowUnread`.
class StageButton : public Component {
 public:
  StageContainerSO* stageContainerSO = nullptr;
  // The stage chosen, once the story and the game state have taken it: the phone's music player
  // takes its track and the level tab its level and mode (the scene connects them).
  Event<const StageSO*> OnStageChosen;
  GameStateManager* gameStateManager = nullptr;
  StoryManager* storyManager = nullptr;
  // The chat's choice between its Play and Continue buttons, run last on a click (the chat screen
  // binds it; nothing happens without one).
  std::function<void()> playOrContinueChat;
  bool isTutorialButton = false;
  int maxLevelWhenShowUnread = 1;
  GameObject* unread = nullptr;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnButtonClick();

 private:
  void UpdateUnread(int _stage);
};

// The chat's stage counter: the saved stage, kept in 1..15, then "/15".
std::string StageCounterText(int _savedStage);
// The counter of a story told to its end: "15/15".
std::string FinishedCounterText();

}  // namespace tt::game
