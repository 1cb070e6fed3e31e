/*
 * Gives the host tests a common base: a fixture that isolates each test and a component that
 * reports from inside the run. The fixture clears the SceneManager and moves the data path into a
 * temporary folder, then undoes both afterwards. RegisterRecorderScene puts a Recorder into scene
 * 1, and its Update copies time and input into seen_, where the test reads them once the run is
 * over.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"

namespace tt::testing_host {

// What a component saw in one Update.
struct FrameSeen {
  long frameCount = 0;
  float deltaTime = 0.0f;
  double time = 0.0;
  bool spaceDown = false, spaceHeld = false, spaceUp = false, mouseDown = false;
  int touchCount = 0;
  // Phase and position keep these defaults when there is no touch, so check touchCount before
  // relying on them.
  TouchPhase phase = TouchPhase::Stationary;
  Vector2 touchAt{};
};

// Records every Update; runs an optional action on a given frame.
class Recorder : public Component {
 public:
  std::vector<FrameSeen>* seen = nullptr;
  std::function<void(long frameCount)> onUpdate;
  std::vector<std::string>* calls = nullptr;
  void Update() override {
    FrameSeen f;
    f.frameCount = Time::frameCount;
    f.deltaTime = Time::deltaTime;
    f.time = Time::time;
    f.spaceDown = Input::GetKeyDown(KeyCode::Space);
    f.spaceHeld = Input::GetKey(KeyCode::Space);
    f.spaceUp = Input::GetKeyUp(KeyCode::Space);
    f.mouseDown = Input::GetMouseButtonDown(0);
    f.touchCount = Input::touchCount();
    // Touch 0 is read only if there is one; further touches are counted but not recorded.
    if (f.touchCount > 0) {
      f.phase = Input::GetTouch(0).phase;
      f.touchAt = Input::GetTouch(0).position;
    }
    // The frame is stored before onUpdate runs, so a frame whose action quits or loads a scene is
    // still in the list, and entries the action adds come after "Update".
    if (seen) seen->push_back(f);
    if (calls) calls->push_back("Update");
    if (onUpdate) onUpdate(Time::frameCount);
  }
  void LateUpdate() override {
    if (calls) calls->push_back("LateUpdate");
  }
  void OnDisable() override {
    if (calls) calls->push_back("OnDisable");
  }
};

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Instance().Reset();
    // The process id and the test name keep test processes running side by side out of each
    // other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("tt_host_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    savedDataPath_ = Application::persistentDataPath;
    Application::persistentDataPath = (dir_ / "data").string();
  }
  void TearDown() override {
    SceneManager::Instance().Reset();
    Application::persistentDataPath = savedDataPath_;
    // The flag is global, so a quit left set by one test could end the next test's run.
    Application::quitRequested = false;
    std::filesystem::remove_all(dir_);
  }

  // Registers scene 1 with a Recorder on one object; `extra` adds more.
  Recorder* RegisterRecorderScene(const std::function<void(Scene&, Recorder&)>& extra = {}) {
    // The builder keeps its own copy of extra, since it can run after this call has returned. What
    // extra captures by reference must live until then.
    SceneManager::Instance().Register(1, "host test", [this, extra](Scene& s) {
      recorder_ = s.CreateGameObject("recorder")->AddComponent<Recorder>();
      recorder_->seen = &seen_;
      if (extra) extra(s, *recorder_);
    });
    return recorder_;
  }

  // A negative frame count sets no limit; the run then needs another end, such as seconds, a quit
  // or recorded frame steps.
  HostConfig Headless(long frames, float dt = 1.0f / 60.0f) {
    HostConfig c;
    c.headless = true;
    c.frames = frames;
    c.dt = dt;
    return c;
  }

  std::filesystem::path dir_;
  std::string savedDataPath_;
  std::vector<FrameSeen> seen_;
  Recorder* recorder_ = nullptr;
};

}  // namespace tt::testing_host
