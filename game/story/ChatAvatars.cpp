/*
 * Puts a story stage's portrait into the image on the component's own object. Both components draw
 * once in Start and again on every StoryManager::OnStageChange while enabled. One reads the
 * container's current stage, the other looks up the list entry for the number it receives.
 */
#include "game/story/ChatAvatars.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/content/Records.h"
#include "game/story/StoryManager.h"

namespace tt::game {

void ChooseAvatarChat::Start() {
  image = GetComponent<ui::Image>();
  ShowCurrentStage();
}

void ChooseAvatarChat::OnEnable() {
  // The number is dropped on purpose: it is the saved story stage even after a tutorial pick,
  // while SetStage updates currentStage before it raises the event.
  StoryManager::OnStageChange.Add(this, [this](int) { ShowCurrentStage(); });
}

void ChooseAvatarChat::OnDisable() { StoryManager::OnStageChange.Remove(this); }

void ChooseAvatarChat::ShowCurrentStage() {
  // An event that comes before Start finds no image and is dropped; Start then draws the stage
  // itself.
  if (!image || !stageContainer || !stageContainer->currentStage) return;
  image->sprite = stageContainer->currentStage->avatar;
}

void ChooseAvatarMessage::Start() {
  image = GetComponent<ui::Image>();
  if (storyManager) ShowStage(storyManager->Stage());
}

void ChooseAvatarMessage::OnEnable() {
  StoryManager::OnStageChange.Add(this, [this](int stage) { ShowStage(stage); });
}

void ChooseAvatarMessage::OnDisable() { StoryManager::OnStageChange.Remove(this); }

void ChooseAvatarMessage::ShowStage(int _stage) {
  if (!image || !stageContainer) return;
  // The saved stage is kept in range by the story; a number past the list is ignored, not read.
  if (_stage < 0 || static_cast<size_t>(_stage) >= stageContainer->stages.size()) return;
  if (const StageSO* stage = stageContainer->stages[static_cast<size_t>(_stage)]) image->sprite = stage->avatar;
}

}  // namespace tt::game
