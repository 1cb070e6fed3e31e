// The desktop host needs a display. Without one these tests skip; run them by hand on a virtual
// display:  xvfb-run -a build/<dir>/tests/unit_engine_host --gtest_filter='DesktopHost*'
// TT_DESKTOP_SECONDS sets how long the pacing test runs (it prints the CPU time used per second),
// TT_DESKTOP_SCREENSHOT keeps the screenshot. In a sanitizer build add ASAN_OPTIONS=detect_leaks=0:
// the system's D-Bus and Mesa libraries keep allocations to the end of the process.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "HostFixture.h"
#include "engine/input/DeviceOrientation.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace tt::testing_host {
namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class DesktopHostTest : public HostFixture {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    HostFixture::SetUp();
  }

  // The playfield art laid out roughly as the main scene has it, so the picture can be judged.
  static void BuildPlayfield(Scene& s) {
    auto* cam = s.CreateGameObject("camera")->AddComponent<Camera>();
    cam->orthographicSize = 5.0f;
    cam->backgroundColor = {0.93f, 0.9f, 0.82f, 1};
    const std::string art = std::string(TT_SOURCE_DIR) + "/assets/art/playfield/";
    struct Piece {
      const char* name;
      Vector3 at;
      int order;
    };
    for (const Piece p : {Piece{"table", {0, 0, 0}, 0}, Piece{"shadow", {0.4f, -0.6f, 0}, 1},
                          Piece{"ball", {0.3f, -0.2f, 0}, 2}, Piece{"girl", {0, -4.0f, 0}, 3},
                          Piece{"boy", {0, 4.0f, 0}, 3}}) {
      GameObject* go = s.CreateGameObject(p.name);
      go->transform().localPosition = p.at;
      auto* r = go->AddComponent<SpriteRenderer>();
      std::string error;
      r->sprite = Sprite::Load(art + p.name + ".svg", 100.0f, &error);
      ASSERT_TRUE(r->sprite) << error;
      r->sortingOrder = p.order;
      if (std::string(p.name) == "ball") r->color = {1.0f, 0.55f, 0.1f, 1};
    }
  }
};

TEST_F(DesktopHostTest, OpensAWindowFeedsEventsAndQuitsWhenTheWindowCloses) {
  bool spaceSeen = false;
  long lastFrame = 0;
  SceneManager::Instance().Register(1, "desktop", [&](Scene& s) {
    BuildPlayfield(s);
    auto* r = s.CreateGameObject("driver")->AddComponent<Recorder>();
    r->onUpdate = [&](long frame) {
      lastFrame = frame;
      if (Input::GetKeyDown(KeyCode::Space)) spaceSeen = frame == 11;
      SDL_Event e{};
      if (frame == 10) {
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_SPACE;
        SDL_PushEvent(&e);
      } else if (frame == 20) {
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
      }
    };
  });
  HostConfig config;
  config.frames = 1000;
  config.screenshotPath = (dir_ / "desktop.png").string();
  const char* keep = std::getenv("TT_DESKTOP_SCREENSHOT");  // to look at the picture afterwards
  if (keep) config.screenshotPath = keep;
  ASSERT_EQ(RunDesktopHost(config), 0);
  EXPECT_TRUE(spaceSeen) << "a key pressed during frame 10 is down in frame 11";
  EXPECT_EQ(lastFrame, 20) << "the window's close ends the run before the next frame";

  SDL_Surface* png = IMG_Load(config.screenshotPath.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 540);
  EXPECT_EQ(png->h, 960);
  SDL_FreeSurface(png);
}

TEST_F(DesktopHostTest, TheLoopIsPacedToTheDisplayEvenWithoutVsync) {
  double cpu0 = 0, wall0 = 0, cpu = 0, wall = 0;
  long frames = 0;
  SceneManager::Instance().Register(1, "desktop", [&](Scene& s) {
    BuildPlayfield(s);
    auto* r = s.CreateGameObject("clock")->AddComponent<Recorder>();
    r->onUpdate = [&](long frame) {
      // Start measuring once the window is up and the pacing decision has been made.
      if (frame == 60) {
        cpu0 = CpuSeconds();
        wall0 = WallSeconds();
      }
      frames = frame;
    };
  });
  const char* secondsText = std::getenv("TT_DESKTOP_SECONDS");
  HostConfig config;
  config.seconds = secondsText ? std::atof(secondsText) : 4.0;
  if (const char* keep = std::getenv("TT_DESKTOP_SCREENSHOT")) config.screenshotPath = keep;
  config.beforeShutdown = [&] {
    cpu = CpuSeconds() - cpu0;
    wall = WallSeconds() - wall0;
  };
  ASSERT_EQ(RunDesktopHost(config), 0);
  ASSERT_GT(wall, 0.5);
  SDL_DisplayMode mode{};
  SDL_Init(SDL_INIT_VIDEO);
  const int hz = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const double rate = static_cast<double>(frames - 60) / wall;
  std::printf("desktop host: %.1f frames/s (display %d Hz), CPU %.3f s per wall second over %.1f s\n", rate,
              hz, cpu / wall, wall);
  RecordProperty("cpu_per_second", std::to_string(cpu / wall));
  EXPECT_LT(rate, hz * 1.1) << "the loop must not run faster than the display";
}

// Where nothing on screen changes, the loop waits for an event (waking a few times a second)
// instead of running at the display's rate; where something moves every frame, as a run's ball
// does, it keeps the display's pace. Dust stepping on a timing of its own (as behind the open
// phone) lets it wait from step to step; dust drifting every frame does not. A key pressed while
// it waits is read in the next frame.
TEST_F(DesktopHostTest, AStillSceneWaitsForEventsAndAMovingOneKeepsThePace) {
  struct Case {
    const char* name;
    bool moving;
    float dustStep;  // < 0: no dust
    bool waits;
  } cases[] = {{"still", false, -1.0f, true},
               {"moving", true, -1.0f, false},
               {"dust drifting every frame", false, 0.0f, false},
               {"dust stepping at its own pace", false, 0.05f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneManager::Instance().Reset();
    long frames = 0;
    bool spaceSeen = false;
    long pressedAt = -1;
    // Counted from the second second: until the loop has found whether presents wait for the
    // display, frames may come so fast that drifting dust crosses no pixel for a while.
    long waitsBefore = 0;
    SceneManager::Instance().Register(1, "desktop", [&, moving = c.moving, dustStep = c.dustStep](Scene& s) {
      BuildPlayfield(s);
      if (dustStep >= 0.0f) {
        auto* dust = s.CreateGameObject("dust")->AddComponent<ParticleSystem>();
        dust->rateOverTime = 30.0f;  // specks on screen from the first frames
        dust->startLifetime = 5.0f;
        dust->startSpeed = 0.25f;
        dust->startSize = 0.08f;
        dust->shapeBox = {6.0f, 10.0f, 0.0f};
        dust->sortingOrder = 5;
        dust->stepInterval = dustStep;
      }
      GameObject* ball = s.Find("ball");
      auto* r = s.CreateGameObject("clock")->AddComponent<Recorder>();
      r->onUpdate = [&, ball, moving](long frame) {
        frames = frame;
        if (moving) ball->transform().localPosition.x = -2.0f + 0.05f * static_cast<float>(frame % 80);
        if (Input::GetKeyDown(KeyCode::Space)) spaceSeen = true;
        // A key arrives while the loop (by then) waits.
        if (frame == 60) {
          pressedAt = frame;
          waitsBefore = DesktopIdleWaits();
          SDL_Event e{};
          e.type = SDL_KEYDOWN;
          e.key.keysym.scancode = SDL_SCANCODE_SPACE;
          e.key.keysym.sym = SDLK_SPACE;
          SDL_PushEvent(&e);
        }
      };
    });
    HostConfig config;
    config.seconds = 3.0;  // of frame time: about as long on the wall clock either way
    ASSERT_EQ(RunDesktopHost(config), 0);
    const long waits = DesktopIdleWaits() - waitsBefore;
    EXPECT_GT(frames, 60);
    EXPECT_TRUE(spaceSeen) << "a key pressed while waiting never reached the scene";
    EXPECT_EQ(pressedAt, 60);
    // Counted, not timed: how often the loop waited does not hang on how busy the machine is.
    if (c.waits)
      EXPECT_GT(waits, 0) << "the loop never waited for an event";
    else
      EXPECT_EQ(waits, 0) << "the loop waited " << waits << " times";
  }
}

// The window opened ahead of the run (while the caller loads content) is the one the run uses,
// at the run's own size; a run that cannot start closes it.
TEST_F(DesktopHostTest, AWindowOpenedEarlyIsTakenOverAtTheRunsSize) {
  int seenWidth = 0, seenHeight = 0;
  SceneManager::Instance().Register(1, "desktop", [&](Scene& s) {
    BuildPlayfield(s);
    auto* r = s.CreateGameObject("driver")->AddComponent<Recorder>();
    r->onUpdate = [&](long frame) {
      if (frame != 3) return;
      seenWidth = Screen::width;
      seenHeight = Screen::height;
    };
  });
  HostConfig early;
  OpenDesktopWindowEarly(early);
  HostConfig config;
  config.frames = 5;
  config.windowWidth = 360;
  config.windowHeight = 640;
  config.screenshotPath = (dir_ / "early.png").string();
  ASSERT_EQ(RunDesktopHost(config), 0);
  EXPECT_EQ(seenWidth, 360);
  EXPECT_EQ(seenHeight, 640);
  SDL_Surface* png = IMG_Load(config.screenshotPath.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 360);
  EXPECT_EQ(png->h, 640);
  SDL_FreeSurface(png);

  // Nothing registered under the first scene: the run cannot start, and the early window goes.
  OpenDesktopWindowEarly(early);
  config.firstScene = 7;
  EXPECT_EQ(RunDesktopHost(config), 2);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the early window and its video subsystem are closed";
}

// Fills a texture drawn at run time (as the phone's screen is) before the scene is drawn.
class FillTarget final : public RenderPass {
 public:
  std::shared_ptr<Sprite> target;
  Color fill;
  void BeforeScene(RenderBackend& b) override {
    if (!b.BeginRenderTarget(*target, fill)) return;
    b.EndRenderTarget();
  }
};

// The screenshot is read from the window as it was presented: a picture the window's own drawing
// loses (a render target taken for empty, as once happened) is missing from it too, where a frame
// drawn again off screen would show it.
TEST_F(DesktopHostTest, TheScreenshotIsTheFrameTheWindowPresented) {
  FillTarget pass;
  pass.target = Sprite::RenderTarget(64, 64, 100.0f);
  pass.fill = {0.9f, 0.1f, 0.2f, 1.0f};
  SceneRenderer::AddPass(&pass);
  SceneManager::Instance().Register(1, "desktop", [&](Scene& s) {
    auto* cam = s.CreateGameObject("camera")->AddComponent<Camera>();
    cam->orthographicSize = 5.0f;
    cam->backgroundColor = {0.1f, 0.3f, 0.9f, 1};
    GameObject* screen = s.CreateGameObject("screen");
    screen->transform().localScale = {4.0f, 4.0f, 1.0f};
    screen->AddComponent<SpriteRenderer>()->sprite = pass.target;
  });
  HostConfig config;
  config.frames = 4;
  config.screenshotPath = (dir_ / "presented.png").string();
  const int code = RunDesktopHost(config);
  SceneRenderer::RemovePass(&pass);
  ASSERT_EQ(code, 0);
  SDL_Surface* png = IMG_Load(config.screenshotPath.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(png);
  ASSERT_NE(rgba, nullptr);
  auto pixel = [&](int x, int y) {
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const auto centre = pixel(rgba->w / 2, rgba->h / 2), corner = pixel(4, 4);
  EXPECT_NEAR(centre[0], 230, 12) << "the render target is in the picture";
  EXPECT_NEAR(centre[1], 26, 12);
  EXPECT_NEAR(centre[2], 51, 12);
  EXPECT_NEAR(corner[0], 26, 12) << "around it, the camera's background";
  EXPECT_NEAR(corner[2], 230, 12);
  SDL_FreeSurface(rgba);
}

TEST_F(DesktopHostTest, TheWindowTakesTheShapeTheOrientationSettingAsksFor) {
  struct Case {
    ScreenOrientationMode mode;
    int width, height;  // of the 540 x 960 window afterwards
  } cases[] = {{ScreenOrientationMode::LandscapeLeft, 960, 540},
               {ScreenOrientationMode::Portrait, 540, 960},
               {ScreenOrientationMode::AutoRotation, 540, 960}};
  for (const Case& c : cases) {
    SceneManager::Instance().Reset();
    SceneManager::Instance().Register(1, "desktop", [&](Scene& s) {
      auto* r = s.CreateGameObject("asks")->AddComponent<Recorder>();
      r->onUpdate = [&](long frame) {
        if (frame == 2) DeviceOrientationInfo::RequestScreenOrientation(c.mode);
      };
    });
    HostConfig config;
    config.frames = 12;
    config.screenshotPath = (dir_ / "shape.png").string();
    ASSERT_EQ(RunDesktopHost(config), 0);
    SDL_Surface* png = IMG_Load(config.screenshotPath.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, c.width) << static_cast<int>(c.mode);
    EXPECT_EQ(png->h, c.height) << static_cast<int>(c.mode);
    SDL_FreeSurface(png);
  }
  DeviceOrientationInfo::RequestScreenOrientation(ScreenOrientationMode::AutoRotation);
}

}  // namespace
}  // namespace tt::testing_host
