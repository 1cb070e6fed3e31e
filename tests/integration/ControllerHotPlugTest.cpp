// Game controllers plugged in and pulled out while the real main scene runs, through SDL's own
// device and event path with a virtual pad, as the desktop host feeds them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "SceneHarness.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/host/SdlEvents.h"
#include "engine/input/Input.h"
#include "game/core/GameStateManager.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"

namespace tt {
namespace {

// A pad with the common layout's buttons and axes, so SDL maps it as a game controller.
int AttachPad(const char* name = "Tempo Table test pad") {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.vendor_id = 0x1209;  // the open hardware vendor id, product 0x0001 (test)
  desc.product_id = 0x0001;
  desc.name = name;
  return SDL_JoystickAttachVirtualEx(&desc);
}

class ControllerHotPlugTest : public ::testing::TestWithParam<game::EnumPlatform> {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    ASSERT_TRUE(main_.Start({.platform = GetParam()})) << main_.error();
    scene_ = main_.scene();
    state_ = scene_->FindObjectOfType<game::GameStateManager>();
  }
  void TearDown() override {
    events_.CloseControllers();
    if (stick_) SDL_JoystickClose(stick_);
    while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0)) SDL_JoystickDetachVirtual(0);
    main_.Stop();
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
  }

  void Frame() {
    events_.BeginFrame();
    HostRequests requests;
    SDL_Event e;
    while (SDL_PollEvent(&e)) events_.Handle(e, requests);
    game::NintendoInput::Poll();
    RunEngineFrame(1.0f / 60.0f);
  }

  void Plug() {
    const int index = AttachPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    Frame();
    ASSERT_TRUE(Input::gamepadConnected()) << "the pad is picked up at once";
    stick_ = SDL_JoystickOpen(index);  // our own handle, to move the virtual pad's buttons
    ASSERT_NE(stick_, nullptr) << SDL_GetError();
  }
  void Unplug() {
    SDL_JoystickClose(stick_);
    stick_ = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0) << SDL_GetError();
    Frame();
  }

  testing_scene::MainSceneHarness main_;
  SdlEventTranslator events_;
  Scene* scene_ = nullptr;
  game::GameStateManager* state_ = nullptr;
  SDL_Joystick* stick_ = nullptr;
};

TEST_P(ControllerHotPlugTest, APadPluggedInMidRunWorksAtOnceAndPullingItOutPausesTheRun) {
  for (int i = 0; i < 240; ++i) Frame();
  ASSERT_FALSE(state_->GetPauseOrCounting()) << "running after the countdown";
  ASSERT_FALSE(Input::gamepadConnected());

  Plug();
  EXPECT_FALSE(state_->GetPauseOrCounting()) << "plugging in does not interrupt";
  ASSERT_EQ(SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_DPAD_UP, 1), 0) << SDL_GetError();
  Frame();
  EXPECT_TRUE(Input::GetButtonDown(GamepadButton::DpadUp));
  EXPECT_TRUE(Input::GetButton(GamepadButton::DpadUp));

  Unplug();
  EXPECT_FALSE(Input::gamepadConnected());
  EXPECT_FALSE(Input::GetButton(GamepadButton::DpadUp)) << "nothing stays held by a pad that is gone";
  EXPECT_TRUE(state_->gameIsPaused) << "pulled out mid-run pauses";

  // While paused, plugging and pulling again leaves the game paused: no toggle back into play.
  for (int i = 0; i < 10; ++i) Frame();
  Plug();
  Unplug();
  EXPECT_TRUE(state_->gameIsPaused);
}

INSTANTIATE_TEST_SUITE_P(Platforms, ControllerHotPlugTest,
                         ::testing::Values(game::EnumPlatform::Mobile, game::EnumPlatform::Switch),
                         [](const auto& p) {
                           return p.param == game::EnumPlatform::Mobile ? "Mobile" : "Switch";
                         });

}  // namespace
}  // namespace tt
