/*
 * Checks runs without a window by watching them from inside: a scene is registered under build
 * index 1, a Recorder in it notes what its Updates saw, and the test compares those notes, a
 * shared list of call names, the exit code or a screenshot with what it expects. RunHeadlessHost
 * loads the scene, feeds the scripted input, steps the frames and shuts down; one test calls
 * RunEngineFrame directly to see the order inside a frame. The scene has to be registered before
 * the run starts, and loops that register index 1 again reset the SceneManager first.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "HostFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace tt::testing_host {
namespace {

using HeadlessHostTest = HostFixture;

TEST_F(HeadlessHostTest, RunsTheFramesWithAFixedStep) {
  RegisterRecorderScene();
  EXPECT_EQ(RunHeadlessHost(Headless(5, 0.02f)), 0);
  ASSERT_EQ(seen_.size(), 5u);
  for (size_t i = 0; i < seen_.size(); ++i) {
    // Frames count from 1 and the time already includes the frame's own step: the first Update
    // sees frameCount 1 and time 0.02, the fifth sees 5 and 0.10. The time gets a tolerance
    // because 0.02f is not exactly 0.02.
    EXPECT_EQ(seen_[i].frameCount, static_cast<long>(i + 1));
    EXPECT_FLOAT_EQ(seen_[i].deltaTime, 0.02f);
    EXPECT_NEAR(seen_[i].time, 0.02 * static_cast<double>(i + 1), 1e-6);
  }
}

TEST_F(HeadlessHostTest, TimeLimitRunsTheFramesThatStartBeforeIt) {
  struct Case {
    double seconds;
    float dt;
    size_t frames;
  };
  // A frame runs when its start lies before the limit. With a step of 0.02 the starts are 0, 0.02,
  // 0.04 and so on, so a limit of 0.05 gives 3 frames, while 0.04 gives 2 because a frame starting
  // right on the limit is left out. As 0.02f is a little less than 0.02, that case also catches
  // rounding that would let a third frame in.
  for (const Case c : {Case{1.0, 1.0f / 60.0f, 60}, Case{5.0, 1.0f / 60.0f, 300}, Case{0.05, 0.02f, 3},
                       Case{0.04, 0.02f, 2}, Case{0.0, 0.02f, 0}}) {
    seen_.clear();
    SceneManager::Instance().Reset();
    RegisterRecorderScene();
    // -1 sets no frame limit, so the seconds alone decide where the run ends.
    HostConfig config = Headless(-1, c.dt);
    config.seconds = c.seconds;
    EXPECT_EQ(RunHeadlessHost(config), 0);
    EXPECT_EQ(seen_.size(), c.frames) << c.seconds << " s at " << c.dt;
  }
}

TEST_F(HeadlessHostTest, TheFrameLimitWinsWhenItComesFirst) {
  RegisterRecorderScene();
  HostConfig config = Headless(4);
  // Ten seconds at the default step of 1/60 would be about 600 frames, so the limit of 4 is
  // reached long before.
  config.seconds = 10.0;
  EXPECT_EQ(RunHeadlessHost(config), 0);
  EXPECT_EQ(seen_.size(), 4u);
}

TEST_F(HeadlessHostTest, ScriptedInputsArriveOnTheirFrames) {
  RegisterRecorderScene();
  HostConfig config = Headless(9);
  using K = ScriptedInput::Kind;
  config.script = {
      // Out of order on purpose: the host applies them by frame.
      {4, K::KeyUp, KeyCode::Space, {}},
      {2, K::KeyDown, KeyCode::Space, {}},
      // A tap inside one frame: seen as Began on its frame and Ended on the next, not lost.
      {1, K::TouchDown, KeyCode::None, {100, 200}},
      {1, K::TouchUp, KeyCode::None, {100, 200}},
      {6, K::TouchDown, KeyCode::None, {10, 20}},
      {8, K::TouchUp, KeyCode::None, {30, 40}},
  };
  ASSERT_EQ(RunHeadlessHost(config), 0);
  ASSERT_EQ(seen_.size(), 9u);
  // Frame n of the script is the Update with frameCount n + 1.
  const auto& f = seen_;
  // seen_[0] holds frameCount 1, so f[n] is script frame n. Space goes down on 2 and up on 4: f[2]
  // has the press, f[3] just the hold, f[4] just the release and f[5] nothing.
  EXPECT_FALSE(f[1].spaceDown);
  EXPECT_TRUE(f[2].spaceDown && f[2].spaceHeld);
  EXPECT_TRUE(!f[3].spaceDown && f[3].spaceHeld);
  EXPECT_TRUE(f[4].spaceUp && !f[4].spaceHeld);
  EXPECT_FALSE(f[5].spaceHeld);

  EXPECT_EQ(f[0].touchCount, 0);
  ASSERT_EQ(f[1].touchCount, 1);
  EXPECT_EQ(f[1].phase, TouchPhase::Began);
  EXPECT_EQ(f[1].touchAt, (Vector2{100, 200}));
  EXPECT_TRUE(f[1].mouseDown) << "a scripted touch is also a mouse press";
  ASSERT_EQ(f[2].touchCount, 1);
  // The release was scripted for frame 1 too, but a touch has one phase per frame, so Ended is put
  // off to frame 2 and the touch is gone by frame 3.
  EXPECT_EQ(f[2].phase, TouchPhase::Ended);
  EXPECT_EQ(f[3].touchCount, 0);

  EXPECT_EQ(f[6].phase, TouchPhase::Began);
  // Nothing is scripted for frame 7, so the finger rests. The release on frame 8 then brings its
  // own position, which replaces that of the press.
  EXPECT_EQ(f[7].phase, TouchPhase::Stationary);
  EXPECT_EQ(f[8].phase, TouchPhase::Ended);
  EXPECT_EQ(f[8].touchAt, (Vector2{30, 40}));
}

TEST_F(HeadlessHostTest, AfterInputSeesTheFramesInputBeforeAnyUpdate) {
  std::vector<std::string> calls;
  // The component and the hook below write to the same list, so the order of the entries is the
  // order of the calls.
  RegisterRecorderScene([&](Scene&, Recorder& r) { r.calls = &calls; });
  HostConfig config = Headless(3);
  config.script = {{1, ScriptedInput::Kind::KeyDown, KeyCode::Space, {}}};
  config.afterInput = [&] {
    // Reads the key inside the hook: the press scripted for frame 1 must be there in the second
    // call and over by the third, since GetKeyDown is true for one frame.
    calls.push_back(Input::GetKeyDown(KeyCode::Space) ? "after input: space" : "after input");
  };
  EXPECT_EQ(RunHeadlessHost(config), 0);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"after input", "Update", "LateUpdate", "after input: space", "Update",
                                      "LateUpdate", "after input", "Update", "LateUpdate", "OnDisable"}));
}

TEST_F(HeadlessHostTest, FrameRunsUpdateLateUpdateDrawAudioThenPendingLoads) {
  std::vector<std::string> calls;
  RegisterRecorderScene([&](Scene&, Recorder& r) {
    r.calls = &calls;
    r.onUpdate = [&](long frame) {
      // The clock in whole hundredths of a second; adding 0.5 before the cut rounds it, so 0.25 s
      // reads as 25 despite a small error in the value.
      calls.push_back("clock " + std::to_string(static_cast<int>(AudioSystem::clock() * 100 + 0.5)));
      if (frame == 2) SceneManager::Instance().LoadScene(2);
    };
  });
  SceneManager::Instance().Register(2, "next", [&](Scene& s) {
    // This Recorder gets no calls list, so the second scene adds just the text from its onUpdate
    // and no Update, LateUpdate or OnDisable entries.
    auto* r = s.CreateGameObject("second")->AddComponent<Recorder>();
    r->onUpdate = [&](long) { calls.push_back("second scene"); };
  });
  // No host runs here, so the test does the host's part itself: it starts the audio, loads the
  // first scene and resets the time, and it shuts the audio down after the frames.
  AudioSettings audio;
  audio.kind = AudioBackendKind::Simulated;
  audio.blockFrames = 0;
  AudioSystem::Init(audio);
  SceneManager::Instance().LoadSceneImmediate(1);
  // The lambda captures nothing; the list reaches it through the void pointer passed to
  // RunEngineFrame along with it.
  auto draw = [](void* c) {
    static_cast<std::vector<std::string>*>(c)->push_back(
        "draw, clock " + std::to_string(static_cast<int>(AudioSystem::clock() * 100 + 0.5)));
  };
  // Makes the frames count from 1, so the second call below is the frame 2 on which onUpdate asks
  // for the load.
  Time::Reset();
  RunEngineFrame(0.25f, draw, &calls);
  RunEngineFrame(0.25f, draw, &calls);
  RunEngineFrame(0.25f, draw, &calls);
  AudioSystem::Shutdown();
  const std::vector<std::string> expected = {
      "Update",    "clock 0",      "LateUpdate",     "draw, clock 0",   // audio advances after drawing
      "Update",    "clock 25",     "LateUpdate",     "draw, clock 25",  // the load is asked for here...
      "OnDisable", "second scene", "draw, clock 50",                    // ...and done at the end of the frame
  };
  EXPECT_EQ(calls, expected);
}

TEST_F(HeadlessHostTest, QuitRequestEndsTheRunAfterThatFrame) {
  RegisterRecorderScene([](Scene&, Recorder& r) {
    r.onUpdate = [](long frame) {
      // Sets a request and does not break off the frame. As -1 gives no frame limit, it is this
      // request that ends the run, with frame 3 as the last one seen.
      if (frame == 3) Application::Quit();
    };
  });
  EXPECT_EQ(RunHeadlessHost(Headless(-1)), 0);
  EXPECT_EQ(seen_.size(), 3u);
}

TEST_F(HeadlessHostTest, UnregisteredFirstSceneIsAClearErrorAndNoRun) {
  RegisterRecorderScene();
  HostConfig config = Headless(3);
  // The fixture's scene is under index 1, so nothing can be built for 7.
  config.firstScene = 7;
  ::testing::internal::CaptureStderr();
  const int code = RunHeadlessHost(config);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(code, 0);
  // The message has to name the index that was asked for, so that a wrong setting can be told from
  // a missing scene.
  EXPECT_NE(err.find("build index 7"), std::string::npos) << err;
  EXPECT_TRUE(seen_.empty());
}

TEST_F(HeadlessHostTest, BadFrameStepOrSizeIsRefused) {
  RegisterRecorderScene();
  // NaN needs its own case: every ordered comparison with it is false, so a check written as dt <=
  // 0 would let it through.
  for (float dt : {0.0f, -0.01f, std::numeric_limits<float>::quiet_NaN()}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunHeadlessHost(Headless(3, dt)), 2) << dt;
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("frame step"), std::string::npos);
  }
  // The step is valid this time, so the refusal can come only from the width.
  HostConfig config = Headless(3);
  config.windowWidth = 0;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunHeadlessHost(config), 2);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("window size"), std::string::npos);
  EXPECT_TRUE(seen_.empty());
}

TEST_F(HeadlessHostTest, HeadlessNeverOpensASoundCardUnlessLoopbackIsAsked) {
  struct Case {
    AudioBackendKind requested, expected;
  };
  for (const Case c : {Case{AudioBackendKind::Device, AudioBackendKind::Simulated},
                       Case{AudioBackendKind::Simulated, AudioBackendKind::Simulated},
                       Case{AudioBackendKind::Loopback, AudioBackendKind::Loopback}}) {
    SceneManager::Instance().Reset();
    // Starts as Device, which no case expects, so the test also fails if the Update that sets it
    // does not run.
    AudioBackendKind during = AudioBackendKind::Device;
    bool initialized = false;
    RegisterRecorderScene([&](Scene&, Recorder& r) {
      r.onUpdate = [&](long) {
        // Read during the frame, because the audio system is already shut down when
        // RunHeadlessHost returns.
        during = AudioSystem::kind();
        initialized = AudioSystem::initialized();
      };
    });
    HostConfig config = Headless(1);
    config.audio.kind = c.requested;
    EXPECT_EQ(RunHeadlessHost(config), 0);
    EXPECT_TRUE(initialized);
    EXPECT_EQ(during, c.expected) << static_cast<int>(c.requested);
    EXPECT_FALSE(AudioSystem::initialized()) << "shut down at the end of the run";
  }
}

TEST_F(HeadlessHostTest, DataPathIsKeptWhenSetAndTakenFromThePreferencesFolderOtherwise) {
  RegisterRecorderScene();
  // Replaces the folder chosen by the fixture, whose TearDown puts the earlier value back.
  Application::persistentDataPath = "/somewhere/given";
  EXPECT_EQ(RunHeadlessHost(Headless(1)), 0);
  EXPECT_EQ(Application::persistentDataPath, "/somewhere/given");

  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once, because the setenv below may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  // An empty path makes the host pick the folder itself, here below XDG_DATA_HOME, which points
  // into the test's own folder.
  Application::persistentDataPath.clear();
  EXPECT_EQ(RunHeadlessHost(Headless(1)), 0);
  // Restored before the checks. A variable that was absent is removed again, since an empty one is
  // not the same as none.
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  // rfind with position 0 can match only at the start, so a result of 0 means the path begins with
  // dir_.
  EXPECT_EQ(Application::persistentDataPath.rfind(dir_.string(), 0), 0u) << Application::persistentDataPath;
  EXPECT_NE(Application::persistentDataPath.find("TempoTable"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(Application::persistentDataPath));
}

TEST_F(HeadlessHostTest, BeforeShutdownSeesTheLiveScenesThenEverythingIsDisabled) {
  std::vector<std::string> calls;
  RegisterRecorderScene([&](Scene&, Recorder& r) { r.calls = &calls; });
  HostConfig config = Headless(1);
  config.beforeShutdown = [&] {
    // The hook runs after the last LateUpdate and before OnDisable, so the scene must still be
    // found by its index.
    calls.push_back(SceneManager::Instance().GetSceneByBuildIndex(1) ? "before shutdown, scene loaded"
                                                                     : "no scene");
  };
  EXPECT_EQ(RunHeadlessHost(config), 0);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"Update", "LateUpdate", "before shutdown, scene loaded", "OnDisable"}));
}

// A scene whose sprite moves every frame: the screenshot must show where it stood in the last one.
void RegisterMovingSprite(std::vector<FrameSeen>& seen) {
  SceneManager::Instance().Register(1, "shot", [&seen](Scene& s) {
    auto* cam = s.CreateGameObject("camera")->AddComponent<Camera>();
    cam->orthographicSize = 8.0f;  // 160 px tall: 10 px per unit
    cam->backgroundColor = {0, 0, 1, 1};
    GameObject* block = s.CreateGameObject("block");
    auto* r = block->AddComponent<SpriteRenderer>();
    // 2 x 2 units, which this camera draws as 20 x 20 px.
    r->sprite = Sprite::Solid({2, 2});
    r->color = {1, 0, 0, 1};
    auto* mover = block->AddComponent<Recorder>();
    mover->seen = &seen;
    // Puts the block at x = frameCount, one unit further right each frame. Until the first Update
    // it stays at x = 0.
    mover->onUpdate = [block](long frame) {
      block->transform().localPosition = {static_cast<float>(frame), 0, 0};
    };
  });
}

// Returns one pixel with channels from 0 to 1. It works on a converted copy, so the format of the
// PNG does not matter, and the caller keeps ownership of the surface passed in.
Color PixelOf(SDL_Surface* s, int x, int y) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  // The pitch is in bytes and may include padding; divided by 4 it gives the row length in 32-bit
  // pixels.
  const Uint32 px = static_cast<const Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x];
  Uint8 r, g, b, a;
  SDL_GetRGBA(px, rgba->format, &r, &g, &b, &a);
  SDL_FreeSurface(rgba);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

TEST_F(HeadlessHostTest, ScreenshotShowsTheLastFrameAtTheWindowSize) {
  RegisterMovingSprite(seen_);
  HostConfig config = Headless(3);
  config.windowWidth = 90;
  config.windowHeight = 160;
  config.screenshotPath = (dir_ / "shot.png").string();
  ASSERT_EQ(RunHeadlessHost(config), 0);
  SDL_Surface* png = IMG_Load(config.screenshotPath.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 90);
  EXPECT_EQ(png->h, 160);
  // Last frame put the block at x = 3 units: pixels 65..85 across, 70..90 down.
  EXPECT_EQ(PixelOf(png, 75, 80), (Color{1, 0, 0, 1}));
  // In frame 1 the block covered pixels 35 + 10 to 55 + 10, that is 45..65, with 55 in the middle.
  // In frame 3 it begins at 65, so 55 must be background again.
  EXPECT_EQ(PixelOf(png, 55, 80), (Color{0, 0, 1, 1})) << "not where it stood two frames before";
  EXPECT_EQ(PixelOf(png, 2, 2), (Color{0, 0, 1, 1}));
  SDL_FreeSurface(png);
}

TEST_F(HeadlessHostTest, ScreenshotAfterAQuitAndWithoutAnyFrame) {
  RegisterMovingSprite(seen_);
  // Zero frames, unlike -1, means that no Update runs. The block therefore stays at the origin, in
  // the centre of the picture at (45, 80).
  HostConfig config = Headless(0);
  config.windowWidth = 90;
  config.windowHeight = 160;
  config.screenshotPath = (dir_ / "none.png").string();
  ASSERT_EQ(RunHeadlessHost(config), 0);
  SDL_Surface* png = IMG_Load(config.screenshotPath.c_str());
  ASSERT_NE(png, nullptr) << "no frame ran, the built scene is still drawn";
  EXPECT_EQ(PixelOf(png, 45, 80), (Color{1, 0, 0, 1}));
  SDL_FreeSurface(png);
}

TEST_F(HeadlessHostTest, UnwritableScreenshotFailsTheRun) {
  RegisterMovingSprite(seen_);
  HostConfig config = Headless(2);
  // The parent folder does not exist, so the file cannot be created.
  config.screenshotPath = (dir_ / "missing-folder" / "shot.png").string();
  ::testing::internal::CaptureStderr();
  // The frames ran but the result is lost: this gives 1, while settings refused before the run
  // give 2.
  EXPECT_EQ(RunHeadlessHost(config), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("shot.png"), std::string::npos) << err;
}

TEST_F(HeadlessHostTest, DrawingEveryFrameLeavesTheSameLastPicture) {
  RegisterMovingSprite(seen_);
  HostConfig config = Headless(3);
  config.windowWidth = 90;
  config.windowHeight = 160;
  // Also draws the frames whose picture is not kept. Drawing must not change the scene, so the
  // block is again centred on pixel 75 in the last frame.
  config.headlessDrawEveryFrame = true;
  config.screenshotPath = (dir_ / "every.png").string();
  ASSERT_EQ(RunHeadlessHost(config), 0);
  SDL_Surface* png = IMG_Load(config.screenshotPath.c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(PixelOf(png, 75, 80), (Color{1, 0, 0, 1}));
  SDL_FreeSurface(png);
}

}  // namespace
}  // namespace tt::testing_host
