// Drawing only what changed must never leave a stale picture behind: the real main scene is played
// (the phone waiting on its home screen, keys moving through it, a run with its ball, a pause into
// the phone) and every frame drawn that way, over what the target kept from the frame before, is
// compared pixel for pixel with the same frame drawn whole on a target of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/phone/shell/Mobile3DController.h"
#include "scenes/MainScenePhone.h"
#include "game/platform/PlatformSettings.h"

namespace tt {
namespace {

struct Drawing {
  SceneRenderer renderer;
  std::unique_ptr<SdlRenderBackend> target;
  long frames = 0, unchanged = 0, part = 0, drawnWhole = 0;
  // Pixels drawn again by one frame, and frames drawn whole, in frames in which the phone's screen
  // was not drawn anew (its clock turning over a minute redraws it, rightly, whole).
  long mostDrawnAgain = 0, drawnWholePhoneStill = 0;
  // Frames that changed something other than particles stepping on their own timing.
  long untimedChanges = 0;
  const ui::Canvas* phoneCanvas = nullptr;
  long phoneRedraws = 0;
  long comparedFrames = 0, worstDiffering = 0;
  long firstBadFrame = -1;
  std::string whereBad;
  bool due = false;
  int compareEvery = 1;
  std::vector<uint32_t> shown;
};

void Snapshot(const SdlRenderBackend& t, std::vector<uint32_t>& out) {
  out.clear();
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      const Color p = t.ReadPixel(x, y);
      out.push_back(static_cast<uint32_t>(std::lround(p.r * 255)) << 16 |
                    static_cast<uint32_t>(std::lround(p.g * 255)) << 8 | static_cast<uint32_t>(std::lround(p.b * 255)));
    }
}

// Now and then the frame just drawn over the last one is kept aside and the same frame is drawn
// again whole, on the same target (so with the very textures, settled or not, the first drawing
// had): the two must agree in every pixel.
void Draw(void* context) {
  auto& d = *static_cast<Drawing*>(context);
  d.renderer.Render(*d.target);
  ++d.frames;
  switch (d.renderer.lastFrameKind()) {
    case SceneRenderer::FrameKind::Unchanged: ++d.unchanged; break;
    case SceneRenderer::FrameKind::Part: ++d.part; break;
    case SceneRenderer::FrameKind::Whole: ++d.drawnWhole; break;
  }
  const bool phoneRedrawn = d.phoneCanvas && d.phoneCanvas->textureRedraws() != d.phoneRedraws;
  if (d.phoneCanvas) d.phoneRedraws = d.phoneCanvas->textureRedraws();
  if (!phoneRedrawn) {
    d.mostDrawnAgain = std::max(d.mostDrawnAgain, d.renderer.pixelsDrawnAgain());
    if (d.renderer.lastFrameKind() == SceneRenderer::FrameKind::Whole) ++d.drawnWholePhoneStill;
    if (d.renderer.lastFrameKind() != SceneRenderer::FrameKind::Unchanged && !d.renderer.lastChangeOnlyTimed())
      ++d.untimedChanges;
  }
  // A frame that drew a stand-in (a picture whose texture was not ready) draws it again in the
  // next one; it is compared from there on.
  if (d.frames % d.compareEvery != 0 && !d.due) return;
  d.due = !d.renderer.lastFrameSettled();
  if (d.due) return;
  Snapshot(*d.target, d.shown);
  d.renderer.Invalidate();
  d.renderer.Render(*d.target);
  std::vector<uint32_t> whole;
  Snapshot(*d.target, whole);
  long bad = 0;
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  for (size_t i = 0; i < whole.size(); ++i)
    if (whole[i] != d.shown[i]) {
      ++bad;
      const int x = static_cast<int>(i) % d.target->width(), y = static_cast<int>(i) / d.target->width();
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  if (bad > 0 && d.firstBadFrame < 0)
    d.whereBad = std::to_string(x0) + "," + std::to_string(y0) + " to " + std::to_string(x1) + "," + std::to_string(y1);
  ++d.comparedFrames;
  if (bad > 0 && d.firstBadFrame < 0) d.firstBadFrame = d.frames;
  d.worstDiffering = std::max(d.worstDiffering, bad);
}

class RetainedDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    drawing_.target = SdlRenderBackend::Offscreen(540, 960, &error);
    ASSERT_TRUE(drawing_.target) << error;
    drawing_.renderer.SetRetained(true);
  }
  void TearDown() override { main_.Stop(); }

  void Frames(int n, KeyCode key = KeyCode::None) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      if (key != KeyCode::None && i == 0) Input::FeedKey(key, true);
      if (key != KeyCode::None && i == 1) Input::FeedKey(key, false);
      RunEngineFrame(1.0f / 60.0f, &Draw, &drawing_);
    }
  }
  void ExpectSamePictures() {
    EXPECT_EQ(drawing_.worstDiffering, 0) << "a frame drawn over the last one differs from it drawn whole, first in "
                                          << "frame " << drawing_.firstBadFrame << " of " << drawing_.frames << ", within " << drawing_.whereBad;
    EXPECT_GT(drawing_.comparedFrames, 0);
  }

  testing_scene::MainSceneHarness main_;
  Drawing drawing_;
};

TEST_F(RetainedDrawingTest, ThePhoneWaitingAndWalkedWithKeysLeavesNothingStale) {
  // The camera held still (the settings' camera movement and zoom at 0): with it drifting, the
  // whole playfield moves a little every frame.
  game::SaveData still;
  still.cameraMovement = 0.0f;
  still.cameraZoom = 0.0f;
  ASSERT_TRUE(main_.Start({.track = nullptr,
                           .platform = game::EnumPlatform::Mobile,
                           .scratchData = "tt-retained-home",
                           .saveRecord = still}))
      << main_.error();
  drawing_.compareEvery = 15;
  Frames(420);  // the phone opens and waits on its home screen
  for (KeyCode key : {KeyCode::UpArrow, KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::Return, KeyCode::Escape,
                      KeyCode::DownArrow, KeyCode::Return, KeyCode::Escape})
    Frames(40, key);
  ExpectSamePictures();
}

TEST_F(RetainedDrawingTest, DustDriftingAroundTheOpenPhoneRedrawsOnlyTheDust) {
  // The phone's screen is a picture of its own size shown smaller: a speck of dust crossing its
  // edge must cost the speck's few pixels, not the whole screen scaled again.
  game::SaveData still;
  still.cameraMovement = 0.0f;
  still.cameraZoom = 0.0f;
  ASSERT_TRUE(main_.Start({.track = nullptr,
                           .launchOnStart = false,
                           .platform = game::EnumPlatform::Mobile,
                           .scratchData = "tt-retained-dust",
                           .saveRecord = still}))
      << main_.error();
  drawing_.compareEvery = 25;
  auto* phone = main_.scene()->FindObjectOfType<game::Mobile3DController>();
  ASSERT_NE(phone, nullptr);
  for (int i = 0; i < 1200 && !(phone->size >= 1.0f && phone->endedRotate); ++i) Frames(1);
  ASSERT_TRUE(phone->size >= 1.0f && phone->endedRotate) << "the phone never opened";
  Frames(120);  // its home screen settles
  ASSERT_NE(scenes::LastPhone(), nullptr);
  drawing_.phoneCanvas = scenes::LastPhone()->canvas;
  drawing_.phoneRedraws = drawing_.phoneCanvas->textureRedraws();
  drawing_.part = drawing_.mostDrawnAgain = drawing_.drawnWholePhoneStill = drawing_.untimedChanges = 0;
  Frames(600);
  ExpectSamePictures();
  EXPECT_GT(drawing_.part, 0) << "the dust never moved";
  EXPECT_EQ(drawing_.drawnWholePhoneStill, 0);
  // Held behind the phone, the dust moves in steps of its own, and nothing else moves: the
  // desktop loop can wait from one step to the next.
  EXPECT_EQ(drawing_.untimedChanges, 0);
  // The dust specks are a few pixels each; a frame may catch several of them moving.
  EXPECT_LT(drawing_.mostDrawnAgain, 540L * 960L / 50) << "a frame drew " << drawing_.mostDrawnAgain << " pixels again";
}

TEST_F(RetainedDrawingTest, ARunAndAPauseIntoThePhoneDrawEveryChangeAndNothingStale) {
  ASSERT_TRUE(main_.Start({.track = "test_steady_ball",
                           .autoplay = true,
                           .platform = game::EnumPlatform::Mobile,
                           .scratchData = "tt-retained-run"}))
      << main_.error();
  drawing_.compareEvery = 7;
  Frames(400);  // the countdown, and balls in flight
  const long unchangedInRun = drawing_.unchanged;
  Frames(1, KeyCode::Escape);
  Frames(200);  // the phone grows over the held game and waits
  Frames(60, KeyCode::DownArrow);
  ExpectSamePictures();
  // A run's ball moves every frame: it never skips one.
  EXPECT_LT(unchangedInRun, 10);
  EXPECT_GT(drawing_.part, 0) << "only small things move in a run, yet every frame was drawn whole";
}

}  // namespace
}  // namespace tt
