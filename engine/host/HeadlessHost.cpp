#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/host/HostCommon.h"
#include "engine/host/TouchFeed.h"

namespace tt {
namespace {

struct HeadlessDraw {
  SceneRenderer* renderer = nullptr;
  std::unique_ptr<SdlRenderBackend> target;
  bool everyFrame = false;
  bool screenshot = false;
  bool lastFrame = false;
  long drawnAt = -1;  // Time::frameCount of the last off-screen frame
  bool failed = false;
};

void Draw(void* context) {
  auto& d = *static_cast<HeadlessDraw*>(context);
  // A quit asked for during Update or LateUpdate ends the run after this frame, so it is the last.
  if (!d.everyFrame && !(d.screenshot && (d.lastFrame || Application::quitRequested))) return;
  if (host_detail::RenderOffscreen(*d.renderer, d.target, Screen::width, Screen::height))
    d.drawnAt = Time::frameCount;
  else
    d.failed = true;
}

}  // namespace

int RunHeadlessHost(const HostConfig& config) {
  if (!(config.dt > 0.0f) || !std::isfinite(config.dt)) {
    host_detail::HostError("the frame step must be a positive number of seconds");
    return 2;
  }
  if (!host_detail::PrepareRun(config)) return 2;
  Screen::width = config.windowWidth;
  Screen::height = config.windowHeight;

  AudioSettings audio = config.audio;
  if (audio.kind != AudioBackendKind::Loopback) audio.kind = AudioBackendKind::Simulated;
  SceneManager::Instance().waitForPreparations = config.headlessWaitsForLoads;
  host_detail::StartScenes(config, audio);

  std::vector<ScriptedInput> script = config.script;
  std::stable_sort(script.begin(), script.end(),
                   [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
  size_t nextInput = 0;
  TouchFeed touches;
  SceneRenderer renderer;
  HeadlessDraw draw;
  draw.renderer = &renderer;
  draw.everyFrame = config.headlessDrawEveryFrame;
  draw.screenshot = !config.screenshotPath.empty();

  const double dt = config.dt;
  // Frame n starts at n * dt; a time limit of S seconds runs the frames that start before S.
  const bool stepped = !config.frameSteps.empty();
  auto pastLimit = [&](long frame) {
    if (stepped)
      return frame >= static_cast<long>(config.frameSteps.size()) ||
             (config.frames >= 0 && frame >= config.frames);
    return (config.frames >= 0 && frame >= config.frames) ||
           (config.seconds >= 0.0 && static_cast<double>(frame) * dt >= config.seconds - 1e-9);
  };
  for (long frame = 0; !Application::quitRequested && !pastLimit(frame); ++frame) {
    Input::BeginFrame();
    touches.BeginFrame();
    while (nextInput < script.size() && script[nextInput].frame <= frame)
      host_detail::ApplyScripted(script[nextInput++], touches);
    if (config.afterInput) config.afterInput();
    draw.lastFrame = pastLimit(frame + 1);
    RunEngineFrame(stepped ? config.frameSteps[static_cast<size_t>(frame)] : config.dt, &Draw, &draw);
  }

  int code = draw.failed ? 1 : 0;
  if (draw.screenshot) {
    // Nothing drawn yet for the final state: no frame ran, or the quit came from a scene built at
    // the end of the frame.
    if (draw.drawnAt != Time::frameCount &&
        !host_detail::RenderOffscreen(renderer, draw.target, Screen::width, Screen::height))
      code = 1;
    else if (!host_detail::SaveScreenshot(draw.target.get(), config.screenshotPath))
      code = 1;
  }
  host_detail::EndRun(config);
  SceneManager::Instance().waitForPreparations = false;
  return code;
}

}  // namespace tt
