#include "engine/host/SdlEvents.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"

namespace tt {
namespace {

KeyCode MapKey(SDL_Keycode k) {
  switch (k) {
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
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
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
    default:
      return KeyCode::None;
  }
}

// SDL names its buttons by position on the common pad layout (A bottom, B right, X left, Y top); with
// label mapping switched off (the host does so) a Nintendo pad reports by position as well.
bool MapButton(Uint8 b, GamepadButton& out) {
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

float Axis(Sint16 v) { return std::max(-1.0f, static_cast<float>(v) / 32767.0f); }

void SetFocus(bool focused) {
  if (Application::isFocused == focused) return;
  Application::isFocused = focused;
  SceneManager::Instance().BroadcastApplicationFocus(focused);
}

}  // namespace

SdlEventTranslator::~SdlEventTranslator() { CloseControllers(); }

void SdlEventTranslator::SetWindowGeometry(int ww, int wh, int pw, int ph) {
  pixelWidth_ = static_cast<float>(std::max(1, pw));
  pixelHeight_ = static_cast<float>(std::max(1, ph));
  scaleX_ = ww > 0 ? pixelWidth_ / static_cast<float>(ww) : 1.0f;
  scaleY_ = wh > 0 ? pixelHeight_ / static_cast<float>(wh) : 1.0f;
}

void SdlEventTranslator::BeginFrame() {
  Input::BeginFrame();
  touches_.BeginFrame();
}

Vector2 SdlEventTranslator::MousePixel(int x, int y) const {
  // Pixel centres, flipped to the bottom-left origin the game uses.
  return {(static_cast<float>(x) + 0.5f) * scaleX_, pixelHeight_ - (static_cast<float>(y) + 0.5f) * scaleY_};
}

int SdlEventTranslator::FingerSlot(int64_t sdlId, bool allocate) {
  for (int i = 0; i < Input::kMaxTouches; ++i)
    if (fingers_[i].used && fingers_[i].sdlId == sdlId) return i;
  if (!allocate) return -1;
  // Finger 0 belongs to the mouse while its button is down.
  for (int i = mouseTouching_ ? 1 : 0; i < Input::kMaxTouches; ++i) {
    if (!fingers_[i].used) {
      fingers_[i] = {true, sdlId};
      return i;
    }
  }
  return -1;
}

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
      break;
    }
  }
  if (pads_.empty()) {
    // Nothing may stay held by a pad that is gone.
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
      Input::FeedButton(static_cast<GamepadButton>(b), false);
    stick_ = {};
    Input::FeedLeftStick(stick_);
    Input::SetGamepadConnected(false);
  }
}

void SdlEventTranslator::CloseControllers() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
}

void SdlEventTranslator::Handle(const SDL_Event& e, HostRequests& out) {
  switch (e.type) {
    case SDL_QUIT:
      out.quit = true;
      break;

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out.quit = true;
          break;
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
          if (!minimised_) {
            minimised_ = true;
            SceneManager::Instance().BroadcastApplicationPause(true);
          }
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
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

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      if (down && e.key.repeat) break;
      const KeyCode k = MapKey(e.key.keysym.sym);
      if (k == KeyCode::None) break;
      Input::FeedKey(k, down);
      if (down && k == KeyCode::F11) out.toggleFullscreen = true;
      break;
    }

    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::FeedScroll({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // SDL's copy of a touch, already handled
      const Vector2 p = MousePixel(e.motion.x, e.motion.y);
      Input::FeedPointer(p);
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
      if (index != 0) break;
      if (down && !mouseTouching_) {
        // A finger already on slot 0 keeps it; the mouse then has no touch of its own.
        if (!fingers_[0].used) {
          mouseTouching_ = true;
          touches_.Press(0, p);
        }
      } else if (!down && mouseTouching_) {
        mouseTouching_ = false;
        touches_.Release(0, p);
      }
      break;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vector2 p{e.tfinger.x * pixelWidth_, (1.0f - e.tfinger.y) * pixelHeight_};
      const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) break;
      if (e.type == SDL_FINGERDOWN) {
        touches_.Press(slot, p);
      } else if (e.type == SDL_FINGERMOTION) {
        touches_.Move(slot, p);
      } else {
        touches_.Release(slot, p);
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
      if (MapButton(e.cbutton.button, b)) Input::FeedButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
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
