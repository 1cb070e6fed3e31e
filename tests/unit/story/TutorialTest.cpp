/*
 * Plays the three-panel tutorial frame by frame with fed keys and console buttons, and checks
 * which panel shows, how it looks and fades, and that a win is saved. A test calls Build to make
 * the scene, CheckForTutorial to start the panels where it needs them, and Frame to step input,
 * time and updates together. Time, the requested platform and the save record are reached through
 * static members, so SetUp and TearDown put them back between tests. The component pointers belong
 * to the latest scene and are stale after the next Build.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/TextEngine.h"
#include "game/content/ContentLoader.h"
#include "game/core/GameStateManager.h"
#include "game/flow/WinGame.h"
#include "game/persistence/SaveCommands.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"
#include "game/settings/LanguageSettings.h"
#include "game/story/TutorialManager.h"
#include "game/story/TutorialPanelController.h"
#include "scenes/MainSceneTutorial.h"

namespace tt::game {
namespace {

// A sixty-fourth is exact in binary, so frame times add up without rounding: 16 frames are 0.25 s
// and 12 are 0.1875 s.
constexpr float kDt = 1.0f / 64.0f;

// The tutorial as the main scene wires it (its own builder), over a bare game state and the build's
// content, with the save folder in a scratch directory.
class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Application::assetsPath = TT_BINARY_DIR "/assets";
    // The process id keeps test processes that run side by side out of each other's saves. The
    // folder is emptied first because an earlier process may have had the same id.
    dataDir = std::filesystem::temp_directory_path() / ("tt_tutorial_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Application::persistentDataPath = dataDir.string();
    auto loaded = LoadContent(Application::assetsPath);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with null
    // content.
    ASSERT_TRUE(loaded);
    content = std::move(loaded.content);
    std::string error;
    ui::LoadFontChains(ui::TextEngine::Get(), Application::assetsPath, &error);
    SaveData fresh;
    SaveData::current(&fresh);
  }
  void TearDown() override {
    // The scene goes first, so none of its components is still alive when the save folder is
    // deleted.
    scene.reset();
    PlatformSettings::requestedPlatform = EnumPlatform::Mobile;
    std::filesystem::remove_all(dataDir);
  }

  void Build(EnumPlatform platform = EnumPlatform::Mobile, EnumGameState runState = EnumGameState::Tutorial,
             float handDelta = 0.1f, float keyDelta = 0.1f) {
    // Set before the components are added, so that PlatformSettings finds the request already in
    // place. A second Build in one test replaces the scene but keeps the content and the save
    // folder.
    PlatformSettings::requestedPlatform = platform;
    scene = std::make_unique<Scene>("tutorial", 1);
    GameObject* managers = scene->CreateGameObject("Managers");
    platformSettings = managers->AddComponent<PlatformSettings>();
    nintendo = managers->AddComponent<NintendoInput>();
    save = managers->AddComponent<SaveLoadManager>(std::string(kSaveFileName));
    state = managers->AddComponent<GameStateManager>();
    state->gameState = runState;
    winGame = managers->AddComponent<WinGame>();
    winGame->gameStateManager = state;
    scenes::TutorialWiring w;
    w.content = content.get();
    w.state = state;
    w.winGame = winGame;
    w.platformSettings = platformSettings;
    w.nintendo = nintendo;
    w.saveLoadManager = save;
    manager = scenes::BuildTutorial(*scene, w);
    // The size deltas go in ahead of Activate and the first frame, so no pulse runs on the
    // builder's own values.
    for (TutorialPanelController* p : manager->panels) {
      p->handDeltaSize = handDelta;
      p->keyDeltaSize = keyDelta;
    }
    scene->Activate();
    Frame();
  }

  // One frame with these keys and console buttons going down in it.
  void Frame(std::vector<KeyCode> keys = {}, std::vector<GamepadButton> buttons = {}) {
    Input::BeginFrame();
    for (KeyCode k : keys) Input::FeedKey(k, true);
    for (GamepadButton b : buttons) Input::FeedButton(b, true);
    // Polled after the buttons are fed and before the scene updates, so a button counts in the
    // frame it goes down.
    NintendoInput::Poll();
    Time::Advance(kDt);
    scene->Update();
    scene->LateUpdate();
    // Released only after both updates, which leaves the next frame free to press the same key
    // anew, as two successive rows of the direction table do with LeftArrow.
    for (KeyCode k : keys) Input::FeedKey(k, false);
    for (GamepadButton b : buttons) Input::FeedButton(b, false);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Takes 0 for the left panel, 1 for the centre and 2 for the right. A panelNum of -1 means no
  // panel and must not be passed, as the cast would turn it into a huge index.
  TutorialPanelController* Panel(int i) const { return manager->panels[static_cast<std::size_t>(i)]; }

  std::filesystem::path dataDir;
  std::unique_ptr<Content> content;
  // Declared after content, so it is destroyed before the content its components point to.
  std::unique_ptr<Scene> scene;
  PlatformSettings* platformSettings = nullptr;
  NintendoInput* nintendo = nullptr;
  SaveLoadManager* save = nullptr;
  GameStateManager* state = nullptr;
  WinGame* winGame = nullptr;
  TutorialManager* manager = nullptr;
};

TEST_F(TutorialTest, EachPanelWaitsForItsOwnDirection) {
  // The rows are one continuous run, not separate cases: panelNum goes 0, 0, 0, 1, 1, 2, 2, -1,
  // and each row starts from the panel the row before left.
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    int panel;      // the panel shown when the keys go down
    int panelAfter; // the panel shown after
  } cases[] = {
      {"right on the left panel", {KeyCode::RightArrow}, 0, 0},
      {"up on the left panel", {KeyCode::UpArrow}, 0, 0},
      {"left and right together", {KeyCode::LeftArrow, KeyCode::RightArrow}, 0, 1},
      {"left on the centre panel", {KeyCode::LeftArrow}, 1, 1},
      {"down on the centre panel", {KeyCode::DownArrow}, 1, 2},
      {"up on the right panel", {KeyCode::UpArrow}, 2, 2},
      {"right on the right panel", {KeyCode::RightArrow}, 2, -1},
  };
  Build();
  manager->CheckForTutorial();
  for (const Case& c : cases) {
    // Fatal, because once the run is on the wrong panel the later rows say nothing.
    ASSERT_EQ(manager->panelNum, c.panel) << c.what;
    EXPECT_TRUE(state->GetTutorialBool()) << c.what << ": the countdown is held while a panel shows";
    Frame(c.keys);
    EXPECT_EQ(manager->panelNum, c.panelAfter) << c.what;
  }
  EXPECT_FALSE(state->GetTutorialBool()) << "the third direction releases the countdown";
  EXPECT_FALSE(manager->tutorialIsOn);
}

TEST_F(TutorialTest, TheConsoleButtonsGiveTheDirections) {
  Build(EnumPlatform::Switch);
  manager->CheckForTutorial();
  Frame({}, {GamepadButton::FaceRight});  // A is right: not the left panel's
  EXPECT_EQ(manager->panelNum, 0);
  Frame({}, {GamepadButton::FaceLeft});  // Y
  EXPECT_EQ(manager->panelNum, 1);
  // The centre panel is passed here by the top face button, while the keyboard table passes it
  // with DownArrow.
  Frame({}, {GamepadButton::FaceTop});  // X
  EXPECT_EQ(manager->panelNum, 2);
  Frame({}, {GamepadButton::DpadRight});
  EXPECT_EQ(manager->panelNum, -1);
}

TEST_F(TutorialTest, TheConsoleShowsItsKeyAndTheTouchScreenTheHand) {
  for (EnumPlatform platform : {EnumPlatform::Mobile, EnumPlatform::Switch}) {
    Build(platform);
    const bool console = platform == EnumPlatform::Switch;
    TutorialPanelController* p = Panel(0);
    EXPECT_EQ(p->hand->gameObject()->activeSelf(), !console);
    EXPECT_EQ(p->key->gameObject()->activeSelf(), console);
    EXPECT_EQ(p->keyboardKey->gameObject()->activeSelf(), !console);
    EXPECT_EQ(p->rect, console ? p->key : p->hand);
    const char* expected = console ? "tutorial.left.press" : "tutorial.left.touch";
    EXPECT_EQ(p->text->text(), content->FindText(expected)->GetText(EnumLanguages::English));
    // Each pointer pulses around 1 by its own size delta.
    Build(platform, EnumGameState::Tutorial, 0.05f, 0.3f);
    // Fetched again because Build has just replaced the scene that the old pointer belonged to.
    p = Panel(0);
    const float delta = console ? 0.3f : 0.05f;
    manager->CheckForTutorial();
    float low = 10.0f, high = 0.0f;
    // 80 frames are 1.25 s, long enough for the pulse to reach both ends. With unequal deltas a
    // pointer using the other's value fails: the console key must span 0.7 to 1.3, the hand 0.95
    // to 1.05.
    for (int i = 0; i < 80; ++i) {
      Frame();
      low = std::min(low, p->rect->transform().localScale.x);
      high = std::max(high, p->rect->transform().localScale.x);
    }
    EXPECT_NEAR(low, 1.0f - delta, 0.02f);
    EXPECT_NEAR(high, 1.0f + delta, 0.02f);
  }
}

TEST_F(TutorialTest, APanelFadesInItsTextAndIsGoneAFifthOfASecondAfterItsInput) {
  Build();
  manager->CheckForTutorial();
  TutorialPanelController* p = Panel(0);
  EXPECT_TRUE(p->background->enabled());
  Frames(16);  // a quarter second
  EXPECT_NEAR(p->text->alpha(), 0.5f, 0.05f);
  // 36 frames in all, 0.5625 s; the exact comparison below needs the fade to have stopped at 1.
  Frames(20);
  EXPECT_EQ(p->text->alpha(), 1.0f);
  Frame({KeyCode::LeftArrow});
  EXPECT_FALSE(p->panelIsOn);
  EXPECT_TRUE(Panel(1)->panelIsOn);
  Frames(12);  // 0.1875 s: still fading
  EXPECT_FALSE(p->panelIsDeactivated);
  EXPECT_LT(p->text->alpha(), 0.2f);
  // 14 frames after the press are 0.21875 s, just past the fifth of a second.
  Frames(2);
  EXPECT_TRUE(p->panelIsDeactivated);
  EXPECT_FALSE(p->background->enabled());
  EXPECT_FALSE(Panel(2)->background->enabled()) << "a panel never shown stays gone";
}

TEST_F(TutorialTest, OtherRunsShowNoPanel) {
  for (EnumGameState s : {EnumGameState::StoryMode, EnumGameState::FreePlay}) {
    Build(EnumPlatform::Mobile, s);
    // Asked for explicitly, so it is the run's state that keeps the panels away.
    manager->CheckForTutorial();
    Frames(3);
    EXPECT_EQ(manager->panelNum, -1);
    EXPECT_FALSE(state->GetTutorialBool());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Panel(i)->panelIsOn);
  }
}

TEST_F(TutorialTest, WinningTheTutorialRunSavesThePassOnce) {
  Build();
  std::vector<std::string> lines;
  Log::SetEnabled(true);
  Log::SetSink([&](LogLevel, std::string_view m) { lines.emplace_back(m); });
  state->gameIsWon = false;
  winGame->OnWinGame();
  // The sink holds a reference to the local lines, so it must be removed before the test returns.
  Log::SetSink(nullptr);
  Log::SetEnabled(false);
  EXPECT_TRUE(manager->tutorialIsPassed);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "tutorial passed saved"), 1);
  // On disk: a new save record read back holds the pass.
  SaveData fresh;
  SaveData::current(&fresh);
  // Shows that the record in memory has no pass, so the one found after Build can only have come
  // from the save folder.
  ASSERT_FALSE(SaveData::current().TutorialPassed());
  Build();
  EXPECT_TRUE(SaveData::current().TutorialPassed());
}

}  // namespace
}  // namespace tt::game

namespace tt::game {
namespace {

TEST_F(TutorialTest, ALanguageChangeRewritesTheShownPanelForItsPlatform) {
  for (EnumPlatform platform : {EnumPlatform::Mobile, EnumPlatform::Switch}) {
    Build(platform);
    manager->CheckForTutorial();
    Frame();
    // No frame follows, so the text must be rewritten within the Raise call itself.
    LanguageSettings::OnLanguageChange.Raise(EnumLanguages::Russian);
    const char* id = platform == EnumPlatform::Switch ? "tutorial.left.press" : "tutorial.left.touch";
    EXPECT_EQ(Panel(0)->text->text(), content->FindText(id)->GetText(EnumLanguages::Russian));
  }
}

}  // namespace
}  // namespace tt::game
