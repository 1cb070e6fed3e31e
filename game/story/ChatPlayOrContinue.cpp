/*
 * Shows either Play or Continue and keeps the home button's vertical focus links on the one shown.
 * Update decides again only when the pause flag differs from the last frame's copy; a new stage
 * pick leaves that flag alone, so it needs its own call to PlayOrContinueChat.
 */
#include "game/story/ChatPlayOrContinue.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/core/GameStateManager.h"

namespace tt::game {

void ChatPlayOrContinue::Start() {
  // Copying the flag first keeps the first Update from taking an existing pause for a change.
  isPaused = gameStateManager && gameStateManager->gameIsPaused;
  ShowButton(false);
}

void ChatPlayOrContinue::Update() {
  if (!gameStateManager) return;
  const bool paused = gameStateManager->gameIsPaused;
  if (paused != isPaused) {
    // Free play is continued from the music player, never from the chat.
    if (gameStateManager->gameState != EnumGameState::FreePlay)
      PlayOrContinueChat();
    else
      ShowButton(false);
  }
  isPaused = paused;
}

void ChatPlayOrContinue::PlayOrContinueChat() {
  // A run paused in StoryMode with Tutorial pre-chosen gives Play; choosing StoryMode again gives
  // Continue.
  const bool resume = gameStateManager && gameStateManager->gameIsPaused &&
                      gameStateManager->gameStatePreChosen == gameStateManager->gameState;
  ShowButton(resume);
}

void ChatPlayOrContinue::ShowButton(bool _continue) {
  GameObject* shown = _continue ? continueButtonGO : playButtonGO;
  GameObject* hidden = _continue ? playButtonGO : continueButtonGO;
  if (shown) shown->SetActive(true);
  if (hidden) hidden->SetActive(false);
  if (backHomeButton) {
    // Mode and the sideways neighbours stay as the scene set them.
    ui::Selectable* target = _continue ? static_cast<ui::Selectable*>(continueButton) : playButton;
    backHomeButton->navigation.selectOnUp = target;
    backHomeButton->navigation.selectOnDown = target;
  }
}

}  // namespace tt::game
