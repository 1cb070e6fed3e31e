/*
 * Checks that a shadow's alpha is shadowAlpha times the ball's current alpha, recomputed on each
 * frame: with 0.8, ball alphas 0, 0.5 and 1 give 0, 0.4 and 0.8.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/ShadowFade.h"

namespace tt::game {
namespace {

TEST(ShadowFadeTest, ShadowFollowsTheBallsOpacity) {
  Scene scene("s", 0);
  auto* ballObject = scene.CreateGameObject("ball");
  auto* ball = ballObject->AddComponent<SpriteRenderer>();
  auto* shadowObject = scene.CreateGameObject("shadow", ballObject);
  auto* shadow = shadowObject->AddComponent<SpriteRenderer>();
  auto* fade = shadowObject->AddComponent<ShadowFade>();
  fade->ball = ball;
  fade->shadow = shadow;
  fade->shadowAlpha = 0.8f;
  scene.Activate();
  for (float alpha : {0.0f, 0.5f, 1.0f}) {
    ball->color.a = alpha;
    // Both passes run before the reading.
    scene.Update();
    scene.LateUpdate();
    EXPECT_FLOAT_EQ(shadow->color.a, 0.8f * alpha);
  }
}

}  // namespace
}  // namespace tt::game
