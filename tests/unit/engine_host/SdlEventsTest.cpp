/*
 * Feeds hand-built SDL events to the translator and checks the input state, the calls that reach a
 * scene's components and the requests meant for the host. Every send starts with fresh requests,
 * so a flag read afterwards belongs to that one event. Input and the focus flag are static and
 * outlive a test, so the fixture resets them before and after. BeginFrame is the border between
 * frames: tests call it between events that should be seen in different frames and leave it out
 * where events must share one.
 */
#include <gtest/gtest.h>

#include "HostFixture.h"
#include "engine/host/SdlEvents.h"

namespace tt::testing_host {
namespace {

// Logs each focus and pause call as one word, so a single list comparison checks both their order
// and their number.
class Notified : public Component {
 public:
  // Not owned; points at a vector in the test and must be set before the first notification.
  std::vector<std::string>* log = nullptr;
  void OnApplicationFocus(bool f) override { log->push_back(f ? "focus" : "blur"); }
  void OnApplicationPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
};

class SdlEventsTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    Input::Reset();
    Application::isFocused = true;
    // Points and pixels are equal here, so positions scale one to one unless a test sets another
    // geometry.
    events_.SetWindowGeometry(540, 960, 540, 960);
    events_.BeginFrame();
  }
  void TearDown() override {
    Input::Reset();
    Application::isFocused = true;
    HostFixture::TearDown();
  }
  HostRequests Send(const SDL_Event& e) {
    HostRequests r;
    events_.Handle(e, r);
    return r;
  }
  static SDL_Event Key(SDL_Keycode k, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  // SDL_Event is a union and motion and button events lay out their fields differently, so the
  // type decides which member is filled.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
      e.button.which = which;
    }
    return e;
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards,
  // not in pixels.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  // The device field stays 0 and no pad has been announced, yet the buttons are expected to count.
  static SDL_Event Pad(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
  }
  static SDL_Event Axis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
  }

  // New for each test, as gtest builds a fresh fixture; within a test it carries finger ids and
  // the minimised state from one send to the next.
  SdlEventTranslator events_;
};

// A file dropped on the window reaches the game through Input, taken once, across frames.
TEST_F(SdlEventsTest, DroppedFilesAreKeptUntilTakenOnce) {
  for (const char* path : {"/music/one.flac", "/music/two words.mp3"}) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path);  // the translator frees it, as SDL expects
    Send(e);
  }
  events_.BeginFrame();  // a frame between the drop and the taking loses nothing
  EXPECT_EQ(Input::TakeDroppedFiles(), (std::vector<std::string>{"/music/one.flac", "/music/two words.mp3"}));
  EXPECT_TRUE(Input::TakeDroppedFiles().empty());
}

TEST_F(SdlEventsTest, KeysMapToTheGamesKeyCodes) {
  const std::pair<SDL_Keycode, KeyCode> cases[] = {
      {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_RIGHT, KeyCode::RightArrow},
      {SDLK_UP, KeyCode::UpArrow},
      {SDLK_DOWN, KeyCode::DownArrow},
      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_RETURN, KeyCode::Return},
      {SDLK_KP_ENTER, KeyCode::Return},
      {SDLK_SPACE, KeyCode::Space},
      {SDLK_r, KeyCode::R},
      {SDLK_c, KeyCode::C},
      {SDLK_z, KeyCode::Z},
      {SDLK_F11, KeyCode::F11},
  };
  for (auto [sdl, key] : cases) {
    // Press and release each get their own frame. Two SDL keys give Return, so the first must be
    // up again before the second can count as a new press.
    events_.BeginFrame();
    Send(Key(sdl, true));
    EXPECT_TRUE(Input::GetKeyDown(key)) << SDL_GetKeyName(sdl);
    events_.BeginFrame();
    Send(Key(sdl, false));
    EXPECT_TRUE(Input::GetKeyUp(key)) << SDL_GetKeyName(sdl);
  }
}

TEST_F(SdlEventsTest, RepeatsAndOtherKeysChangeNothingAndF11AsksForFullscreen) {
  Send(Key(SDLK_SPACE, true));
  // The new frame clears the down flag while the key stays held, so a repeat taken for a press
  // would show up below.
  events_.BeginFrame();
  Send(Key(SDLK_SPACE, true, true));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)) << "a key repeat is not a new press";
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Send(Key(SDLK_q, true)).toggleFullscreen);
  // Only the first press asks; if repeats did too, holding the key would keep flipping the window.
  EXPECT_TRUE(Send(Key(SDLK_F11, true)).toggleFullscreen);
  EXPECT_FALSE(Send(Key(SDLK_F11, true, true)).toggleFullscreen);
  EXPECT_FALSE(Send(Key(SDLK_F11, false)).toggleFullscreen);
}

TEST_F(SdlEventsTest, LeftMouseIsTouchZeroInPixelsFromTheBottomLeft) {
  // A high-density window: 270x480 points, 540x960 pixels.
  events_.SetWindowGeometry(270, 480, 540, 960);
  // The expected pixel is the middle of the point at scale 2, with y turned over: x = (10 + 0.5) *
  // 2 = 21, y = 960 - (20 + 0.5) * 2 = 919.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vector2{21, 919}));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

  events_.BeginFrame();
  Send(Mouse(SDL_MOUSEMOTION, 100, 20));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{201, 919}));

  events_.BeginFrame();
  Send(Mouse(SDL_MOUSEBUTTONUP, 100, 20));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // The ended touch could be read for the whole frame of its release and is gone only in the next.
  events_.BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  Send(Mouse(SDL_MOUSEMOTION, 0, 0));
  EXPECT_EQ(Input::touchCount(), 0) << "moving without a button is no touch";
  EXPECT_EQ(Input::mousePosition(), (Vector2{1, 959}));
}

TEST_F(SdlEventsTest, AClickInsideOneFrameIsNotLost) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  // The release comes in the same frame as the press, so the touch must show Began now and keep
  // Ended for the next frame; otherwise a game that polls once a frame would miss the start.
  Send(Mouse(SDL_MOUSEBUTTONUP, 12, 10));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  events_.BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  events_.BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlEventsTest, OtherButtonsAndSdlsMouseCopiesOfTouchesAreNoTouch) {
  // SDL numbers the middle button 2 and the right one 3, while Input has right as 1 and middle as
  // 2, so subtracting one would swap them.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_MIDDLE));
  EXPECT_TRUE(Input::GetMouseButtonDown(2));
  // SDL can send a mouse copy of a touch under this id; counting it would report the same finger
  // twice.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlEventsTest, FingersBecomeTouchesWithSmallIds) {
  // Ids follow the order of going down, whatever SDL's own numbers are. Position: x = 0.25 * 540 =
  // 135, y = (1 - 0.25) * 960 = 720; the second finger at y = 1.0 lands on the bottom edge, 0.
  Send(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f));
  Send(Finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f));
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{135, 720}));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{270, 0}));

  events_.BeginFrame();
  Send(Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  events_.BeginFrame();
  Send(Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));
  bool reused = false;
  // Searches by id and phase, since the new touch need not come first in the list: the finger with
  // id 1 is still down.
  for (int i = 0; i < Input::touchCount(); ++i)
    reused |= Input::GetTouch(i).fingerId == 0 && Input::GetTouch(i).phase == TouchPhase::Began;
  EXPECT_TRUE(reused) << "a freed id is given to the next finger";
  // Must not start a touch, so the count stays at the two fingers that are down.
  Send(Finger(SDL_FINGERMOTION, 12345, 0.1f, 0.1f));  // a finger never seen going down
  EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(SdlEventsTest, ControllerButtonsByPositionAndStickWithYUp) {
  const std::pair<Uint8, GamepadButton> cases[] = {
      {SDL_CONTROLLER_BUTTON_A, GamepadButton::FaceBottom},  // the console's B
      {SDL_CONTROLLER_BUTTON_B, GamepadButton::FaceRight},   // the console's A
      {SDL_CONTROLLER_BUTTON_X, GamepadButton::FaceLeft},    // the console's Y
      {SDL_CONTROLLER_BUTTON_Y, GamepadButton::FaceTop},     // the console's X
      {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start},
      {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Back},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DpadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DpadRight},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DpadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DpadDown},
  };
  for (auto [sdl, button] : cases) {
    events_.BeginFrame();
    Send(Pad(sdl, true));
    EXPECT_TRUE(Input::GetButtonDown(button)) << static_cast<int>(sdl);
    events_.BeginFrame();
    Send(Pad(sdl, false));
    EXPECT_FALSE(Input::GetButton(button));
  }
  struct AxisCase {
    Uint8 axis;
    Sint16 value;
    Vector2 stick;
  };
  // The cases build on each other: an event sets one axis and the other keeps its last value,
  // which is why the second case still expects x = 1. SDL's y grows downwards, so its sign is
  // turned.
  for (const AxisCase c : {AxisCase{SDL_CONTROLLER_AXIS_LEFTX, 32767, {1, 0}},
                           AxisCase{SDL_CONTROLLER_AXIS_LEFTY, -32768, {1, 1}},  // pushed up
                           AxisCase{SDL_CONTROLLER_AXIS_LEFTX, -32768, {-1, 1}},
                           AxisCase{SDL_CONTROLLER_AXIS_RIGHTX, 32767, {-1, 1}},  // right stick ignored
                           AxisCase{SDL_CONTROLLER_AXIS_LEFTY, 16384, {-1, -0.5f}}}) {
    Send(Axis(c.axis, c.value));
    // The tolerance covers the uneven range of the raw values: 16384 / 32767 is 0.50002 and 32767
    // / 32768 is 0.99997.
    EXPECT_NEAR(Input::leftStick().x, c.stick.x, 1e-3f);
    EXPECT_NEAR(Input::leftStick().y, c.stick.y, 1e-3f);
  }
}

// SDL counts every open of a pad, and a pad may be announced as added more than once (at start-up
// and when the subsystem comes up); one removal must still leave the pad closed.
TEST_F(SdlEventsTest, APadAnnouncedTwiceIsOpenedOnceAndClosedOnRemoval) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  // A virtual pad with 6 axes, 15 buttons and no hats, so the test needs no hardware.
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(device));
  // Read while the pad is attached: the added event names a pad by device index, but the removed
  // event names it by instance id.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);

  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  added.cdevice.which = device;
  Send(added);
  Send(added);
  EXPECT_TRUE(Input::gamepadConnected());
  // SDL finds a controller by instance id only while it is open, so this lookup shows whether the
  // translator holds it.
  EXPECT_NE(SDL_GameControllerFromInstanceID(id), nullptr);

  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = id;
  Send(removed);
  EXPECT_FALSE(Input::gamepadConnected());
  EXPECT_EQ(SDL_GameControllerFromInstanceID(id), nullptr) << "still open after its removal";

  SDL_JoystickDetachVirtual(device);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST_F(SdlEventsTest, WindowEventsReachTheScenesOnce) {
  std::vector<std::string> log;
  SceneManager::Instance().Register(
      1, "n", [&](Scene& s) { s.CreateGameObject("n")->AddComponent<Notified>()->log = &log; });
  // No host loop runs here, so the scene is loaded at once to have the component in place before
  // the first event.
  SceneManager::Instance().LoadSceneImmediate(1);

  Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(Application::isFocused);
  // A second loss without a gain between changes nothing; the final list holds one "blur". The
  // same goes for the repeated minimise below and "pause".
  Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(Application::isFocused);
  Send(Window(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(events_.minimised());
  Send(Window(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(Send(Window(SDL_WINDOWEVENT_RESTORED)).restored);
  EXPECT_FALSE(events_.minimised());
  EXPECT_FALSE(Send(Window(SDL_WINDOWEVENT_RESTORED)).restored) << "restoring from maximised is no resume";
  EXPECT_EQ(log, (std::vector<std::string>{"blur", "focus", "pause", "resume"}));

  EXPECT_TRUE(Send(Window(SDL_WINDOWEVENT_SIZE_CHANGED)).resized);
  EXPECT_TRUE(Send(Window(SDL_WINDOWEVENT_CLOSE)).quit);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_TRUE(Send(quit).quit);
  SDL_Event reset{};
  // After a device reset SDL's textures have to be created again, so the host must be told.
  reset.type = SDL_RENDER_DEVICE_RESET;
  EXPECT_TRUE(Send(reset).texturesLost);
}

}  // namespace
}  // namespace tt::testing_host
