#include <gtest/gtest.h>

#include "ModeFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/PositionsManager.h"
#include "game/modes/DarkGameMode.h"
#include "game/core/ShadowFade.h"

namespace tt::game::testing {
namespace {

// The ball with its shadow as the playfield makes them: the shadow's fade keeps it at the designers'
// opacity times the ball's.
class DarkGameModeTest : public ModeFixture {
 public:
  static constexpr float kShadowOpacity = 0.6f;
  static constexpr float kLine = 0.5f;

 protected:
  void SetUp() override {
    ModeFixture::SetUp();
    SetMode(EnumGameModes::Dark);
    positions = modes->gameObject()->AddComponent<PositionsManager>();
    positions->darkModeBallFadePosition = {0.0f, kLine, 0.0f};
    ball = scene->CreateGameObject("Ball");
    ballSprite = ball->AddComponent<SpriteRenderer>();
    ballSprite->color = {0.9f, 0.3f, 0.1f, 1.0f};
    GameObject* shadow = scene->CreateGameObject("Shadow", ball);
    shadowSprite = shadow->AddComponent<SpriteRenderer>();
    shadowSprite->color = {0.0f, 0.0f, 0.0f, 1.0f};
    auto* fade = shadow->AddComponent<ShadowFade>();
    fade->ball = ballSprite;
    fade->shadow = shadowSprite;
    fade->shadowAlpha = kShadowOpacity;
    darkObject = scene->CreateGameObject("Dark");
    dark = darkObject->AddComponent<DarkGameMode>();
    dark->gameModeManager = modes;
    dark->ballSprite = ballSprite;
    dark->shadowSprite = shadowSprite;
    dark->ball = ball;
    dark->positionsManager = positions;
  }

  void At(float y) { ball->transform().SetPosition({0.3f, y, 0.0f}); }

  GameObject* ball = nullptr;
  GameObject* darkObject = nullptr;
  SpriteRenderer* ballSprite = nullptr;
  SpriteRenderer* shadowSprite = nullptr;
  PositionsManager* positions = nullptr;
  DarkGameMode* dark = nullptr;
};

struct FadeCase {
  const char* name;
  float startAlpha;
  float y;
  int frames;
  float expected;
};

class DarkFadeTest : public DarkGameModeTest, public ::testing::WithParamInterface<FadeCase> {};

// Ten per second each way, held to 0..1; the line itself counts as the boy's side.
TEST_P(DarkFadeTest, FadesTenPerSecondWithinBounds) {
  const FadeCase c = GetParam();
  scene->Activate();
  ballSprite->color.a = c.startAlpha;
  At(c.y);
  Steps(c.frames);
  EXPECT_NEAR(ballSprite->color.a, c.expected, 1e-5f);
  EXPECT_NEAR(shadowSprite->color.a, c.expected * kShadowOpacity, 1e-5f);
  EXPECT_FLOAT_EQ(ballSprite->color.r, 0.9f) << "only the opacity changes";
  EXPECT_FLOAT_EQ(shadowSprite->color.r, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DarkFadeTest,
    ::testing::Values(FadeCase{"AboveTheLineFadesOut", 1.0f, 2.0f, 3, 1.0f - 30.0f / 64.0f},
                      FadeCase{"GoneWithinATenthOfASecond", 1.0f, 2.0f, 7, 0.0f},
                      FadeCase{"OnTheLineCountsAsAbove", 1.0f, DarkGameModeTest::kLine, 7, 0.0f},
                      FadeCase{"NeverBelowZero", 0.3f, 2.0f, 40, 0.0f},
                      FadeCase{"BelowTheLineFadesIn", 0.0f, -1.0f, 3, 30.0f / 64.0f},
                      FadeCase{"BackWithinATenthOfASecond", 0.0f, -1.0f, 7, 1.0f},
                      FadeCase{"NeverAboveOne", 0.9f, -1.0f, 40, 1.0f},
                      FadeCase{"ABallStayingBelowKeepsFullOpacity", 1.0f, -3.0f, 100, 1.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DarkGameModeTest, ShadowAgreesWithTheFadeEvenWhenTheModeStartsUnderAHiddenBall) {
  // The ball waits unseen for its serve, so the shadow's own fade has already emptied the sprite
  // before Dark mode's component starts.
  darkObject->SetActive(false);
  scene->Activate();
  ballSprite->color.a = 0.0f;
  Steps(2);
  ASSERT_FLOAT_EQ(shadowSprite->color.a, 0.0f);
  darkObject->SetActive(true);
  Step();
  EXPECT_FLOAT_EQ(dark->InitShadowAlpha(), kShadowOpacity) << "the designers' opacity, not the faded one";

  // A ball going up past the line and coming back down: after every frame (both writers done) the
  // shadow is the ball's opacity times the designers' shadow opacity.
  ballSprite->color.a = 1.0f;
  for (int f = 0; f < 120; ++f) {
    At(-2.0f + 4.0f * static_cast<float>(f < 60 ? f : 120 - f) / 60.0f);
    Step();
    ASSERT_NEAR(shadowSprite->color.a, ballSprite->color.a * kShadowOpacity, 1e-6f) << "frame " << f;
  }
}

TEST_F(DarkGameModeTest, OtherModesLeaveTheBallAlone) {
  SetMode(EnumGameModes::Hidden);
  scene->Activate();
  At(3.0f);
  Steps(20);
  EXPECT_FLOAT_EQ(ballSprite->color.a, 1.0f);
  // Leaving Dark mode keeps the last opacity; the level sets the ball's colour again on the track change.
  SetMode(EnumGameModes::Dark);
  Steps(3);
  const float faded = ballSprite->color.a;
  ASSERT_LT(faded, 1.0f);
  SetMode(EnumGameModes::Normal);
  At(-3.0f);
  Steps(20);
  EXPECT_FLOAT_EQ(ballSprite->color.a, faded);
}

}  // namespace
}  // namespace tt::game::testing
