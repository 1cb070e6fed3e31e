// The home screen's wallpaper dragged with a finger in the real main scene: however far it is
// dragged, it covers the phone's whole screen, every part of the picture can be brought into view,
// and the position saved (or a saved one that would uncover the screen) is covering after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "SceneHarness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"
#include "game/phone/shell/HomeScreen.h"

namespace tt {
namespace {

struct Edges {
  float x0, y0, x1, y1;
};

class WallpaperDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(main_.Start({.track = nullptr,
                             .launchOnStart = false,
                             .platform = game::EnumPlatform::Mobile,
                             .scratchData = "tt-wallpaper",
                             .saveRecord = testing_scene::SaveWithStagesOpen(1)}))
        << main_.error();
    ASSERT_NO_FATAL_FAILURE(Opened());
  }
  void TearDown() override { main_.Stop(); }
  void Opened() {
    Frames(180);  // the phone has opened on its home screen
    mover_ = SceneManager::Instance().GetSceneByBuildIndex(scenes::kMainScene)->FindObjectOfType<game::BackgroundMover>();
    ASSERT_NE(mover_, nullptr);
  }
  // The main scene built again, as the next start of the game reads the save file.
  void Restart() {
    ASSERT_NE(SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene), nullptr);
    ASSERT_NO_FATAL_FAILURE(Opened());
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      RunEngineFrame(1.0f / 60.0f);
    }
  }
  // Drags on the wallpaper by `dy` screen pixels in all (up positive), at most 300 a drag so
  // the pointer stays in the window, as a player drags again and again.
  void Drag(float dy) {
    for (float left = dy; left != 0.0f;) {
      const float step = std::clamp(left, -300.0f, 300.0f);
      ASSERT_NO_FATAL_FAILURE(DragOnce(step));
      left -= step;
    }
  }
  // One drag from a little below the middle of the phone's screen, in small steps.
  void DragOnce(float dy) {
    Vector2 c[4];
    ASSERT_TRUE(mover_->mobileCanvas->GetScreenCorners(c));
    // A little below the middle, clear of the home screen's keys.
    Vector2 at{(c[0].x + c[2].x) * 0.5f, c[0].y + (c[2].y - c[0].y) * 0.45f};
    GameObject* hit = ui::EventSystem::RaycastTop(at);
    ASSERT_TRUE(hit && hit->GetComponent<game::BackgroundMover>()) << (hit ? hit->name : "nothing") << " under the mouse";
    // A finger (the desktop's mouse reaches the game as one).
    auto frame = [](Vector2 p, TouchPhase phase) {
      Input::BeginFrame();
      Input::FeedTouch({0, p, phase});
      RunEngineFrame(1.0f / 60.0f);
    };
    frame(at, TouchPhase::Began);
    constexpr int kSteps = 20;
    for (int i = 1; i <= kSteps; ++i) frame({at.x, at.y + dy * static_cast<float>(i) / kSteps}, TouchPhase::Moved);
    frame({at.x, at.y + dy}, TouchPhase::Ended);
    Frames(2);
  }
  // The picture's edges beyond the screen's (canvas units): every one at least 0 when it covers.
  Edges Margins() const {
    const ui::Rect p = mover_->background->CanvasBounds(), s = mover_->mobileCanvas->CanvasBounds();
    return {s.x - p.x, s.y - p.y, p.xMax() - s.xMax(), p.yMax() - s.yMax()};
  }
  void ExpectCovered(const char* when) const {
    const Edges m = Margins();
    EXPECT_GE(m.x0, -0.5f) << when;
    EXPECT_GE(m.y0, -0.5f) << when << ": a band uncovered at the bottom";
    EXPECT_GE(m.x1, -0.5f) << when;
    EXPECT_GE(m.y1, -0.5f) << when << ": a band uncovered at the top";
  }
  static std::unique_ptr<game::SaveData> Saved() {
    return game::SerializationManager::Load(std::string(game::kSaveFileName));
  }

  testing_scene::MainSceneHarness main_;
  game::BackgroundMover* mover_ = nullptr;
};

TEST_F(WallpaperDrag, DraggedAsFarAsItGoesItCoversTheScreenAndShowsEachEndOfThePicture) {
  ExpectCovered("at start");
  const float slack = [this] {
    const Edges m = Margins();
    return m.y0 + m.y1;  // how much taller the picture is than the screen
  }();
  ASSERT_GT(slack, 10.0f) << "the picture is taller than the screen";
  const struct {
    const char* name;
    float dy;
  } drags[] = {{"dragged far down", -3000}, {"dragged far up", 3000}, {"dragged a little down", -40}};
  for (const auto& d : drags) {
    SCOPED_TRACE(d.name);
    ASSERT_NO_FATAL_FAILURE(Drag(d.dy));
    ExpectCovered(d.name);
    const Edges m = Margins();
    if (d.dy <= -3000) {
      EXPECT_NEAR(m.y1, 0.0f, 0.5f) << "the picture's top reaches the screen's top";
    }
    if (d.dy >= 3000) {
      EXPECT_NEAR(m.y0, 0.0f, 0.5f) << "the picture's bottom reaches the screen's bottom";
    }
  }
  // Left dragged all the way down, then the game started again: still covering, where it was left.
  ASSERT_NO_FATAL_FAILURE(Drag(-3000));
  const auto saved = Saved();
  ASSERT_NE(saved, nullptr);
  const float savedY = saved->backgroundY;
  ASSERT_NO_FATAL_FAILURE(Restart());
  ExpectCovered("after a restart");
  EXPECT_NEAR(Margins().y1, 0.0f, 0.5f);
  EXPECT_FLOAT_EQ(game::SaveData::current().backgroundY, savedY);
}

TEST_F(WallpaperDrag, ASavedPositionThatWouldUncoverTheScreenIsClampedWhenRead) {
  for (const float y : {-400.0f, 900.0f, 1e9f}) {
    game::SaveData record = testing_scene::SaveWithStagesOpen(1);
    record.backgroundY = y;
    record.backgroundX = 250.0f;
    ASSERT_TRUE(game::SerializationManager::Save(std::string(game::kSaveFileName), record));
    ASSERT_NO_FATAL_FAILURE(Restart());
    ExpectCovered(("saved y " + std::to_string(y)).c_str());
  }
}

}  // namespace
}  // namespace tt
