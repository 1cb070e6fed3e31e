/*
 * Turns a held pointer or Return key into a skip request for the ending and shows the progress as
 * the fill's width. The request is the controller's skipScene flag, which is set here and not
 * taken back.
 */
#include "game/story/LongClickButton.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/story/EndLevelController.h"

namespace tt::game {

void LongClickButton::Update() {
  if (holdDown || Input::GetKey(KeyCode::Return)) {
    if (holdTimer < holdTime)
      holdTimer += Time::deltaTime;
    else if (endLevelController)
      endLevelController->skipScene = true;
  } else {
    holdTimer = 0.0f;
  }
  if (!fillImage) return;
  Vector3 scale = fillImage->transform().localScale;
  // After the request the bar stays full, although letting go still resets holdTimer.
  if (endLevelController && endLevelController->skipScene) {
    scale = {1.0f, 1.0f, 1.0f};
  } else {
    scale.x = holdTime > 0.0f ? std::clamp(holdTimer / holdTime, 0.0f, 1.0f) : 1.0f;
  }
  fillImage->transform().localScale = scale;
}

}  // namespace tt::game
