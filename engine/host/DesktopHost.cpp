#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/FramePacer.h"
#include "engine/host/Host.h"
#include "engine/host/HostCommon.h"
#include "engine/host/SdlEvents.h"

namespace tt {
namespace {

using Clock = std::chrono::steady_clock;

double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

void SleepUntil(double t) {
  const double wait = t - Now();
  if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

// A frame longer than this (a stall, a debugger) counts as this long, so timers do not leap.
constexpr float kMaxFrameStep = 0.25f;

struct DesktopDraw {
  SceneRenderer renderer;
  SdlRenderBackend* window = nullptr;
};

void DrawToWindow(void* context) {
  auto& d = *static_cast<DesktopDraw*>(context);
  d.renderer.Render(*d.window);
}

class SdlVideo {
 public:
  SdlVideo() { ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }
  ~SdlVideo() {
    if (pads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  bool ok() const { return ok_; }
  void InitControllers() {
    pads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!pads_) Log::Warning(std::string("game controllers unavailable: ") + SDL_GetError());
  }

 private:
  bool ok_ = false, pads_ = false;
};

void UpdateGeometry(SDL_Window* window, const SdlRenderBackend& backend, SdlEventTranslator& events) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  const int pw = std::max(1, backend.width()), ph = std::max(1, backend.height());
  Screen::width = pw;
  Screen::height = ph;
  events.SetWindowGeometry(ww, wh, pw, ph);
}

bool ReplayKeepsEvent(const SDL_Event& e) {
  if (e.type == SDL_QUIT || e.type == SDL_RENDER_DEVICE_RESET) return true;
  if (e.type != SDL_WINDOWEVENT) return false;
  return e.window.event == SDL_WINDOWEVENT_CLOSE || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
}

}  // namespace

int RunDesktopHost(const HostConfig& config) {
  if (!host_detail::PrepareRun(config)) return 2;

  // Buttons by their place on the pad, whatever is printed on them (a Nintendo pad's A is on the
  // right, where the common pad layout has B).
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  SdlVideo video;
  if (!video.ok()) {
    host_detail::HostError(std::string("cannot open a window: ") + SDL_GetError());
    return 1;
  }
  video.InitControllers();

  SDL_Window* window = SDL_CreateWindow(config.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, config.windowWidth, config.windowHeight,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    host_detail::HostError(std::string("cannot open a window: ") + SDL_GetError());
    return 1;
  }
  std::string error;
  std::unique_ptr<SdlRenderBackend> backend = SdlRenderBackend::ForWindow(window, true, &error);
  if (!backend) {
    host_detail::HostError(error);
    SDL_DestroyWindow(window);
    return 1;
  }

  SdlEventTranslator events;
  UpdateGeometry(window, *backend, events);
  SDL_DisplayMode mode{};
  const int refresh =
      SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 ? mode.refresh_rate : 0;
  FramePacer pacer(refresh, backend->vsyncActive());
  if (pacer.capping())
    Log::Info("renderer " + std::string(backend->rendererName()) + " has no vsync; frames are capped at " +
              std::to_string(static_cast<int>(1.0 / pacer.period() + 0.5)) + " Hz");

  // A replay must see the clock its recording saw: the frame clock, as the headless host keeps it,
  // never a sound card running at its own pace. So a replay in the window is silent.
  const bool replaying = !config.frameSteps.empty();
  AudioSettings audio = config.audio;
  if (replaying && audio.kind == AudioBackendKind::Device) audio.kind = AudioBackendKind::Simulated;
  host_detail::StartScenes(config, audio);
  size_t nextInput = 0;
  TouchFeed replayTouches;

  DesktopDraw draw;
  draw.window = backend.get();
  double previousStart = 0.0;
  long framesRun = 0;
  while (!Application::quitRequested) {
    if (config.frames >= 0 && framesRun >= config.frames) break;
    if (replaying && framesRun >= static_cast<long>(config.frameSteps.size())) break;
    if (config.seconds >= 0.0 && Time::time >= config.seconds) break;
    const double start = Now();

    events.BeginFrame();
    HostRequests requests;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // During a replay the player's keys, pads and focus changes stay out of the run.
      if (replaying && !ReplayKeepsEvent(e)) continue;
      events.Handle(e, requests);
    }
    if (replaying) {
      replayTouches.BeginFrame();
      while (nextInput < config.script.size() && config.script[nextInput].frame <= framesRun)
        host_detail::ApplyScripted(config.script[nextInput++], replayTouches);
    }
    if (requests.quit) break;
    if (requests.toggleFullscreen) {
      const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
      SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (requests.resized || requests.toggleFullscreen) UpdateGeometry(window, *backend, events);
    if (requests.restored) pacer.Restored();
    if (requests.texturesLost) backend->ForgetAllTextures();
    if (config.afterInput) config.afterInput();

    const float dt = replaying ? config.frameSteps[static_cast<size_t>(framesRun)]
                     : framesRun == 0
                         ? static_cast<float>(pacer.period())
                         : std::clamp(static_cast<float>(start - previousStart), 0.0f, kMaxFrameStep);
    previousStart = start;
    // Nothing is drawn while minimised; the game still runs (the music is the clock).
    RunEngineFrame(dt, events.minimised() ? nullptr : &DrawToWindow, &draw);
    ++framesRun;

    const FramePacer::Decision pace = pacer.FrameDone(Now(), events.minimised());
    if (pace.disableVsync) {
      backend->SetVSync(false);
      Log::Info("presents do not wait for vertical sync here; frames are capped at " +
                std::to_string(static_cast<int>(1.0 / pacer.period() + 0.5)) + " Hz");
    }
    SleepUntil(pace.sleepUntil);
  }

  int code = 0;
  if (!config.screenshotPath.empty()) {
    std::unique_ptr<SdlRenderBackend> shot;
    if (!host_detail::RenderOffscreen(draw.renderer, shot, backend->width(), backend->height()) ||
        !host_detail::SaveScreenshot(shot.get(), config.screenshotPath))
      code = 1;
  }
  host_detail::EndRun(config);
  events.CloseControllers();
  backend.reset();
  SDL_DestroyWindow(window);
  return code;
}

}  // namespace tt
