/*
 * Swaps the logo scene for two additively loaded ones while a loading screen covers the change.
 * LoadMainScene hands the operations to Follow, which takes the first Step at once; Update then
 * steps once per later frame until no operation is pending.
 */
#include "game/boot/LogoSceneController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"

namespace tt::game {

namespace {
constexpr int kLogoSceneIndex = 0, kMainSceneIndex = 1, kEndingSceneIndex = 2;
}

void LogoSceneController::Start() {
  if (loadingScreen && loadingScreen->activeSelf()) {
    if (loadingBar) loadingBar->SetValueWithoutNotify(0.0f);
    loadingScreen->SetActive(false);
  }
}

void LogoSceneController::LoadMainScene() {
  // A second call while loading would queue the unload and both loads again.
  if (following) return;
  SceneManager& scenes = SceneManager::Instance();
  std::vector<AsyncOperation*> ops;
  ops.push_back(scenes.UnloadSceneAsync(kLogoSceneIndex));
  ops.push_back(scenes.LoadSceneAsync(kMainSceneIndex, LoadSceneMode::Additive));
  ops.push_back(scenes.LoadSceneAsync(kEndingSceneIndex, LoadSceneMode::Additive));
  Follow(std::move(ops));
}

void LogoSceneController::Follow(std::vector<AsyncOperation*> _operations) {
  if (loadingScreen) loadingScreen->SetActive(true);
  scenesLoading = std::move(_operations);
  index = 0;
  following = true;
  Step();
}

void LogoSceneController::Update() {
  if (following && steppedAt != Time::frameCount) Step();
}

void LogoSceneController::Step() {
  // Recorded so that Update, running later in the same frame, does not ease the bar twice.
  steppedAt = Time::frameCount;
  while (index < scenesLoading.size() && (!scenesLoading[index] || scenesLoading[index]->isDone)) ++index;
  // Null entries count as finished, so an empty or all-null list ends here on its first step.
  if (index >= scenesLoading.size()) {
    following = false;
    scenesLoading.clear();
    if (loadingScreen) loadingScreen->SetActive(false);
    return;
  }
  totalSceneProgress = 0.0f;
  for (const AsyncOperation* op : scenesLoading)
    if (op) totalSceneProgress += op->progress;
  if (loadingBar) {
    const float bar = loadingBar->value();
    // Covers 80% of the gap each step: bar 0.2 and sum 0.7 give 0.6. The clamp matters because the
    // sum can exceed 1.
    loadingBar->SetValueWithoutNotify(std::clamp(bar + (totalSceneProgress - bar) * 0.8f, 0.0f, 1.0f));
  }
}

}  // namespace tt::game
