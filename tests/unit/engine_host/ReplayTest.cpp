/*
 * Records a scripted input run frame by frame, turns it into JSON and back, then plays it in a
 * second headless host and compares what a component could read in each frame. The component
 * writes one text line per update into the vector that the test's `target` pointer names, so both
 * runs are read by the same code. The scene manager is reset and the scene registered again
 * between the runs. A second test hands the reader bad texts and expects a false return with a
 * message naming the fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFixture.h"
#include "engine/host/Replay.h"

namespace tt::testing_host {
namespace {

// Everything the game can read of one frame's input, as one comparable string.
class InputLog : public Component {
 public:
  // Not owned, and used without a null check: the scene's build callback sets it right after
  // adding the component.
  std::vector<std::string>* lines = nullptr;
  void Update() override {
    // Frame number and step are part of the line, so the right input with a wrong step, or one
    // frame late, still compares unequal.
    std::string s = std::to_string(Time::frameCount) + " dt=" + std::to_string(Time::deltaTime) + " keys:";
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
      const auto key = static_cast<KeyCode>(k);
      // Three digits for each key (down, held, up) at a fixed place in the line, so no key name is
      // needed.
      s += std::to_string(Input::GetKeyDown(key)) + std::to_string(Input::GetKey(key)) +
           std::to_string(Input::GetKeyUp(key));
    }
    s += " pad:";
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b) {
      const auto button = static_cast<GamepadButton>(b);
      s += std::to_string(Input::GetButtonDown(button)) + std::to_string(Input::GetButton(button));
    }
    s += " touches:";
    for (int i = 0; i < Input::touchCount(); ++i) {
      const Touch& t = Input::GetTouch(i);
      s += std::to_string(t.fingerId) + "@" + std::to_string(t.position.x) + "," +
           std::to_string(t.position.y) + "/" + std::to_string(static_cast<int>(t.phase));
    }
    s += " mouse:" + std::to_string(Input::GetMouseButtonDown(0)) + std::to_string(Input::GetMouseButton(0));
    lines->push_back(s);
  }
};

using ReplayTest = HostFixture;

TEST_F(ReplayTest, RecordedInputReplaysToTheSameFramesThroughTheFile) {
  using K = ScriptedInput::Kind;
  // The brace lists below fill frame, kind, key and position in that order; a button has to be set
  // by name.
  auto button = [](long frame, K kind, GamepadButton b) {
    ScriptedInput in{frame, kind};
    in.button = b;
    return in;
  };
  HostConfig config = Headless(14, 0.02f);
  // Not sorted by frame: the key-up of frame 9 stands before the touches of frame 6. The last
  // touch is never lifted, so the recording ends with it held.
  config.script = {
      {2, K::KeyDown, KeyCode::Space},
      {2, K::KeyUp, KeyCode::Space},  // a tap shorter than a frame
      button(3, K::ButtonDown, GamepadButton::FaceBottom),
      button(3, K::ButtonUp, GamepadButton::FaceBottom),
      {5, K::KeyDown, KeyCode::LeftArrow},
      {9, K::KeyUp, KeyCode::LeftArrow},
      {6, K::TouchDown, KeyCode::None, {10.5f, 20.25f}},
      {6, K::TouchUp, KeyCode::None, {11, 21}},
      button(8, K::ButtonDown, GamepadButton::Start),
      button(11, K::ButtonUp, GamepadButton::Start),
      {10, K::KeyDown, KeyCode::R},
      {10, K::KeyUp, KeyCode::R},
      {10, K::KeyDown, KeyCode::R},  // held again
      {12, K::TouchDown, KeyCode::None, {1, 2}},
  };
  std::vector<std::string> original, replayed;
  std::vector<std::string>* target = &original;
  SceneManager::Instance().Register(1, "replay", [&target](Scene& s) {
    s.CreateGameObject("log")->AddComponent<InputLog>()->lines = target;
  });
  ReplayRecorder recorder;
  // Both hooks hold the recorder by reference, so it must outlive the run.
  config.afterInput = [&recorder] { recorder.Sample(); };
  config.beforeShutdown = [&recorder] { recorder.Finish(); };
  ASSERT_EQ(RunHeadlessHost(config), 0);
  ASSERT_EQ(recorder.replay.frameSteps.size(), 14u);

  recorder.replay.gameVersion = "test";
  Replay loaded;
  std::string error;
  ASSERT_TRUE(ReplayFromJson(ReplayToJson(recorder.replay), "test", &loaded, &error)) << error;

  SceneManager::Instance().Reset();
  // The build callback captures the pointer itself by reference, so the vector is chosen when the
  // scene is built.
  target = &replayed;
  SceneManager::Instance().Register(1, "replay", [&target](Scene& s) {
    s.CreateGameObject("log")->AddComponent<InputLog>()->lines = target;
  });
  // The count is -1, not 14, so the length too must come from the recorded steps; one frame more
  // or less would make the vectors unequal.
  HostConfig again = Headless(-1, 1.0f / 60.0f);  // the step must come from the recording
  again.frameSteps = loaded.frameSteps;
  again.script = loaded.inputs;
  ASSERT_EQ(RunHeadlessHost(again), 0);
  EXPECT_EQ(replayed, original);
}

TEST_F(ReplayTest, TextThatIsNoReplayIsRefusedWithoutThrowing) {
  // A valid head that ends in a comma: the cases add the frame steps and inputs, so only that tail
  // can be at fault.
  const std::string kHead =
      R"({"format":"tempo-table-replay","formatVersion":1,"gameVersion":"v","seed":4,"track":"t","mode":"m",)"
      R"("level":"l","platform":"mobile","autoplay":false,"width":540,"height":960,)";
  struct Case {
    std::string text;
    const char* message;
  };
  // The bracket case is well-formed JSON, refused for its depth alone.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"[1,2]", "not a JSON object"},
      {std::string(100000, '[') + std::string(100000, ']'), "nested deeper"},
      {R"({"format":"something else"})", "not a Tempo Table replay"},
      {R"({"format":"tempo-table-replay","formatVersion":"1"})", "\"formatVersion\" has the wrong type"},
      {R"({"format":"tempo-table-replay","formatVersion":1,"gameVersion":"v","seed":-4})",
       "\"seed\" has the wrong type"},
      // Positive as a double, 0 as the float the host steps by.
      {kHead + R"("frameSteps":[0.016,1e-50],"inputs":[]})", "frame step 1 is out of range"},
      // The limits hold while the file is read: a bad press is named even when the file is cut short
      // after it (a half-copied recording), rather than the whole text parsed first.
      {kHead + R"("frameSteps":[0.016,0.016],"inputs":[{"frame":0,"kind":"key-down","key":"left"},)"
               R"({"frame":1,"kind":"shout","key":"left"},{"frame":1,"ki)",
       "input 1: unknown kind \"shout\""},
  };
  for (const Case& c : cases) {
    // Cut to 60 characters because the bracket case is 200,000 long.
    SCOPED_TRACE(c.text.substr(0, 60));
    Replay r;
    std::string error;
    EXPECT_FALSE(ReplayFromJson(c.text, "v", &r, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tt::testing_host
