#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"

namespace tt {

// One scripted input event for the headless host, applied at the start of the given frame. Frames
// count from 0: frame n is the one during which Time::frameCount is n + 1. A touch is finger 0 and
// also presses mouse button 0, as a mouse press on the desktop is also touch 0.
struct ScriptedInput {
  long frame = 0;
  enum class Kind { KeyDown, KeyUp, TouchDown, TouchUp, ButtonDown, ButtonUp } kind = Kind::KeyDown;
  KeyCode key = KeyCode::None;
  Vector2 position{};                           // screen pixels (touch)
  GamepadButton button = GamepadButton::Count;  // ButtonDown, ButtonUp
};

struct HostConfig {
  bool headless = false;
  long frames = -1;                     // stop after this many frames (-1: no limit)
  double seconds = -1.0;                // stop after this much frame time (-1: no limit)
  float dt = 1.0f / 60.0f;              // headless frame step
  std::string screenshotPath;           // PNG of the last frame, written at exit
  bool headlessDrawEveryFrame = false;  // draw off-screen every frame (benchmarks); else only the last
  // Headless frames wait for a scene's background preparation (SceneManager::waitForPreparations),
  // so scripted runs through the logo are the same on every machine. Benchmarks that pace frames
  // like a display and time the loading turn it off.
  bool headlessWaitsForLoads = true;
  int firstScene = 1;                   // build index to start with
  int windowWidth = 540, windowHeight = 960;
  AudioSettings audio;  // headless forces Simulated unless audio.kind is Loopback
  std::vector<ScriptedInput> script;
  // When not empty, frame n lasts frameSteps[n] seconds instead of dt (a replay's recorded steps); the
  // run ends after the last one (or at `frames`, if sooner). The desktop host then takes its input
  // from the script alone.
  std::vector<float> frameSteps;
  std::string windowTitle = "Tempo Table";
  // Called every frame after input is sampled and before the Update pass (the game reads its console
  // record here, so every reader of the frame sees the same values).
  std::function<void()> afterInput;
  // Called after the last frame while the scenes are still loaded (reports read the final state).
  std::function<void()> beforeShutdown;
};

// Runs the registered scenes until the window closes, Application::Quit is called, or the frame or
// time limit is reached. Returns the process exit code: 0 on a normal end, 2 when the run cannot
// start (first scene not registered, bad settings), 1 when the window or the screenshot fails.
// Afterwards the scenes are disabled but still loaded, so their final state can be read.
int RunDesktopHost(const HostConfig& config);
// How many times the last (or running) desktop run waited for an event because nothing on screen
// had changed for a while: none in a run whose picture moves every frame.
long DesktopIdleWaits();
// Opens the desktop window and its renderer now, so the window is on screen (and the graphics
// driver ready) while the caller is still loading what the first frame needs; the next
// RunDesktopHost takes them over, applying its own size and title. A failure here is reported by
// that run, which tries again.
void OpenDesktopWindowEarly(const HostConfig& config);
// Starts SDL's video before the caller starts any thread of its own. Video's start may look for a
// session bus, and libdbus then forks a helper; a fork while another thread holds an allocator lock
// (the sanitizers' allocator always, some others too) leaves the child hung, and the game with it.
// Call it first when the run will open a window; the window then opens later without that risk.
void StartDesktopVideo();
int RunHeadlessHost(const HostConfig& config);

// One frame of the engine for hosts and tests: time, Update and LateUpdate of every scene, audio,
// pending scene loads. Input must already be sampled; drawing happens between LateUpdate and audio
// when `draw` is given.
void RunEngineFrame(float dt, void (*draw)(void*) = nullptr, void* drawContext = nullptr);

}  // namespace tt
