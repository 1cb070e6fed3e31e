// A mapping given in SDL_GAMECONTROLLERCONFIG (as the community mapping database is handed to SDL)
// decides which of a pad's buttons the game sees; the host adds no mapping of its own over it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/host/SdlEvents.h"
#include "engine/input/Input.h"

namespace tt {
namespace {

SDL_VirtualJoystickDesc PadDesc() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.vendor_id = 0x1209;
  desc.product_id = 0x0002;
  desc.name = "Tempo Table remapped pad";
  return desc;
}

void Pump(SdlEventTranslator& events) {
  events.BeginFrame();
  HostRequests requests;
  SDL_Event e;
  while (SDL_PollEvent(&e)) events.Handle(e, requests);
}

TEST(ControllerMappingTest, TheMappingFromTheEnvironmentDecidesTheButtons) {
  // The pad's identity, learned from a first attach, names it in the mapping.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  const SDL_VirtualJoystickDesc desc = PadDesc();
  const int first = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(first, 0) << SDL_GetError();
  char guid[64];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(first), guid, sizeof guid);
  SDL_JoystickDetachVirtual(first);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);

  // Its fourth button (index 3, where SDL's own mapping of this pad puts Y) is made the bottom one.
  const std::string mapping = std::string(guid) + ",Tempo Table remapped pad,a:b3,b:b1,x:b2,y:b0,";
  ASSERT_EQ(::setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1), 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  Input::Reset();
  SdlEventTranslator events;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  Pump(events);
  ASSERT_TRUE(Input::gamepadConnected());
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualButton(stick, 3, 1);
  Pump(events);
  EXPECT_TRUE(Input::GetButton(GamepadButton::FaceBottom));
  EXPECT_FALSE(Input::GetButton(GamepadButton::FaceTop));

  SDL_JoystickClose(stick);
  events.CloseControllers();
  SDL_JoystickDetachVirtual(index);
  ::unsetenv("SDL_GAMECONTROLLERCONFIG");
  SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
  Input::Reset();
}

}  // namespace
}  // namespace tt
