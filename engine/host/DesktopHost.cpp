#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <vector>
#include <chrono>
#include <future>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerThread.h"
#include "engine/host/FramePacer.h"
#include "engine/host/WindowOrientation.h"
#include "engine/host/Host.h"
#include "engine/host/HostCommon.h"
#include "engine/host/SdlEvents.h"
#include "engine/render/ParticleSystem.h"

namespace tt {
namespace {

using Clock = std::chrono::steady_clock;

double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

void SleepUntil(double t) {
  const double wait = t - Now();
  if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

// The start-up benchmark hands the moment it spawned the game (CLOCK_MONOTONIC nanoseconds) in
// this variable; the host then reports when its first frame has been presented, against it.
long long StartupOrigin() {
  const char* t0 = std::getenv("TT_STARTUP_T0_NS");
  return t0 ? std::atoll(t0) : 0;
}

void ReportFirstFrame(long long origin, const char* what = "first-frame") {
  if (origin <= 0) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const long long now = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
  std::fprintf(stderr, "startup: %s-ms=%.1f\n", what, static_cast<double>(now - origin) / 1e6);
  std::fflush(stderr);
}

// Loading leaves freed memory behind in the allocator: the pictures rasterised on their way to
// textures, and the pools of the worker threads that read the content. Handed back to the system
// once the main scene is on screen, it is not counted against the game for the rest of the session.
void ReturnFreedStartupMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// For the pacing benchmark (TT_FRAME_STATS set): the gaps between frame starts after the first
// second, and how many of them missed a display refresh (longer than one and a half periods).
// Frames the loop waits for on purpose (nothing on screen changed) are not counted as missed.
class FrameGaps {
 public:
  FrameGaps() : on_(std::getenv("TT_FRAME_STATS") != nullptr) {}
  void Frame(double start, double period) {
    if (!on_) return;
    if (++frames_ > 60 && previous_ > 0.0 && !waited_) {
      const double gap = start - previous_;
      longest_ = std::max(longest_, gap);
      if (gap > 1.5 * period) ++missed_;
      ++gaps_;
    }
    previous_ = start;
    waited_ = false;
  }
  void Waited() { waited_ = true; }
  void Report() const {
    if (!on_) return;
    std::fprintf(stderr, "pacing: %ld frame gaps, %ld missed a refresh, longest %.1f ms\n", gaps_, missed_,
                 longest_ * 1000.0);
  }

 private:
  bool on_;
  long frames_ = 0, gaps_ = 0, missed_ = 0;
  double previous_ = 0.0, longest_ = 0.0;
  bool waited_ = false;
};

// A frame longer than this (a stall, a debugger) counts as this long, so timers do not leap.
constexpr float kMaxFrameStep = 0.25f;
// Waiting while nothing changes: after this many unchanged frames (half a second, so what moves by a
// pixel now and then keeps the display's pace), waking at least this often (the sound's stream
// queues 0.4 s ahead).
constexpr int kUnchangedBeforeWaiting = 30;
constexpr int kIdleWakeMs = 100;
long gIdleWaits = 0;
// Frames after the main scene's first one at which the freed loading memory is handed back again.
constexpr long kSecondTrimFrames = 300;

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

void UpdateGeometry(SDL_Window* window, const SdlRenderBackend* backend, SdlEventTranslator& events) {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  if (backend) {
    pw = backend->width();
    ph = backend->height();
  } else {
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
  }
  pw = std::max(1, pw);
  ph = std::max(1, ph);
  Screen::width = pw;
  Screen::height = ph;
  events.SetWindowGeometry(ww, wh, pw, ph);
}

bool ReplayKeepsEvent(const SDL_Event& e) {
  if (e.type == SDL_QUIT || e.type == SDL_RENDER_DEVICE_RESET) return true;
  if (e.type != SDL_WINDOWEVENT) return false;
  return e.window.event == SDL_WINDOWEVENT_CLOSE || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
}

// The window opened ahead of the run, so it is on screen while the caller still loads content;
// the run takes it over.
struct Window {
  std::unique_ptr<SdlVideo> video;
  SDL_Window* window = nullptr;
  std::unique_ptr<SdlRenderBackend> backend;
  std::string error;  // why it could not be opened
  // The audio device, opened on a worker thread meanwhile (it does not touch the window).
  std::future<void> audio;
  AudioSettings audioSettings;

  // Waits for the audio device; true when it was opened with these settings.
  bool AudioReadyFor(const AudioSettings& wanted) {
    if (!audio.valid()) return false;
    audio.get();
    return wanted.kind == audioSettings.kind && wanted.sampleRate == audioSettings.sampleRate &&
           wanted.blockFrames == audioSettings.blockFrames && wanted.deviceName == audioSettings.deviceName;
  }

  void Close() {
    if (audio.valid()) {
      audio.get();
      AudioSystem::Shutdown();
    }
    backend.reset();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    video.reset();
  }
};

Window& Early() {
  // Never destroyed: a window opened early and never run (the content failed to load) is left to
  // the end of the process rather than torn down after the statics it depends on.
  static auto* early = new Window();
  return *early;
}

bool Open(Window& w, const HostConfig& config) {
  if (!w.video) w.video = std::make_unique<SdlVideo>();
  if (!w.video->ok()) {
    w.error = std::string("cannot open a window: ") + SDL_GetError();
    w.video.reset();
    return false;
  }
  // A window for OpenGL from the start where the renderer will be OpenGL: SDL would otherwise
  // destroy it and make it again (unmapped, mapped) when the renderer comes.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!SdlRenderBackend::WindowWantsSoftware())
    w.window = SDL_CreateWindow(config.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                config.windowWidth, config.windowHeight, flags | SDL_WINDOW_OPENGL);
  if (!w.window)
    w.window = SDL_CreateWindow(config.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                config.windowWidth, config.windowHeight, flags);
  if (!w.window) {
    w.error = std::string("cannot open a window: ") + SDL_GetError();
    w.video.reset();
    return false;
  }
  // Let the window manager see the new window now.
  SDL_PumpEvents();
  return true;
}

// What the first frame's drawing needs. The renderer is made there, after the frame's Update has
// dressed the scene: making it takes a long while on a software driver, and the frame's pictures
// are rasterised on worker threads meanwhile.
struct DesktopDraw {
  SceneRenderer renderer;
  Window* w = nullptr;
  SdlEventTranslator* events = nullptr;
  bool failed = false;
  bool keepFrames = false;  // a screenshot is asked for: of the window, as it was presented
};

void DrawToWindow(void* context) {
  auto& d = *static_cast<DesktopDraw*>(context);
  if (d.failed) return;
  if (!d.w->backend) {
    d.renderer.Prefetch(Screen::width, Screen::height);
    d.w->backend = SdlRenderBackend::ForWindow(d.w->window, true, &d.w->error);
    if (!d.w->backend) {
      d.failed = true;
      Application::Quit();
      return;
    }
    UpdateGeometry(d.w->window, d.w->backend.get(), *d.events);
    d.w->backend->KeepPresentedFrames(d.keepFrames);
  }
  d.renderer.Render(*d.w->backend);
}

}  // namespace

void StartDesktopVideo() {
  Window& w = Early();
  if (!w.video) w.video = std::make_unique<SdlVideo>();
}

void OpenDesktopWindowEarly(const HostConfig& config) {
  Window& w = Early();
  if (w.window || config.windowWidth <= 0 || config.windowHeight <= 0) return;
  // Video first, alone: the audio thread below must not run while video's start may fork.
  StartDesktopVideo();
  w.audioSettings = config.audio;
  w.audio = std::async(std::launch::async, [settings = config.audio] { AudioSystem::Init(settings); });
  Open(w, config);  // a failure is reported by the run, which tries again
}

long DesktopIdleWaits() { return gIdleWaits; }

int RunDesktopHost(const HostConfig& config) {
  gIdleWaits = 0;
  LimitAllocatorPools();
  Window w = std::move(Early());
  Early() = Window{};
  if (!host_detail::PrepareRun(config)) {
    w.Close();
    return 2;
  }

  if (w.window) {
    // Opened before the run's settings were final.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w.window, &ww, &wh);
    if (ww != config.windowWidth || wh != config.windowHeight)
      SDL_SetWindowSize(w.window, config.windowWidth, config.windowHeight);
    if (config.windowTitle != SDL_GetWindowTitle(w.window)) SDL_SetWindowTitle(w.window, config.windowTitle.c_str());
  } else if (!Open(w, config)) {
    host_detail::HostError(w.error);
    return 1;
  }
  SDL_Window* window = w.window;

  SdlEventTranslator events;
  UpdateGeometry(window, w.backend.get(), events);
  SDL_DisplayMode mode{};
  const int refresh =
      SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 ? mode.refresh_rate : 0;
  // Until the renderer is made (in the first frame) vsync is taken to work.
  FramePacer pacer(refresh, true);

  // A replay must see the clock its recording saw: the frame clock, as the headless host keeps it,
  // never a sound card running at its own pace. So a replay in the window is silent.
  const bool replaying = !config.frameSteps.empty();
  AudioSettings audio = config.audio;
  if (replaying && audio.kind == AudioBackendKind::Device) audio.kind = AudioBackendKind::Simulated;
  host_detail::StartScenes(config, audio, w.AudioReadyFor(audio));
  size_t nextInput = 0;
  TouchFeed replayTouches;

  DesktopDraw draw;
  // Only what changed is drawn again (where the window keeps its pixels between frames).
  // TT_DRAW_WHOLE=1 draws every frame whole, to compare.
  const char* whole = std::getenv("TT_DRAW_WHOLE");
  draw.renderer.SetRetained(!(whole && *whole && *whole != '0'));
  draw.w = &w;
  draw.events = &events;
  draw.keepFrames = !config.screenshotPath.empty();
  double previousStart = 0.0;
  long framesRun = 0;
  const long long startupOrigin = StartupOrigin();
  bool firstDrawn = false;
  bool mainSceneDrawn = false;  // the main scene's first frame, for the start-up benchmark
  host_detail::WindowOrientation orientation;
  std::vector<float> presentLags;
  presentLags.reserve(1 << 16);
  int unchangedFrames = 0;
  FrameGaps pacing;
  long trimAgainAt = -1;
  while (!Application::quitRequested) {
    if (config.frames >= 0 && framesRun >= config.frames) break;
    if (replaying && framesRun >= static_cast<long>(config.frameSteps.size())) break;
    if (config.seconds >= 0.0 && Time::time >= config.seconds) break;
    const double start = Now();
    pacing.Frame(start, pacer.period());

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
    if (orientation.Apply(window, requests.resized)) requests.resized = true;
    if (requests.resized || requests.toggleFullscreen) UpdateGeometry(window, w.backend.get(), events);
    if (requests.restored) pacer.Restored();
    if (requests.texturesLost && w.backend) w.backend->ForgetAllTextures();
    // The window's pixels may no longer be the last frame's.
    if (requests.resized || requests.restored || requests.texturesLost || requests.exposed || requests.toggleFullscreen)
      draw.renderer.Invalidate();
    if (config.afterInput) config.afterInput();

    const float dt = replaying ? config.frameSteps[static_cast<size_t>(framesRun)]
                     : framesRun == 0
                         ? static_cast<float>(pacer.period())
                         : std::clamp(static_cast<float>(start - previousStart), 0.0f, kMaxFrameStep);
    previousStart = start;
    // The scenes drawn in a frame are those loaded as it begins (a load takes effect at its end).
    const bool drawsMainScene = SceneManager::Instance().GetSceneByBuildIndex(1) != nullptr;
    // Nothing is drawn while minimised; the game still runs (the music is the clock).
    RunEngineFrame(dt, events.minimised() ? nullptr : &DrawToWindow, &draw);
    // The frame shows the music's time as it was read at its start; by the time it is presented
    // the sound has moved on by this much (the display's own delay comes on top).
    // (A frame that changed nothing is not presented.)
    if (!events.minimised() && draw.renderer.lastFrameKind() != SceneRenderer::FrameKind::Unchanged &&
        presentLags.size() < presentLags.capacity())
      presentLags.push_back(static_cast<float>(Now() - start));
    if (drawsMainScene && !mainSceneDrawn && w.backend && !events.minimised()) {
      mainSceneDrawn = true;
      ReportFirstFrame(startupOrigin, "main-scene-frame");
      ReturnFreedStartupMemory();
      // Pictures the first frames still make (the loading queue's rasters) are freed over the next
      // seconds: handed back once more when they are done.
      trimAgainAt = framesRun + kSecondTrimFrames;
    }
    if (framesRun == trimAgainAt) ReturnFreedStartupMemory();
    if (draw.failed) break;
    if (!firstDrawn && w.backend) {
      firstDrawn = true;
      ReportFirstFrame(startupOrigin);
      pacer = FramePacer(refresh, w.backend->vsyncActive());
      if (pacer.capping())
        Log::Info("renderer " + std::string(w.backend->rendererName()) + " has no vsync; frames are capped at " +
                  std::to_string(static_cast<int>(1.0 / pacer.period() + 0.5)) + " Hz");
      // Nothing in the first frame reads a controller; opening them (scanning the devices) waits
      // until it is on screen. Pads already plugged in arrive as added devices in the next frame.
      // Buttons by their place on the pad, whatever is printed on them (a Nintendo pad's A is on
      // the right, where the common pad layout has B).
      SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
      w.video->InitControllers();
    }
    ++framesRun;

    const FramePacer::Decision pace = pacer.FrameDone(Now(), events.minimised());
    if (pace.disableVsync && w.backend) {
      w.backend->SetVSync(false);
      Log::Info("presents do not wait for vertical sync here; frames are capped at " +
                std::to_string(static_cast<int>(1.0 / pacer.period() + 0.5)) + " Hz");
    }
    // Frames that changed nothing on screen in a row: the scene waits for the player (or a timer).
    // Then the loop waits for an event instead of spinning, waking a few times a second for
    // timers and to keep the sound's queue filled; the first frame that draws again resumes the
    // display's pace. A run's ball moves every frame, so a run never waits.
    // Particles stepping on a timing of their own (the dust behind the open phone) change the
    // screen only at their steps: such a frame counts as still, and the wait ends at the next step.
    const bool still = draw.renderer.lastFrameKind() == SceneRenderer::FrameKind::Unchanged ||
                       draw.renderer.lastChangeOnlyTimed();
    unchangedFrames = still ? unchangedFrames + 1 : 0;
    if (unchangedFrames >= kUnchangedBeforeWaiting && !replaying && !events.minimised()) {
      const double due = ParticleSystem::NextStepDue();
      SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp(std::ceil(due * 1000.0), 1.0,
                                                                static_cast<double>(kIdleWakeMs))));
      ++gIdleWaits;
      pacing.Waited();
    } else
      SleepUntil(pace.sleepUntil);
  }

  pacing.Report();
  if (!presentLags.empty()) {
    std::sort(presentLags.begin(), presentLags.end());
    auto ms = [&](double q) {
      return std::to_string(std::lround(1000.0 * presentLags[static_cast<size_t>(q * (presentLags.size() - 1))]));
    };
    Log::Info("frames presented " + ms(0.5) + " ms (median), " + ms(0.99) + " ms (99th), " + ms(1.0) +
              " ms (longest) after the music's time they show was read");
  }
  int code = 0;
  if (draw.failed) {
    host_detail::HostError(w.error);
    code = 1;
  } else if (!config.screenshotPath.empty()) {
    std::string error;
    if (w.backend && w.backend->hasPresentedFrame()) {
      // What the window showed last.
      if (!w.backend->SavePresentedPNG(config.screenshotPath, &error)) {
        host_detail::HostError(error);
        code = 1;
      }
    } else {
      // Never presented (minimised throughout): the last frame drawn off screen instead.
      std::unique_ptr<SdlRenderBackend> shot;
      if (!host_detail::RenderOffscreen(draw.renderer, shot, Screen::width, Screen::height) ||
          !host_detail::SaveScreenshot(shot.get(), config.screenshotPath))
        code = 1;
    }
  }
  host_detail::EndRun(config);
  events.CloseControllers();
  w.Close();
  return code;
}

}  // namespace tt
