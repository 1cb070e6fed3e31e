/*
 * Runs a repeating cycle of wait, rise and fall on one number, percent. Each step hands percent to
 * the wave as its height and to the markers as their fade. Outside the mode, Update only undoes
 * these effects, once.
 */
#include "game/modes/HiddenGameMode.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/content/LevelManager.h"
#include "game/modes/GameModeManager.h"
#include "game/modes/HiddenWaves.h"

namespace tt::game {

namespace {
constexpr float kRiseShare = 0.025f;  // of the remaining height, per frame
constexpr float kTop = 0.995f;
constexpr float kFallPerSecond = 0.3f;
}  // namespace

void HiddenGameMode::Start() { timerWait = timerWaitMax; }

bool HiddenGameMode::OnBeach() const {
  return levelManager && levelManager->currentLevel && levelManager->currentLevel->levelType == EnumLevels::Beach;
}

void HiddenGameMode::SetMarkers(float _fraction) {
  const Color c = Color::Lerp(hitBoxTransparent, hitBoxFullColor, _fraction);
  for (SpriteRenderer* marker : {hitboxLeft, hitboxCenter, hitboxRight})
    if (marker) marker->color = c;
}

void HiddenGameMode::Update() {
  if (!gameModeManager->IsMode(EnumGameModes::Hidden)) {
    // Percent, direction and wait time are kept, so coming back to the mode resumes the cycle
    // where it stopped.
    if (resetStuffWhenModeChanges) {
      wave->MoveTo(0.0f);
      SetMarkers(1.0f);
      resetStuffWhenModeChanges = false;
    }
    return;
  }
  if (timerWait > 0.0f)
    timerWait -= Time::deltaTime;
  else
    MoveWave();
  resetStuffWhenModeChanges = true;
}

void HiddenGameMode::MoveWave() {
  if (goingUp) {
    // A fixed share per frame, not per second: the rise is paced by frames.
    if (percent < kTop) {
      // The steps shrink towards 1 without reaching it, so kTop ends the rise: from 0 that takes
      // about 210 frames.
      percent += (1.0f - percent) * kRiseShare;
    } else {
      goingUp = false;
      percent = 1.0f;
    }
  } else if (percent > 0.0f) {
    percent -= kFallPerSecond * Time::deltaTime;
  } else {
    timerWait = timerWaitMax;
    percent = 0.0f;
    wave->ChangeSprite();
    goingUp = true;
  }
  wave->MoveTo(OnBeach() ? percent : 0.0f);
  // Markers stay full up to percent 0.5, are half faded at 0.75 and gone at 1.
  SetMarkers(std::min((1.0f - percent) * 2.0f, 1.0f));
}

}  // namespace tt::game
