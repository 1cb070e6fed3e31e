/*
 * Routes SDL events three ways: input goes into Input and the touch feed, focus and pause changes
 * go to the scenes, and whatever the host must do itself is raised as flags in HostRequests.
 * BeginFrame opens a frame, then Handle takes the events one at a time. The mouse and the fingers
 * share one table of touch slots, so a press has to claim a slot before its moves and release
 * count. Positions depend on the last SetWindowGeometry call and leave here in drawable pixels
 * with the origin at the bottom left. Open pads are kept in a list, and together they feed one set
 * of buttons and one stick.
 */
#include "engine/host/SdlEvents.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"

namespace tt {
namespace {

// Works on SDL's keycodes, which follow the keyboard layout, not the physical key position. Both
// Enter keys become Return, while the other keypad keys keep codes of their own. A key without an
// entry gives None, which Handle drops, so a new key needs a case here before the game can see it.
KeyCode MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_r:
      return KeyCode::R;
    case SDLK_c:
      return KeyCode::C;
    case SDLK_z:
      return KeyCode::Z;
    case SDLK_F11:
      return KeyCode::F11;
    case SDLK_F3:
      return KeyCode::F3;
    case SDLK_a:
      return KeyCode::A;
    case SDLK_b:
      return KeyCode::B;
    case SDLK_d:
      return KeyCode::D;
    case SDLK_e:
      return KeyCode::E;
    case SDLK_f:
      return KeyCode::F;
    case SDLK_g:
      return KeyCode::G;
    case SDLK_h:
      return KeyCode::H;
    case SDLK_i:
      return KeyCode::I;
    case SDLK_j:
      return KeyCode::J;
    case SDLK_k:
      return KeyCode::K;
    case SDLK_l:
      return KeyCode::L;
    case SDLK_m:
      return KeyCode::M;
    case SDLK_n:
      return KeyCode::N;
    case SDLK_o:
      return KeyCode::O;
    case SDLK_p:
      return KeyCode::P;
    case SDLK_q:
      return KeyCode::Q;
    case SDLK_s:
      return KeyCode::S;
    case SDLK_t:
      return KeyCode::T;
    case SDLK_u:
      return KeyCode::U;
    case SDLK_v:
      return KeyCode::V;
    case SDLK_w:
      return KeyCode::W;
    case SDLK_x:
      return KeyCode::X;
    case SDLK_y:
      return KeyCode::Y;
    case SDLK_0:
      return KeyCode::Digit0;
    case SDLK_1:
      return KeyCode::Digit1;
    case SDLK_2:
      return KeyCode::Digit2;
    case SDLK_3:
      return KeyCode::Digit3;
    case SDLK_4:
      return KeyCode::Digit4;
    case SDLK_5:
      return KeyCode::Digit5;
    case SDLK_6:
      return KeyCode::Digit6;
    case SDLK_7:
      return KeyCode::Digit7;
    case SDLK_8:
      return KeyCode::Digit8;
    case SDLK_9:
      return KeyCode::Digit9;
    case SDLK_KP_0:
      return KeyCode::Keypad0;
    case SDLK_KP_1:
      return KeyCode::Keypad1;
    case SDLK_KP_2:
      return KeyCode::Keypad2;
    case SDLK_KP_3:
      return KeyCode::Keypad3;
    case SDLK_KP_4:
      return KeyCode::Keypad4;
    case SDLK_KP_5:
      return KeyCode::Keypad5;
    case SDLK_KP_6:
      return KeyCode::Keypad6;
    case SDLK_KP_7:
      return KeyCode::Keypad7;
    case SDLK_KP_8:
      return KeyCode::Keypad8;
    case SDLK_KP_9:
      return KeyCode::Keypad9;
    case SDLK_KP_PLUS:
      return KeyCode::KeypadPlus;
    case SDLK_KP_MINUS:
      return KeyCode::KeypadMinus;
    case SDLK_KP_MULTIPLY:
      return KeyCode::KeypadMultiply;
    case SDLK_KP_DIVIDE:
      return KeyCode::KeypadDivide;
    case SDLK_KP_PERIOD:
      return KeyCode::KeypadPeriod;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_COMMA:
      return KeyCode::Comma;
    case SDLK_PERIOD:
      return KeyCode::Period;
    case SDLK_SLASH:
      return KeyCode::Slash;
    case SDLK_SEMICOLON:
      return KeyCode::Semicolon;
    case SDLK_QUOTE:
      return KeyCode::Quote;
    case SDLK_MINUS:
      return KeyCode::Minus;
    case SDLK_EQUALS:
      return KeyCode::Equals;
    case SDLK_LEFTBRACKET:
      return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET:
      return KeyCode::RightBracket;
    case SDLK_BACKSLASH:
      return KeyCode::Backslash;
    case SDLK_BACKQUOTE:
      return KeyCode::BackQuote;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_F1:
      return KeyCode::F1;
    case SDLK_F2:
      return KeyCode::F2;
    case SDLK_F4:
      return KeyCode::F4;
    case SDLK_F5:
      return KeyCode::F5;
    case SDLK_F6:
      return KeyCode::F6;
    case SDLK_F7:
      return KeyCode::F7;
    case SDLK_F8:
      return KeyCode::F8;
    case SDLK_F9:
      return KeyCode::F9;
    case SDLK_F10:
      return KeyCode::F10;
    case SDLK_F12:
      return KeyCode::F12;
    default:
      return KeyCode::None;
  }
}

// SDL names its buttons by position on the common pad layout (A bottom, B right, X left, Y top); with
// label mapping switched off (the host does so) a Nintendo pad reports by position as well.
bool MapButton(Uint8 b, GamepadButton& out) {
  // `out` is written only when the result is true; shoulder buttons, stick clicks and the rest
  // fall to the default and leave it untouched.
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      out = GamepadButton::FaceBottom;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = GamepadButton::FaceRight;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      out = GamepadButton::FaceLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      out = GamepadButton::FaceTop;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      out = GamepadButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = GamepadButton::Back;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = GamepadButton::DpadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = GamepadButton::DpadRight;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = GamepadButton::DpadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = GamepadButton::DpadDown;
      return true;
    default:
      return false;
  }
}

// SDL counts left, middle, right as 1, 2, 3; the engine's order is left 0, right 1, middle 2. Side
// buttons give -1.
int MouseButtonIndex(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// Sint16 reaches one step further down than up: -32768 / 32767 is about -1.00003, so the clamp
// keeps the result within -1 to 1.
float Axis(Sint16 v) { return std::max(-1.0f, static_cast<float>(v) / 32767.0f); }

void SetFocus(bool focused) {
  // A repeated focus event stops here, so scenes hear of real changes only. The flag is set before
  // the broadcast, so a scene that reads it while being notified finds the new value.
  if (Application::isFocused == focused) return;
  Application::isFocused = focused;
  SceneManager::Instance().BroadcastApplicationFocus(focused);
}

}  // namespace

// Closing pads needs SDL's controller subsystem still running, so destroy the translator, or call
// CloseControllers, before SDL shuts down. After an explicit call the list is empty and this does
// nothing.
SdlEventTranslator::~SdlEventTranslator() { CloseControllers(); }

// The scale is drawable pixels per window unit: a 540x960 window with a 1080x1920 drawable gives 2
// on both axes. A window size of zero falls back to a scale of 1 instead of dividing by zero, and
// the drawable size is held at 1 or more.
void SdlEventTranslator::SetWindowGeometry(int ww, int wh, int pw, int ph) {
  pixelWidth_ = static_cast<float>(std::max(1, pw));
  pixelHeight_ = static_cast<float>(std::max(1, ph));
  scaleX_ = ww > 0 ? pixelWidth_ / static_cast<float>(ww) : 1.0f;
  scaleY_ = wh > 0 ? pixelHeight_ / static_cast<float>(wh) : 1.0f;
}

// The order matters: releases held back from the last frame have to land in the frame that Input
// has just opened.
void SdlEventTranslator::BeginFrame() {
  Input::BeginFrame();
  touches_.BeginFrame();
}

// With a scale of 1 and a height of 960, the top-left position (0, 0) becomes (0.5, 959.5) and row
// 959 becomes 0.5.
Vector2 SdlEventTranslator::MousePixel(int x, int y) const {
  // Pixel centres, flipped to the bottom-left origin the game uses.
  return {(static_cast<float>(x) + 0.5f) * scaleX_, pixelHeight_ - (static_cast<float>(y) + 0.5f) * scaleY_};
}

// Finds the touch slot of an SDL finger, or -1. SDL's finger ids are arbitrary 64-bit values,
// whereas Input wants small indexes, so each finger keeps one slot from down to up.
int SdlEventTranslator::FingerSlot(int64_t sdlId, bool allocate) {
  for (int i = 0; i < Input::kMaxTouches; ++i)
    if (fingers_[i].used && fingers_[i].sdlId == sdlId) return i;
  // A move or release of a finger that never got a slot must not claim one now.
  if (!allocate) return -1;
  // Finger 0 belongs to the mouse while its button is down.
  for (int i = mouseTouching_ ? 1 : 0; i < Input::kMaxTouches; ++i) {
    if (!fingers_[i].used) {
      fingers_[i] = {true, sdlId};
      return i;
    }
  }
  // All slots are taken: this finger is ignored, and so are its later moves and its release, since
  // its id was never stored.
  return -1;
}

// Takes a device index, which is valid only for the added event; ControllerRemoved takes the
// instance id, which stays with the pad while it is connected.
void SdlEventTranslator::ControllerAdded(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // SDL counts every open of a pad and announces pads present at start-up as added, so a pad that is
  // already open is not opened again: one open per pad, closed once on removal.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  const bool alreadyOpen = std::any_of(pads_.begin(), pads_.end(), [id](SDL_GameController* pad) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
  });
  if (!alreadyOpen) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    // A pad that fails to open is not listed, and the connected state stays as it was.
    if (!pad) return;
    pads_.push_back(pad);
  }
  Input::SetGamepadConnected(true);
}

void SdlEventTranslator::ControllerRemoved(int32_t instanceId) {
  for (auto it = pads_.begin(); it != pads_.end(); ++it) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == instanceId) {
      SDL_GameControllerClose(*it);
      pads_.erase(it);
      // The erase has invalidated the iterator, so the loop must end here.
      break;
    }
  }
  // Pads share one input state, so it is cleared only once the last of them is gone.
  if (pads_.empty()) {
    // Nothing may stay held by a pad that is gone.
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
      Input::FeedButton(static_cast<GamepadButton>(b), false);
    // Axis events update one half of the stick at a time; without this reset, the next pad's first
    // x event would carry the old pad's y along.
    stick_ = {};
    Input::FeedLeftStick(stick_);
    Input::SetGamepadConnected(false);
  }
}

void SdlEventTranslator::CloseControllers() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
}

// Flags in `out` are only ever raised here, so one HostRequests can gather a whole frame's events;
// the caller must start each batch with a cleared one.
void SdlEventTranslator::Handle(const SDL_Event& e, HostRequests& out) {
  // Input is read once per frame; a press keeps the moment it happened for what is timed by it.
  const bool press = (e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_MOUSEBUTTONDOWN ||
                     e.type == SDL_FINGERDOWN || e.type == SDL_CONTROLLERBUTTONDOWN;
  if (press) {
    const Uint32 now = SDL_GetTicks();
    // Feeds an age only when the event is older than now. An event stamped 1000 and handled at
    // 1012 gives 0.012 s; a stamp later than now would wrap the unsigned subtraction to a huge
    // age.
    if (!SDL_TICKS_PASSED(e.common.timestamp, now)) Input::FeedPressAge(static_cast<float>(now - e.common.timestamp) / 1000.0f);
  }
  switch (e.type) {
    case SDL_QUIT:
      out.quit = true;
      break;

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out.quit = true;
          break;
        // Sent for size changes made by the program as well as by the user. Mouse and touch
        // scaling keep the old geometry until SetWindowGeometry is called again.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.resized = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetFocus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetFocus(false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          // The flag pairs each pause with one resume, even if SDL repeats the event.
          if (!minimised_) {
            minimised_ = true;
            SceneManager::Instance().BroadcastApplicationPause(true);
          }
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          out.exposed = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          out.exposed = true;
          // One restore can bring several of these events. The first clears the flag and resumes
          // the scenes; the others, like the window's first showing at start-up, only ask for a
          // redraw.
          if (minimised_) {
            minimised_ = false;
            out.restored = true;
            SceneManager::Instance().BroadcastApplicationPause(false);
          }
          break;
        default:
          break;
      }
      break;

    case SDL_DROPFILE:
      if (e.drop.file) {
        Input::FeedDroppedFile(e.drop.file);
        // SDL hands over ownership of the path, so it is freed here, after Input has been given
        // it. The same event must therefore not be handled twice.
        SDL_free(e.drop.file);
      }
      break;

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      // Auto-repeat is dropped, so a held key counts as one press.
      if (down && e.key.repeat) break;
      const KeyCode k = MapKey(e.key.keysym.sym);
      if (k == KeyCode::None) break;
      Input::FeedKey(k, down);
      // The game receives F11 as a key too; the flag is an addition, not a replacement.
      if (down && k == KeyCode::F11) out.toggleFullscreen = true;
      break;
    }

    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // With a flipped ("natural") wheel SDL reports the opposite sign; multiplying by -1 gives
      // both settings the same direction.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::FeedScroll({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // SDL's copy of a touch, already handled
      const Vector2 p = MousePixel(e.motion.x, e.motion.y);
      Input::FeedPointer(p);
      // The pointer follows every mouse move, but touch 0 moves only while the mouse owns it.
      if (mouseTouching_) touches_.Move(0, p);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const int index = MouseButtonIndex(e.button.button);
      if (index < 0) break;
      const Vector2 p = MousePixel(e.button.x, e.button.y);
      Input::FeedPointer(p);
      Input::FeedMouseButton(index, down);
      // Right and middle stay plain mouse buttons; only the left one acts as a touch.
      if (index != 0) break;
      if (down && !mouseTouching_) {
        // A finger already on slot 0 keeps it; the mouse then has no touch of its own.
        if (!fingers_[0].used) {
          mouseTouching_ = true;
          touches_.Press(0, p);
        }
      } else if (!down && mouseTouching_) {
        // Reached only if the mouse owned slot 0, so letting go of the button cannot end a
        // finger's touch there.
        mouseTouching_ = false;
        touches_.Release(0, p);
      }
      break;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window from the top left: (0.5, 0.25) on
      // 540x960 becomes (270, 720).
      const Vector2 p{e.tfinger.x * pixelWidth_, (1.0f - e.tfinger.y) * pixelHeight_};
      const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) break;
      if (e.type == SDL_FINGERDOWN) {
        touches_.Press(slot, p);
      } else if (e.type == SDL_FINGERMOTION) {
        touches_.Move(slot, p);
      } else {
        touches_.Release(slot, p);
        // Frees the slot for the next finger; SDL may use the same id again for a later touch.
        fingers_[slot].used = false;
      }
      break;
    }

    case SDL_RENDER_DEVICE_RESET:
      out.texturesLost = true;
      break;

    case SDL_CONTROLLERDEVICEADDED:
      ControllerAdded(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      ControllerRemoved(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      GamepadButton b;
      // `b` has no value until MapButton succeeds, so it must not be read otherwise.
      if (MapButton(e.cbutton.button, b)) Input::FeedButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      // Each event carries a single axis, so stick_ remembers the other and the pair is fed
      // together. No dead zone is applied here. The right stick and triggers leave without feeding
      // anything.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        stick_.x = Axis(e.caxis.value);
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        stick_.y = -Axis(e.caxis.value);  // SDL's y grows downwards; the game's grows up
      } else {
        break;
      }
      Input::FeedLeftStick(stick_);
      break;

    default:
      break;
  }
}

}  // namespace tt
