#include "game/modes/DarkGameMode.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/PositionsManager.h"
#include "game/modes/GameModeManager.h"
#include "game/core/ShadowFade.h"

namespace tt::game {

namespace {
constexpr float kFadePerSecond = 10.0f;
}

void DarkGameMode::Start() {
  // The shadow's sprite may already have been faded with a hidden ball (the first ball waits
  // unseen for its serve); the opacity the designers gave the shadow is the one its fade keeps.
  if (const auto* fade = shadowSprite->GetComponent<ShadowFade>())
    initShadowAlpha = fade->shadowAlpha;
  else
    initShadowAlpha = shadowSprite->color.a;
}

void DarkGameMode::Update() {
  if (!gameModeManager->IsMode(EnumGameModes::Dark)) return;
  float a = ballSprite->color.a;
  float rate = 0.0f;
  if (ball->transform().position().y < positionsManager->darkModeBallFadePosition.y) {
    if (a < 1.0f) rate = kFadePerSecond;
  } else if (a > 0.0f) {
    rate = -kFadePerSecond;
  }
  a = std::clamp(a + Time::deltaTime * rate, 0.0f, 1.0f);
  ballSprite->color.a = a;
  shadowSprite->color.a = a * initShadowAlpha;
}

}  // namespace tt::game
