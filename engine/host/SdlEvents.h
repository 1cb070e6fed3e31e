#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/host/TouchFeed.h"

namespace tt {

// What the desktop host itself must do after an event; the rest goes straight into Input, the
// Application flags and the scenes' pause and focus notifications.
struct HostRequests {
  bool quit = false;
  bool toggleFullscreen = false;
  bool resized = false;
  bool restored = false;      // the window came back from being minimised
  bool texturesLost = false;  // the graphics device was reset
  bool exposed = false;       // the window's pixels have to be drawn again (uncovered, shown)
};

// Turns SDL events into the engine's input: keyboard, mouse as touch 0, touches, game controllers
// (buttons by their position on the pad), window focus and minimise.
class SdlEventTranslator {
 public:
  ~SdlEventTranslator();
  // Window size in SDL's coordinates and in drawable pixels; mouse positions are scaled between them.
  void SetWindowGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  void BeginFrame();  // Input::BeginFrame plus the touch releases held back from the last frame
  void Handle(const SDL_Event& event, HostRequests& requests);
  bool minimised() const { return minimised_; }
  void CloseControllers();

 private:
  Vector2 MousePixel(int x, int y) const;
  int FingerSlot(int64_t sdlFinger, bool allocate);
  void ControllerAdded(int deviceIndex);
  void ControllerRemoved(int32_t instanceId);

  TouchFeed touches_;
  float scaleX_ = 1.0f, scaleY_ = 1.0f;
  float pixelWidth_ = 540.0f, pixelHeight_ = 960.0f;
  bool minimised_ = false;
  bool mouseTouching_ = false;
  Vector2 stick_{};
  struct Finger {
    bool used = false;
    int64_t sdlId = 0;
  };
  Finger fingers_[Input::kMaxTouches]{};
  std::vector<SDL_GameController*> pads_;
};

}  // namespace tt
