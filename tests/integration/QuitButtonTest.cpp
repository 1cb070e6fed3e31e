// The desktop's way out, on the home screen of the real main scene: reached with the arrows, its
// first press asks (in the language in force), only a second press while it asks quits, and the
// question lapses with time or when the focus moves on. A phone has no such key.
#include <gtest/gtest.h>

#include <string>

#include "SceneHarness.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/content/TextIds.h"
#include "game/persistence/SaveData.h"

namespace tt {
namespace {

class QuitKey : public ::testing::TestWithParam<game::EnumLanguages> {
 protected:
  void SetUp() override {
    Application::quitRequested = false;
    ASSERT_TRUE(main_.Start({.track = nullptr, .launchOnStart = false, .scratchData = "tt-quit"})) << main_.error();
    // The player's language is in the save file, read by the scene built again over it.
    ASSERT_TRUE(testing_scene::WriteSaveWithLanguage(static_cast<int>(GetParam())));
    ASSERT_NE(SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene), nullptr);
    Frames(180);  // the phone has opened on its home screen
  }
  void TearDown() override {
    main_.Stop();
    Application::quitRequested = false;
    Application::platform = RuntimePlatform::Desktop;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      RunEngineFrame(1.0f / 60.0f);
    }
  }
  static void Press(KeyCode key) {
    for (const bool down : {true, false}) {
      Input::BeginFrame();
      Input::FeedKey(key, down);
      RunEngineFrame(1.0f / 60.0f);
    }
  }
  static GameObject* Focused() {
    ui::EventSystem* events = ui::EventSystem::current();
    return events ? events->currentSelectedGameObject() : nullptr;
  }
  // Down from the home screen's first key until the Quit key has the focus.
  void FocusQuit() {
    for (int i = 0; i < 6 && !(Focused() && Focused()->name == "Quit Button"); ++i) Press(KeyCode::DownArrow);
    ASSERT_TRUE(Focused() && Focused()->name == "Quit Button") << "reached with the arrows";
  }
  std::string Label() const { return Focused()->GetComponentInChildren<ui::Text>()->text(); }
  std::string Say(int which) const {
    return main_.content()->FindText(game::text_ids::kQuitLabels[which])->GetText(GetParam());
  }

  testing_scene::MainSceneHarness main_;
};

TEST_P(QuitKey, TheFirstPressAsksAndOnlyTheSecondQuits) {
  ASSERT_NO_FATAL_FAILURE(FocusQuit());
  EXPECT_EQ(Label(), Say(0));
  Press(KeyCode::Return);
  EXPECT_FALSE(Application::quitRequested) << "the first press only asks";
  EXPECT_EQ(Label(), Say(1));
  Press(KeyCode::Return);
  EXPECT_TRUE(Application::quitRequested);
}

TEST_P(QuitKey, TheQuestionLapsesWithTimeAndWhenTheFocusMovesOn) {
  ASSERT_NO_FATAL_FAILURE(FocusQuit());
  Press(KeyCode::Return);
  Frames(240);  // four seconds
  EXPECT_EQ(Label(), Say(0));
  Press(KeyCode::Return);
  EXPECT_FALSE(Application::quitRequested) << "asked again, not quit";

  Press(KeyCode::UpArrow);
  ASSERT_NE(Focused()->name, "Quit Button");
  ASSERT_NO_FATAL_FAILURE(FocusQuit());
  EXPECT_EQ(Label(), Say(0));
  Press(KeyCode::Return);
  EXPECT_FALSE(Application::quitRequested);
}

INSTANTIATE_TEST_SUITE_P(Languages, QuitKey,
                         ::testing::Values(game::EnumLanguages::English, game::EnumLanguages::German,
                                           game::EnumLanguages::Japanese));

TEST(QuitKeyOnAPhone, IsNotThere) {
  Application::platform = RuntimePlatform::Android;
  testing_scene::MainSceneHarness main;
  ASSERT_TRUE(main.Start({.track = nullptr, .launchOnStart = false, .scratchData = "tt-quit-phone"})) << main.error();
  for (const auto& go : main.scene()->objects()) EXPECT_NE(go->name, "Quit Button");
  main.Stop();
  Application::platform = RuntimePlatform::Desktop;
}

}  // namespace
}  // namespace tt
