#pragma once
// The real main scene with its phone, on the simulated audio device: the phone is built by the
// scene's own builder, so these tests see the phone a player gets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/input/SystemLocale.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/content/Content.h"
#include "game/content/ContentLoader.h"
#include "game/core/GameStateManager.h"
#include "game/persistence/SaveData.h"
#include "game/phone/music/SwitchTrack.h"
#include "game/phone/shell/FocusNavigation.h"
#include "game/phone/shell/HomeScreen.h"
#include "game/phone/shell/Mobile3DController.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/phone/shell/MobileState.h"
#include "game/phone/shell/PlayButton.h"
#include "game/phone/shell/StatisticsManager.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"
#include "game/presentation/GameCanvas.h"
#include "scenes/MainScene.h"
#include "scenes/MainScenePhone.h"

namespace tt::game::testing {

class PhoneFixture : public ::testing::Test {
 protected:
  // `inThePhone`: the game waits in the phone (no track on the command line); otherwise the run
  // starts at once and the phone is away.
  void Build(bool inThePhone, EnumPlatform platform = EnumPlatform::Mobile,
             AudioBackendKind audio = AudioBackendKind::Simulated) {
    Log::SetEnabled(false);
    Application::assetsPath = TT_BINARY_DIR "/assets";
    // One folder per test process: ctest runs them side by side.
    dataDir_ = std::filesystem::path(TT_BINARY_DIR) / ("phone-test-data-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir_);
    Application::persistentDataPath = dataDir_.string();
    auto loaded = LoadContent(Application::assetsPath);
    ASSERT_TRUE(loaded) << (loaded.error ? loaded.error->message() : "");
    content = std::move(loaded.content);
    scenes::MainSceneOptions o;
    o.content = content.get();
    o.launchOnStart = !inThePhone;
    PlatformSettings::requestedPlatform = platform;
    Random::InitState(7);
    Time::Reset();
    Input::Reset();
    Screen::width = 540;
    Screen::height = 960;
    AudioSystem::Init({audio, 48000, 1024});
    scenes::RegisterScenes(o);
    // With no save file the scene takes the system's language: the tests read English texts,
    // whatever the machine's locale.
    SystemLocale::preferredOverride = std::vector<std::string>{"en_US"};
    scene = SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene);
    ASSERT_NE(scene, nullptr);
    phone = scenes::LastPhone();
    state = scene->FindObjectOfType<GameStateManager>();
  }
  void TearDown() override {
    SceneManager::Instance().Reset();
    SystemLocale::preferredOverride.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
    PlatformSettings::requestedPlatform = EnumPlatform::Mobile;
    AudioSystem::Shutdown();
    Input::Reset();
    Screen::width = 540;
    Screen::height = 960;
  }

  // The key goes down after BeginFrame and is let go once the engine frame is over, so each call
  // is one separate press.
  void Frame(KeyCode key = KeyCode::None) {
    Input::BeginFrame();
    if (key != KeyCode::None) Input::FeedKey(key, true);
    NintendoInput::Poll();
    RunEngineFrame(1.0f / 60.0f);
    if (key != KeyCode::None) Input::FeedKey(key, false);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Opens the phone on a tab and waits until it is shown.
  void OpenOn(EnumMobileTabs tab) {
    phone->mobile3D->OpenPhone(tab);
    // Waits for both the live screen and the end of the turn, for at most 240 frames (4 seconds).
    // Running out of frames is not reported, so callers check the state they need.
    for (int i = 0; i < 240 && !(phone->mobileState->mobileIsActive && phone->mobile3D->endedRotate); ++i) Frame();
  }
  // A tap (press and release) at a screen point.
  void Tap(Vector2 at) {
    Input::BeginFrame();
    Input::FeedTouch({0, at, TouchPhase::Began});
    RunEngineFrame(1.0f / 60.0f);
    Input::BeginFrame();
    Input::FeedTouch({0, at, TouchPhase::Ended});
    RunEngineFrame(1.0f / 60.0f);
  }
  // Averages the four corners, so it also holds for a turned element: (0,0), (100,0), (100,50) and
  // (0,50) give (50,25). On false, `out` is left as it was.
  static bool ScreenMiddle(GameObject* go, Vector2& out) {
    Vector2 c[4];
    if (!go->GetComponent<ui::RectTransform>()->GetScreenCorners(c)) return false;
    out = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    return true;
  }
  // The tab's enum value is the index into tabRoots, so it must be a real tab. A missing child
  // gives null.
  GameObject* InTab(EnumMobileTabs tab, const char* name) const {
    Transform* t = phone->tabRoots[static_cast<int>(tab)]->transform().Find(name);
    return t ? t->gameObject() : nullptr;
  }
  // An enabled canvas is not enough: the tab counts as shown only while the phone's screen is live
  // too.
  bool TabShown(EnumMobileTabs tab) const {
    auto* c = phone->tabRoots[static_cast<int>(tab)]->GetComponent<ui::Canvas>();
    return c->enabled() && phone->mobileState->mobileIsActive;
  }

  // The only one of these objects the fixture owns. The scene is given a bare pointer to it, so it
  // must outlive the scene. The pointers below are borrowed and must be fetched again after a
  // scene reload.
  std::unique_ptr<Content> content;
  Scene* scene = nullptr;
  const scenes::PhoneParts* phone = nullptr;
  GameStateManager* state = nullptr;
  // The damaged-scores test puts this path together again from the same pieces, so a new folder
  // name has to be changed there as well.
  std::filesystem::path dataDir_;
};

}  // namespace tt::game::testing
