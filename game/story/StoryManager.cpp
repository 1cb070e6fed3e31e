/*
 * Moves the story's progress on in the save record and announces it. SetStage copies the saved
 * stage into the manager, points the stage list at the matching entry and raises OnStageChange,
 * which enabled stage buttons use to drop their unread marker. StageProceed changes the record
 * first, saves it, and then goes through SetStage so that listeners see the new stage. A button
 * click takes the same SetStage path before it passes the chosen stage on.
 */
#include "game/story/StoryManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveLoadManager.h"
#include "engine/core/GameObject.h"
#include "game/core/GameStateManager.h"

namespace tt::game {

bool StoryManager::ClampProgress(SaveData& _save, int _maxStage) {
  // The inner max keeps the upper bound from falling below 1, which std::clamp does not allow.
  const int stage = std::clamp(_save.stage, 1, std::max(1, _maxStage));
  // No upper limit here: a value above maxStage is how a completed story is recorded.
  const int opened = std::max(1, _save.openedStages);
  const bool changed = stage != _save.stage || opened != _save.openedStages;
  _save.stage = stage;
  _save.openedStages = opened;
  return changed;
}

void StoryManager::Start() {
  ClampProgress(SaveData::current(), maxStage);
  SetStage(false);
}

void StoryManager::SetStage(bool _tutorial) {
  stage = SaveData::current().stage;
  if (stageContainer) {
    const auto& stages = stageContainer->stages;
    // Entry 0 is the tutorial, so story stage 3 sits at index 3. An index past the list leaves
    // currentStage as it was.
    const size_t index = _tutorial ? 0 : static_cast<size_t>(stage);
    if (index < stages.size()) stageContainer->currentStage = stages[index];
  }
  if (OnStageChange.HasHandlers()) OnStageChange.Raise(stage);
}

bool StoryManager::StoryIsCompleted() const { return SaveData::current().openedStages > maxStage; }

bool StoryManager::StoryWasFinished() const {
  const SaveData& save = SaveData::current();
  // With maxStage 15, winning stage 14 gives stage 15 and opened 15: not finished. Winning stage
  // 15 resets the stage to 1 with opened still 15: finished.
  return save.openedStages > maxStage || (save.openedStages == maxStage && save.stage != maxStage);
}

void StoryManager::StageProceed() {
  SaveData& save = SaveData::current();
  bool storyEnded = false;
  if (stage < maxStage) {
    save.stage += 1;
    // Stops one above maxStage: at 15 it still rises to 16, and from there StoryIsCompleted holds
    // it.
    if (!StoryIsCompleted()) save.openedStages += 1;
  } else {
    save.stage = 1;
    storyEnded = true;
  }
  if (saveLoadManager) saveLoadManager->SaveGame();
  SetStage(false);
  if (OnStageProceed.HasHandlers()) OnStageProceed.Raise(save.openedStages);
  if (storyEnded) {
    if (onStoryEnded) {
      onStoryEnded();
    } else {
      Log::Info("story ended: starting over at stage 1");
    }
  }
}

std::string StageCounterText(int _savedStage) {
  return std::to_string(std::clamp(_savedStage, 1, 15)) + "/15";
}

std::string FinishedCounterText() { return StageCounterText(15); }

void StageButton::Start() {
  // Catches up with a stage chosen before this button began to listen.
  if (stageContainerSO && stageContainerSO->currentStage) UpdateUnread(stageContainerSO->currentStage->stageNumber);
}

void StageButton::OnEnable() {
  StoryManager::OnStageChange.Add(this, [this](int stage) { UpdateUnread(stage); });
}

void StageButton::OnDisable() { StoryManager::OnStageChange.Remove(this); }

void StageButton::UpdateUnread(int _stage) {
  // Nothing is new in a story told to its end, however the stage started over.
  const bool finished = storyManager && storyManager->StoryWasFinished();
  if (unread && (_stage > maxLevelWhenShowUnread || finished)) unread->SetActive(false);
}

void StageButton::OnButtonClick() {
  // Must come first: it sets the currentStage that is read below and handed to the listeners.
  if (storyManager) storyManager->SetStage(isTutorialButton);
  if (gameStateManager)
    gameStateManager->SetGameStatePreChosen(isTutorialButton ? EnumGameState::Tutorial : EnumGameState::StoryMode);
  const StageSO* stage = stageContainerSO ? stageContainerSO->currentStage : nullptr;
  if (stage && OnStageChosen.HasHandlers()) OnStageChosen.Raise(stage);
  if (playOrContinueChat) playOrContinueChat();
}

}  // namespace tt::game
