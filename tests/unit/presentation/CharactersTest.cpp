/*
 * Steps a playfield frame by frame and checks the girl, the boy and the objects that depend on
 * them. A swing sets place, mirroring and timer at once; later frames run the timer down, and at
 * its end the character returns to its standing place. A pause or a countdown holds both timer and
 * animation. Further tests watch the girl's opacity, which depends on where a ball is and what it
 * is aimed at, and the two objects that follow a character. Time passes through Step and Steps, so
 * a check made before the next one sees just the immediate effect of a call.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PresentationFixture.h"
#include "game/persistence/SaveData.h"

namespace tt::game::testing {
namespace {

class CharactersTest : public PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    BuildAll();
    Run();
    Step();  // every component's first frame: what they measure at start is measured
  }

  Vector3 GirlAt() const { return girlObject->transform().position(); }
  Vector3 BoyAt() const { return boyObject->transform().position(); }
};

enum class Who { Girl, Boy };
enum class Hold { Paused, CountingDown };

class SwingHoldTest : public CharactersTest, public ::testing::WithParamInterface<std::tuple<Who, Hold>> {};

TEST_P(SwingHoldTest, ASwingAndItsAnimationStandStillWhileTheGameIsHeld) {
  const bool isGirl = std::get<0>(GetParam()) == Who::Girl;
  Animator* animator = isGirl ? GirlAnimator() : BoyAnimator();
  // References, not copies: the checks below follow the live timer of whichever character is
  // tested, and writing flag pauses the game or starts the countdown.
  float& timer = isGirl ? girl->timer : boy->timer;
  bool& flag = std::get<1>(GetParam()) == Hold::Paused ? state->gameIsPaused : state->countingDown;
  isGirl ? girl->MoveTo(EnumHitboxSide::Left) : boy->MoveTo(EnumHitboxSide::Left);
  Steps(5);
  const float left = timer;
  const int frame = animator->currentFrame();
  const float clip = animator->stateTime();
  EXPECT_NEAR(left, 0.45f - 5 * kDt, 1e-5f);

  flag = true;
  Steps(60);  // within the countdown's three beats, which would end in a serve
  EXPECT_FLOAT_EQ(timer, left);
  EXPECT_EQ(animator->speed, 0.0f);
  EXPECT_EQ(animator->currentFrame(), frame);
  EXPECT_FLOAT_EQ(animator->stateTime(), clip);
  EXPECT_EQ(isGirl ? GirlAt() : BoyAt(), isGirl ? positions->girlHitLeft : positions->boyHitLeft)
      << "still out at the hit place";

  flag = false;
  Step();
  EXPECT_EQ(animator->speed, 1.0f);
  EXPECT_FLOAT_EQ(timer, left - kDt) << "resumes where it stopped";
  // Six frames of the swing are used up by now, and forty more outlast the rest. The timer then
  // rests at -10, its value while no swing is running.
  Steps(40);
  EXPECT_EQ(timer, -10.0f);
  EXPECT_EQ(isGirl ? GirlAt() : BoyAt(), isGirl ? positions->girlStandCenter : positions->boyStandCenter);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwingHoldTest,
                         ::testing::Combine(::testing::Values(Who::Girl, Who::Boy),
                                            ::testing::Values(Hold::Paused, Hold::CountingDown)));

// Counts the triggers that reach a character's animator: a probe controller sends every trigger to a
// state of its own name, and a state entered this frame has played exactly one frame of clip.
class TriggerCountTest : public CharactersTest, public ::testing::WithParamInterface<Who> {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    const bool isGirl = GetParam() == Who::Girl;
    const std::string who = isGirl ? "Girl" : "Boy";
    // The controller is put together as JSON: four states of one picture each, and for each
    // trigger a transition from any state, such as GirlHit to Hit. The conditional strings leave
    // out the comma before the first item of a list.
    std::string json = R"({"default": "Idle", "states": [)";
    for (const char* s : {"Idle", "Hit", "Reset", "Restart"})
      json += std::string(s == std::string("Idle") ? "" : ",") + R"({"name": ")" + s +
              R"(", "frames": ["girl_idle_0.svg"], "fps": 1})";
    json += R"(], "transitions": [)";
    for (const char* t : {"Hit", "Reset", "Restart"})
      json += std::string(t == std::string("Hit") ? "" : ",") + R"({"from": "*", "trigger": ")" + who + t +
              R"(", "to": ")" + t + R"("})";
    json += "]}";
    std::string error;
    animator = isGirl ? GirlAnimator() : BoyAnimator();
    animator->runtimeAnimatorController = AnimatorController::Parse(
        json, "probe", std::string(TT_SOURCE_DIR) + "/assets/art/playfield/girl", 100.0f, &error);
    // GoogleTest skips the test body after a fatal failure in SetUp, so nothing is counted without
    // the probe controller in place.
    ASSERT_NE(animator->runtimeAnimatorController, nullptr) << error;
    animator->Play("Idle");
  }

  void Swing(EnumHitboxSide side) { GetParam() == Who::Girl ? girl->MoveTo(side) : boy->MoveTo(side); }
  void Restart() { GetParam() == Who::Girl ? girl->RestartGirl() : boy->RestartBoy(); }

  void Count(int frames) {
    for (int i = 0; i < frames; ++i) {
      // One frame at a time, because a state can be recognised as just entered for a single frame.
      // Its time is then exactly kDt, zero plus one step, so the comparison needs no tolerance.
      // Idle is left out since Play enters it without a trigger.
      Step();
      if (animator->stateTime() == kDt && animator->currentStateName() != "Idle")
        ++fired[std::string(animator->currentStateName())];
    }
  }

  Animator* animator = nullptr;
  std::map<std::string, int> fired;
};

TEST_P(TriggerCountTest, EachSwingThatRunsOutFiresOneResetAndAnIdleCharacterNone) {
  Count(200);
  // This has to come before the first lookup: fired["Hit"] adds an entry of zero when there is
  // none, and the map would no longer be empty.
  EXPECT_TRUE(fired.empty()) << "idle";

  Swing(EnumHitboxSide::Left);
  Count(100);
  EXPECT_EQ(fired["Hit"], 1);
  EXPECT_EQ(fired["Reset"], 1);

  // A second swing during the first restarts the timer: two hits, still one reset.
  fired.clear();
  Swing(EnumHitboxSide::Right);
  Count(10);
  Swing(EnumHitboxSide::Center);
  Count(100);
  EXPECT_EQ(fired["Hit"], 2);
  EXPECT_EQ(fired["Reset"], 1);

  // A restart ends a swing without its reset.
  fired.clear();
  Swing(EnumHitboxSide::Left);
  Count(3);
  Restart();
  Count(100);
  EXPECT_EQ(fired["Restart"], 1);
  // The clear above removed the Reset entry of the earlier part, and count adds none, so zero
  // means that the state was not entered after this swing began.
  EXPECT_EQ(fired.count("Reset"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Characters, TriggerCountTest, ::testing::Values(Who::Girl, Who::Boy));

struct SwingCase {
  const char* name;
  Who who;
  std::vector<EnumHitboxSide> sides;  // swung one after another, within one swing
  const char* place;                  // where the last one leaves the character
  float scaleX;
};

class MirrorTest : public CharactersTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(MirrorTest, TheBoyMirrorsForARightHitTheGirlForALeftOneAndOnlyTheSwingsEndUndoesIt) {
  const SwingCase& c = GetParam();
  const bool isGirl = c.who == Who::Girl;
  // Each swing gets one frame before the next, so the timer ends one kDt below 0.45 only if the
  // last swing restarted it. In BoyRightThenLeftStaysMirrored the right hit sets the scale to -1,
  // and the left hit moves the boy to boyLeft but leaves the -1.
  for (EnumHitboxSide side : c.sides) {
    isGirl ? girl->MoveTo(side) : boy->MoveTo(side);
    Step();
  }
  // The cases name their places because the positions exist only once the fixture is set up, after
  // the parameters were built. An unknown name makes at throw, so a misspelt case fails.
  const std::map<std::string, Vector3> places = {
      {"girlStand", positions->girlStandCenter}, {"girlLeft", positions->girlHitLeft},
      {"girlRight", positions->girlHitRight},    {"boyStand", positions->boyStandCenter},
      {"boyLeft", positions->boyHitLeft},        {"boyRight", positions->boyHitRight}};
  GameObject* who = isGirl ? girlObject : boyObject;
  EXPECT_EQ(who->transform().position(), places.at(c.place));
  EXPECT_EQ(who->transform().localScale, (Vector3{c.scaleX, 1, 1}));
  EXPECT_NEAR(isGirl ? girl->timer : boy->timer, 0.45f - kDt, 1e-6f) << "every swing restarts the timer";

  Steps(40);
  EXPECT_EQ(who->transform().position(), places.at(isGirl ? "girlStand" : "boyStand"));
  EXPECT_EQ(who->transform().localScale, Vector3::one());
}

using S = EnumHitboxSide;
// A centre swing changes neither place nor mirroring: after a left hit the boy stays at boyLeft,
// and from standing he stays at boyStand.
INSTANTIATE_TEST_SUITE_P(
    Cases, MirrorTest,
    ::testing::Values(SwingCase{"BoyRight", Who::Boy, {S::Right}, "boyRight", -1},
                      SwingCase{"BoyLeft", Who::Boy, {S::Left}, "boyLeft", 1},
                      SwingCase{"BoyRightThenLeftStaysMirrored", Who::Boy, {S::Right, S::Left}, "boyLeft", -1},
                      SwingCase{"BoyCentreStaysPut", Who::Boy, {S::Left, S::Center}, "boyLeft", 1},
                      SwingCase{"BoyCentreFromStanding", Who::Boy, {S::Center}, "boyStand", 1},
                      SwingCase{"GirlLeft", Who::Girl, {S::Left}, "girlLeft", -1},
                      SwingCase{"GirlRight", Who::Girl, {S::Right}, "girlRight", 1},
                      SwingCase{"GirlLeftThenRightStaysMirrored", Who::Girl, {S::Left, S::Right}, "girlRight", -1},
                      SwingCase{"GirlCentreStaysPut", Who::Girl, {S::Right, S::Center}, "girlRight", 1},
                      SwingCase{"GirlCentreFromStanding", Who::Girl, {S::Center}, "girlStand", 1}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(CharactersTest, ARetrySwingJumpsToThePlaceAndMirrorsOnlyTowardsTheLeft) {
  EXPECT_EQ(girl->baseBallGirlDistance, positions->bottomCenter - positions->girlStandCenter);
  // This overload takes a place instead of a side. No frame passes between the calls and the
  // checks, so place and mirroring must change at once and the timer must still hold the full
  // 0.45.
  girl->MoveTo(Vector3{0.7f, -5.0f, 0});
  EXPECT_EQ(GirlAt(), (Vector3{0.7f, -5.0f, 0}));
  EXPECT_EQ(girlObject->transform().localScale, Vector3::one()) << "to the right of where she stood";
  girl->MoveTo(Vector3{0.2f, -5.0f, 0});
  EXPECT_EQ(girlObject->transform().localScale, (Vector3{-1, 1, 1}));
  EXPECT_FLOAT_EQ(girl->timer, 0.45f);
}

TEST_F(CharactersTest, RestartPutsBothBackAtOnceAndShowsThemStanding) {
  girl->MoveTo(EnumHitboxSide::Left);
  boy->MoveTo(EnumHitboxSide::Right);
  Steps(3);
  // Fatal if she is not swinging, because finding her in Idle after the restart would then prove
  // nothing.
  ASSERT_EQ(GirlAnimator()->currentStateName(), "Swing");
  state->countingDown = true;  // a restart arms the countdown, which holds the animations
  girl->RestartGirl();
  boy->RestartBoy();
  for (GameObject* who : {girlObject, boyObject}) EXPECT_EQ(who->transform().localScale, Vector3::one());
  EXPECT_EQ(GirlAt(), positions->girlStandCenter);
  EXPECT_EQ(BoyAt(), positions->boyStandCenter);
  EXPECT_EQ(girl->timer, -10.0f);
  EXPECT_EQ(boy->timer, -10.0f);
  EXPECT_FALSE(girl->toReset);
  // The countdown sets the animation speed to zero, yet the change to Idle must go through in this
  // frame, or the characters would stay frozen in mid-swing while it lasts.
  Step();
  EXPECT_EQ(GirlAnimator()->currentStateName(), "Idle") << "held, but standing";
  EXPECT_EQ(BoyAnimator()->currentStateName(), "Idle");
}

// --- the girl's translucency ---

class GirlAlphaTest : public CharactersTest {
 protected:
  // A ball coming down at the girl's centre zone, at height y.
  void AimAtHer(BallParts& b, float y) {
    b.move->toHitbox = {EnumHitboxSide::Bottom, EnumHitboxSide::Center};
    b.Place({0, y});
  }
  float Alpha() const { return girlSprite->color.a; }
};

TEST_F(GirlAlphaTest, SheFadesToAThirdAtAFifthOfTheWayPerFrameWhileABallAimedAtHerIsClose) {
  AimAtHer(ballSecond, positions->alphaGirlPosition.y);  // either ball will do; at the line counts
  // Follows the easing alongside the component: a frame covers a fifth of the distance left to
  // 0.3, so the opacity goes 1, 0.86, 0.748 and reaches about 0.529 after five frames.
  float expected = 1.0f;
  for (int i = 0; i < 5; ++i) {
    Step();
    expected += (0.3f - expected) * 0.2f;
    EXPECT_NEAR(Alpha(), expected, 1e-5f) << i;
  }
  EXPECT_NEAR(girlSprite->color.r, 0.9f, 1e-6f) << "only the opacity changes";
  // A hundredth above the line is enough to turn the target from 0.3 to 1, so she brightens from
  // about 0.529 to about 0.624.
  ballSecond.Place({0, positions->alphaGirlPosition.y + 0.01f});
  Step();
  expected += (1.0f - expected) * 0.2f;
  EXPECT_NEAR(Alpha(), expected, 1e-5f) << "above the line she comes back";
}

struct AlphaCase {
  const char* name;
  EnumHitboxSide player, zone;
  bool countingDown, paused;
  bool fades;
};

class GirlAlphaRuleTest : public GirlAlphaTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(GirlAlphaRuleTest, OnlyABallForHerCentreZoneMakesHerTranslucentAndNeverDuringTheCountdown) {
  const AlphaCase& c = GetParam();
  ball.move->toHitbox = {c.player, c.zone};
  ball.Place({0, positions->alphaGirlPosition.y - 1.0f});
  state->countingDown = c.countingDown;
  state->gameIsPaused = c.paused;
  // Starts between the two targets, so one step tells which was chosen: 0.54 on the way to 0.3,
  // 0.68 on the way to 1.
  girlSprite->color.a = 0.6f;
  Step();
  EXPECT_NEAR(Alpha(), 0.6f + ((c.fades ? 0.3f : 1.0f) - 0.6f) * 0.2f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GirlAlphaRuleTest,
    ::testing::Values(AlphaCase{"CentreZone", S::Bottom, S::Center, false, false, true},
                      AlphaCase{"LeftZone", S::Bottom, S::Left, false, false, false},
                      AlphaCase{"BoysCentre", S::Top, S::Center, false, false, false},
                      AlphaCase{"CountingDown", S::Bottom, S::Center, true, false, false},
                      AlphaCase{"PausedStillRuns", S::Bottom, S::Center, false, true, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(GirlAlphaTest, SwitchedOffSheVanishesAtOnceAndFadesBackInFromNothing) {
  girl->gameObject()->GetComponent<GirlAlpha>()->ShowGirl(false);
  Step();
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_NEAR(girlSprite->color.g, 0.8f, 1e-6f);
  Steps(10);
  EXPECT_EQ(Alpha(), 0.0f);
  // Hiding skips the easing, but the way back uses it from zero: 0.2 after one frame, then 0.2 +
  // 0.8 * 0.2 = 0.36.
  girl->gameObject()->GetComponent<GirlAlpha>()->ShowGirl(true);
  Step();
  EXPECT_NEAR(Alpha(), 0.2f, 1e-6f);
  Step();
  EXPECT_NEAR(Alpha(), 0.36f, 1e-6f);
}

TEST(GirlAlphaSaveTest, TheSavedSettingDecidesWhetherSheIsShownFromTheStart) {
  for (bool shown : {false, true}) {
    SaveData::current().ShowGirl(shown);
    Scene scene("s", 1);
    GameObject* go = scene.CreateGameObject("girl");
    // The sprite's own opacity of 0.4 must not survive: both derived colours keep its red, green
    // and blue but take 1 and 0.3 as their opacity.
    go->AddComponent<SpriteRenderer>()->color = {0.5f, 0.5f, 0.5f, 0.4f};
    auto* alpha = go->AddComponent<GirlAlpha>();
    GameObject* managers = scene.CreateGameObject("managers");
    alpha->gameStateManager = managers->AddComponent<GameStateManager>();
    alpha->positionsManager = managers->AddComponent<PositionsManager>();
    scene.Activate();
    scene.Update();
    EXPECT_EQ(alpha->showGirl, shown);
    EXPECT_EQ(alpha->fullAlpha, (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(alpha->semiAlpha, (Color{0.5f, 0.5f, 0.5f, 0.3f}));
  }
  // Leaves the shared save data with the girl shown, whatever the order of the loop.
  SaveData::current().ShowGirl(true);
}

// --- the two followers ---

TEST_F(CharactersTest, TheLockOutBarRidesWithTheGirlAndShrinksWithTheLockOut) {
  Transform& bar = stage.lockoutBar->transform();
  // Measured while she stands and checked again after the key press has moved her to girlHitLeft,
  // so the bar must have travelled with her.
  const Vector3 offset = bar.position() - GirlAt();
  const float base = stage.lockoutBar->GetComponent<CantHitFollowGirl>()->baseScaleX;
  EXPECT_FLOAT_EQ(base, 1.0f) << "the bar's own width, measured at start";
  Step();
  EXPECT_EQ(bar.localScale.x, 0.0f) << "no lock-out, no bar";
  Input::FeedKey(KeyCode::LeftArrow, true);
  Step();
  Input::FeedKey(KeyCode::LeftArrow, false);
  EXPECT_FLOAT_EQ(bar.localScale.x, base) << "full right after the press";
  Steps(8);  // a quarter second is 16 frames: half of it has run down
  EXPECT_NEAR(bar.localScale.x, base * hitInput->Timer() / hitInput->TimerMax(), 1e-6f);
  // The line before would hold at whatever speed the timer ran, so this one ties the bar to
  // elapsed frames: 8 of 16 leave about half. The tolerance allows for roughly one frame, 1/16 =
  // 0.0625.
  EXPECT_NEAR(bar.localScale.x, base * 0.5f, 0.07f);
  EXPECT_EQ(bar.position(), GirlAt() + offset);
  EXPECT_EQ(GirlAt(), positions->girlHitLeft);
}

TEST_F(CharactersTest, TheCountdownPictureStaysLevelWithTheBoy) {
  Transform& picture = stage.countDownSprite->transform();
  // Gap and height are taken before the boy moves. After one frame the gap must be the same at his
  // new place, while the height must not have changed.
  const float dx = picture.position().x - BoyAt().x;
  const float y = picture.position().y;
  boy->MoveTo(EnumHitboxSide::Right);
  Step();
  EXPECT_FLOAT_EQ(picture.position().x, positions->boyHitRight.x + dx);
  EXPECT_FLOAT_EQ(picture.position().y, y);
}

}  // namespace
}  // namespace tt::game::testing
