#pragma once
// Internal to engine/host: the start and end that both hosts share.
#include <memory>
#include <string>

#include "engine/host/Host.h"
#include "engine/host/TouchFeed.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SceneRenderer.h"

namespace tt::host_detail {

// Always printed, whatever the log switch says: the run cannot go on.
void HostError(const std::string& message);

// Checks the first scene, fills Application::persistentDataPath when unset, clears the clock, the
// input and the quit flag. False (message printed) when the run cannot start.
bool PrepareRun(const HostConfig& config);

// Starts the audio back end (unless `audioStarted`: it is already open with these settings) and
// builds the first scene.
void StartScenes(const HostConfig& config, const AudioSettings& audio, bool audioStarted = false);

// Draws the loaded scenes into an off-screen target of the given size, made or remade as needed.
// False (message printed) when no target can be made.
bool RenderOffscreen(SceneRenderer& renderer, std::unique_ptr<SdlRenderBackend>& target, int width,
                     int height);
// Writes the target's last frame; false (message printed) when it cannot.
bool SaveScreenshot(const SdlRenderBackend* target, const std::string& path);

// Feeds one scripted input into Input (a touch through `touches`, so a tap is never lost).
void ApplyScripted(const ScriptedInput& in, TouchFeed& touches);

// After the last frame: the caller's hook, then every scene disabled and the audio shut down. The
// scenes stay loaded (disabled) until the next load or SceneManager::Reset, so callers can still
// read their final state.
void EndRun(const HostConfig& config);

}  // namespace tt::host_detail
