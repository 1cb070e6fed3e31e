// The logo scene's loaders, sequence choice and loading-screen decorations.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/TimelinePlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Widgets.h"
#include "game/boot/CircleProgress.h"
#include "game/boot/LogoFillFlash.h"
#include "game/boot/LogoSceneController.h"
#include "game/boot/LogosController.h"
#include "game/content/Records.h"
#include "game/platform/PlatformSettings.h"

namespace tt::game {
namespace {

// The timelines stay empty because ChooseSequence is judged by the address it returns, not by
// anything it plays.
TEST(LogosControllerTest, ThePlatformChoosesTheSequence) {
  const Timeline nintendo, android, asia;
  const struct {
    bool onSwitch, asiaBuild;
    const Timeline* want;
  } cases[] = {
      {false, false, &android}, {false, true, &android},  // a phone ignores the market flag
      {true, false, &nintendo}, {true, true, &asia},
  };
  // The rows cover the full truth table of the two flags. The Asia flag matters only together with
  // the Switch flag, so (false, true) must still give the Android sequence.
  for (const auto& c : cases)
    EXPECT_EQ(LogosController::ChooseSequence(c.onSwitch, c.asiaBuild, &nintendo, &android, &asia), c.want)
        << "switch=" << c.onSwitch << " asia=" << c.asiaBuild;
}

// A loading screen with a bar and a filling logo, as the logo scene has them.
class LoaderFixture : public ::testing::Test {
 protected:
  // Log, SceneManager and Time hold state that outlives a test, so they are set back before the
  // scene is built. Both loaders share one screen and one bar, so a test should drive only one of
  // them at a time. Nothing is activated here, which lets a test change the build flags, platform
  // or timelines first.
  void SetUp() override {
    Log::SetEnabled(false);
    SceneManager::Instance().Reset();
    Time::Reset();
    auto* canvas = ui::CreateCanvas(scene, "Canvas");
    screen = ui::CreateUiObject(scene, "Loading Screen", canvas->gameObject());
    bar = ui::CreateSlider(scene, screen, "Bar");
    fill = ui::CreateImage(scene, screen, "Fill", Color::white());
    fill->type = ui::ImageType::Filled;
    director = scene.CreateGameObject("Director");
    player = director->AddComponent<TimelinePlayer>();
    logos = director->AddComponent<LogosController>();
    logos->loadingScreen = screen;
    logos->loadingBar = bar;
    logos->logoFill = fill;
    logos->playableDirector = player;
    // The loader gets the addresses of the fixture's timelines, so a test can still fill in a
    // duration or signals after SetUp.
    logos->playableAndroid = &android;
    logos->playableNintendo = &nintendo;
    logos->playableNintendoAsia = &asia;
    logos->buildSettings = &build;
    second = director->AddComponent<LogoSceneController>();
    second->loadingScreen = screen;
    second->loadingBar = bar;
  }
  // The requested platform is static. If the Switch value stayed set, later tests that count on
  // the Android timeline would get another sequence.
  void TearDown() override {
    PlatformSettings::requestedPlatform = EnumPlatform::Mobile;
    SceneManager::Instance().Reset();
  }
  // Time moves first so that Update sees the new step. SceneManager::EndFrame is not part of this,
  // so a test that wants a requested scene built must call it itself.
  void Frame() {
    Time::Advance(1.0f / 60.0f);
    scene.Update();
    scene.LateUpdate();
  }
  Scene scene{"logo", 0};
  Timeline android, nintendo, asia;
  BuildSO build;
  GameObject* screen = nullptr;
  GameObject* director = nullptr;
  ui::Slider* bar = nullptr;
  ui::Image* fill = nullptr;
  TimelinePlayer* player = nullptr;
  LogosController* logos = nullptr;
  LogoSceneController* second = nullptr;
};

TEST_F(LoaderFixture, StartPlaysThePlatformsSequenceAndHidesTheLoadingScreen) {
  // Both settings are needed to reach the Asia sequence; either one alone selects another
  // timeline.
  build.isNintendoAsiaBuild = true;
  PlatformSettings::requestedPlatform = EnumPlatform::Switch;
  // Values other than zero, so that the zeros checked below prove a reset and not just an
  // untouched default.
  bar->SetValueWithoutNotify(0.6f);
  fill->SetFillAmount(0.6f);
  scene.Activate();
  Frame();
  EXPECT_EQ(player->playable(), &asia);
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_FLOAT_EQ(bar->value(), 0.0f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f);
}

TEST_F(LoaderFixture, TheBarShowsRawProgressWhileTheFillChasesItAndJumpsPast80Percent) {
  scene.Activate();
  Frame();
  // The loader is given a pointer to this local and reads it again in later frames, so the test
  // plays the part of the engine by setting progress and isDone by hand.
  AsyncOperation op;
  const struct {
    float progress, bar, fill;
  } steps[] = {
      {0.5f, 0.5f, 0.4f},           // 80 % of the way from 0 to 0.5
      {0.5f, 0.5f, 0.48f},          // and on toward it
      {0.85f, 0.85f, 0.896f},       // past 80 %: toward full, not toward 0.85
      {0.85f, 0.85f, 0.9792f},
  };
  op.progress = steps[0].progress;
  logos->Follow(&op);  // the first turn is taken at once
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_FLOAT_EQ(bar->value(), steps[0].bar);
  EXPECT_NEAR(fill->fillAmount(), steps[0].fill, 1e-5f);
  // Starts at 1 because Follow has already taken step 0. The fill moves 80 % of the remaining way
  // each turn: 0.4 + 0.1 * 0.8 = 0.48, then toward 1 it is 0.48 + 0.52 * 0.8 = 0.896, and 0.896 +
  // 0.104 * 0.8 = 0.9792.
  for (size_t i = 1; i < std::size(steps); ++i) {
    op.progress = steps[i].progress;
    Frame();
    EXPECT_FLOAT_EQ(bar->value(), steps[i].bar) << i;
    EXPECT_NEAR(fill->fillAmount(), steps[i].fill, 1e-5f) << i;
  }
  // One more step of the fill would have given 0.9792 + 0.0208 * 0.8 = 0.99584, so the unchanged
  // value below shows that the turn which sees isDone skips it.
  op.progress = 1.0f;
  op.isDone = true;
  Frame();
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_FALSE(logos->loading());
  EXPECT_NEAR(fill->fillAmount(), 0.9792f, 1e-5f) << "the last turn only hides";
}

TEST_F(LoaderFixture, ALoadDoneInTheFirstFrameHidesAtOnceWithoutTouchingTheFill) {
  scene.Activate();
  Frame();
  // A marker value: a single chasing step toward full would turn it into 0.25 + 0.75 * 0.8 = 0.85.
  // The bar, in contrast, still takes the final progress.
  fill->SetFillAmount(0.25f);
  AsyncOperation op;
  op.progress = 1.0f;
  op.isDone = true;
  logos->Follow(&op);
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
}

TEST_F(LoaderFixture, TheSequencesEndStartsTheMainScenesLoadOnce) {
  int built = 0;
  SceneManager::Instance().Register(1, "main", [&](Scene&) { ++built; });
  // Ten frames last about 0.167 s, so the signal at 0.1 s falls inside the loop below, among the
  // direct calls. However many requests are made, scene 1 may be built only once.
  android.duration = 0.1f;
  android.signals.push_back({0.1f, [this] { logos->GoToMainScene(); }});
  scene.Activate();
  for (int i = 0; i < 10; ++i) {
    Frame();
    logos->GoToMainScene();  // repeated calls while loading start nothing new
  }
  EXPECT_TRUE(logos->loading());
  SceneManager::Instance().EndFrame();
  // The limit of ten turns makes a load that never completes fail the check below instead of
  // hanging the test.
  for (int i = 0; i < 10 && built == 0; ++i) SceneManager::Instance().EndFrame();
  EXPECT_EQ(built, 1);
}

TEST_F(LoaderFixture, TheSecondLoaderFollowsTheSumOfItsOperationsClampedToOne) {
  scene.Activate();
  Frame();
  AsyncOperation unload, main, ending;
  unload.progress = 0.0f;
  main.progress = 0.5f;
  ending.progress = 0.0f;
  // The sum is 0 + 0.5 + 0 = 0.5, and the bar covers 80 % of the way from 0 to it in the first
  // turn, giving 0.4.
  second->Follow({&unload, &main, &ending});
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_FLOAT_EQ(second->totalProgress(), 0.5f);
  EXPECT_FLOAT_EQ(bar->value(), 0.4f);

  unload.progress = 1.0f;
  unload.isDone = true;
  main.progress = 0.5f;
  ending.progress = 0.2f;
  Frame();
  // The total itself is not clamped: 1 + 0.5 + 0.2 = 1.7. Only the bar stops at 1, where the plain
  // step would have reached 1.44.
  EXPECT_FLOAT_EQ(second->totalProgress(), 1.7f);
  EXPECT_FLOAT_EQ(bar->value(), 1.0f) << "0.4 + (1.7 - 0.4) * 0.8 is past full";

  // Progress stays at 0.5 here and at 0.2 for the ending, so it is the isDone flags, all three of
  // them, that end the loading.
  main.isDone = true;
  Frame();
  EXPECT_TRUE(second->loading()) << "the ending scene is still loading";
  ending.isDone = true;
  Frame();
  EXPECT_FALSE(second->loading());
  EXPECT_FALSE(screen->activeSelf());
}

// The hue is a triangle wave with a period of 2/3 s and a slope of 3 per second. At 0.75 s the
// second period is 1/12 s old, which gives 3 / 12 = 0.25.
TEST(CircleProgressTest, HueRisesForAThirdOfASecondThenFalls) {
  const struct {
    double t;
    float hue;
  } cases[] = {{0.0, 0.0f}, {1.0 / 6, 0.5f}, {1.0 / 3, 1.0f}, {0.5, 0.5f}, {2.0 / 3, 0.0f}, {0.75, 0.25f}};
  for (const auto& c : cases) EXPECT_NEAR(CircleProgress::HueAt(c.t), c.hue, 1e-5f) << c.t;
}

TEST(CircleProgressTest, TurnsAndTakesTheRainbowColourKeepingItsAlpha) {
  Time::Reset();
  Scene scene("s", 0);
  auto* canvas = ui::CreateCanvas(scene, "Canvas");
  ui::Image* ring = ui::CreateImage(scene, canvas->gameObject(), "Ring", {1, 1, 1, 0.4f});
  ring->gameObject()->AddComponent<CircleProgress>();
  scene.Activate();
  Time::Advance(1.0f / 6.0f);  // hue 0.5: cyan
  scene.Update();
  EXPECT_NEAR(ring->color.r, 0.0f, 1e-4f);
  EXPECT_NEAR(ring->color.g, 1.0f, 1e-4f);
  EXPECT_NEAR(ring->color.b, 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(ring->color.a, 0.4f);
  // The ring turns by -200 degrees a second, so a sixth of a second gives about -33.3 degrees.
  EXPECT_NEAR(ring->transform().localEulerAngles.z, -200.0f / 6.0f, 1e-3f);
}

TEST(LogoFillFlashTest, SwingsBetweenItsColoursByTheSineOfItsPhase) {
  Time::Reset();
  Scene scene("s", 0);
  auto* canvas = ui::CreateCanvas(scene, "Canvas");
  ui::Image* image = ui::CreateImage(scene, canvas->gameObject(), "Fill", Color::white());
  auto* flash = image->gameObject()->AddComponent<LogoFillFlash>();
  flash->image = image;
  flash->colorMin = {0, 0, 0, 1};
  flash->colorMax = {1, 0.5f, 0, 1};
  scene.Activate();
  // The phase runs at 3 radians a second, so pi / 6 seconds bring it to pi / 2 and the colour to
  // colorMax. The same step again reaches pi, where the sine is zero and colorMin returns.
  const float dt = static_cast<float>(M_PI / 2 / 3);  // a quarter swing: |sin| = 1
  Time::Advance(dt);
  scene.Update();
  EXPECT_NEAR(image->color.r, 1.0f, 1e-4f);
  EXPECT_NEAR(image->color.g, 0.5f, 1e-4f);
  Time::Advance(dt);
  scene.Update();  // half a swing: back at the first colour
  EXPECT_NEAR(image->color.r, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace tt::game
