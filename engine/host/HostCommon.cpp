/*
 * Holds the steps that the desktop and headless hosts share around their frame loops. PrepareRun
 * checks the settings and resets the clock, input and quit flag, StartScenes then brings up audio
 * and the first scene, ApplyScripted feeds scripted input during the loop, and EndRun closes the
 * run. Failures are printed to stderr and returned as false, which the hosts turn into exit codes.
 */
#include "engine/host/HostCommon.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/TouchFeed.h"
#include "engine/input/Input.h"

namespace tt::host_detail {

void HostError(const std::string& message) { std::fprintf(stderr, "error: %s\n", message.c_str()); }

// Both checks come before any state is changed, so a refused run leaves the clock, input and flags
// as they were.
bool PrepareRun(const HostConfig& config) {
  if (!SceneManager::Instance().HasScene(config.firstScene)) {
    HostError("cannot start: no scene is registered with build index " + std::to_string(config.firstScene));
    return false;
  }
  if (config.windowWidth <= 0 || config.windowHeight <= 0) {
    HostError("cannot start: the window size must be positive (got " + std::to_string(config.windowWidth) +
              "x" + std::to_string(config.windowHeight) + ")");
    return false;
  }
  if (Application::persistentDataPath.empty()) Application::persistentDataPath = DefaultPersistentDataPath();
  Time::Reset();
  Input::Reset();
  Application::quitRequested = false;
  Application::isFocused = true;
  return true;
}

void StartScenes(const HostConfig& config, const AudioSettings& audio, bool audioStarted) {
  // The flag alone is not enough: audio opened ahead of the run may not have initialised, so Init
  // is skipped only when both hold.
  if (!audioStarted || !AudioSystem::initialized()) AudioSystem::Init(audio);
  SceneManager::Instance().LoadSceneImmediate(config.firstScene);
}

bool RenderOffscreen(SceneRenderer& renderer, std::unique_ptr<SdlRenderBackend>& target, int width,
                     int height) {
  // The caller's target is kept between calls and rebuilt only when missing or of another size, so
  // drawing every frame reuses one backend. A failed rebuild leaves it null, which SaveScreenshot
  // checks for.
  if (!target || target->width() != width || target->height() != height) {
    std::string error;
    target = SdlRenderBackend::Offscreen(width, height, &error);
    if (!target) {
      HostError("cannot draw off-screen: " + error);
      return false;
    }
  }
  renderer.Render(*target);
  return true;
}

bool SaveScreenshot(const SdlRenderBackend* target, const std::string& path) {
  if (!target) {
    HostError("no frame was drawn for the screenshot " + path);
    return false;
  }
  std::string error;
  if (!target->SavePNG(path, &error)) {
    HostError(error);
    return false;
  }
  return true;
}

void ApplyScripted(const ScriptedInput& in, TouchFeed& touches) {
  switch (in.kind) {
    case ScriptedInput::Kind::KeyDown:
      Input::FeedKey(in.key, true);
      break;
    case ScriptedInput::Kind::KeyUp:
      Input::FeedKey(in.key, false);
      break;
    case ScriptedInput::Kind::TouchDown:
      Input::FeedPointer(in.position);
      Input::FeedMouseButton(0, true);
      touches.Press(0, in.position);
      break;
    case ScriptedInput::Kind::TouchUp:
      Input::FeedPointer(in.position);
      Input::FeedMouseButton(0, false);
      touches.Release(0, in.position);
      break;
    case ScriptedInput::Kind::ButtonDown:
      Input::FeedButton(in.button, true);
      break;
    case ScriptedInput::Kind::ButtonUp:
      Input::FeedButton(in.button, false);
      break;
  }
}

void EndRun(const HostConfig& config) {
  if (config.beforeShutdown) config.beforeShutdown();
  for (const auto& scene : SceneManager::Instance().scenes()) scene->Shutdown();
  // Audio closes last, so it is still up while the callback and the scenes' Shutdown run.
  AudioSystem::Shutdown();
}

}  // namespace tt::host_detail
