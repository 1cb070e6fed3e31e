#include "game/story/MessagesScreen.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/persistence/SaveData.h"
#include "game/story/StoryManager.h"

namespace tt::game {

void ShowStagesMessage::Start() {
  if (stageButton) stageButton->SetEnabled(true);
  if (disabledImage) disabledImage->SetEnabled(false);
}

void ChatStagesCount::Update() {
  if (!text) return;
  const bool finished = storyManager && storyManager->StoryWasFinished();
  if (finishedMark && finishedMark->activeSelf() != finished) finishedMark->SetActive(finished);
  // -1 stands for the finished story's full count.
  const int stage = finished ? -1 : std::clamp(SaveData::current().stage, 1, 15);
  // shown_ starts at 0, a value stage cannot take, so the first update writes the label.
  if (stage == shown_) return;
  shown_ = stage;
  text->SetText(finished ? FinishedCounterText() : StageCounterText(stage));
}

}  // namespace tt::game
