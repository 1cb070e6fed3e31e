// A level's pictures are the largest the game draws. Played through the real main scene and drawn
// frame by frame as the window draws it: the next level's pictures are made while the phone is up,
// before the run that shows them, and the level it replaces lets go of its textures as it goes,
// without any picture still shown losing its own.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "PhoneWalk.h"
#include "SceneHarness.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureUpload.h"
#include "game/content/LevelManager.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"

namespace tt {
namespace {

using game::EnumMobileTabs;

struct Drawing {
  SceneRenderer renderer;
  std::unique_ptr<SdlRenderBackend> target;
};

void Draw(void* context) {
  auto& d = *static_cast<Drawing*>(context);
  d.renderer.Render(*d.target);
}

class LevelPictures : public ::testing::Test {
 protected:
  // With a track, its run plays at once on `level`; without one the game waits in the phone.
  void Start(int stage, const char* track = nullptr, const char* level = nullptr) {
    game::SaveData save;
    save.stage = stage;
    save.openedStages = stage;
    save.TutorialPassed(true);
    ASSERT_TRUE(main_.Start({.track = track,
                             .level = level,
                             .autoplay = true,
                             .launchOnStart = track != nullptr,
                             .platform = game::EnumPlatform::Mobile,
                             .seed = 7,
                             .scratchData = "tt-level-pictures",
                             .saveRecord = save,
                             .screenWidth = 540,
                             .screenHeight = 960}))
        << main_.error();
    std::string error;
    drawing_.target = SdlRenderBackend::Offscreen(540, 960, &error);
    ASSERT_TRUE(drawing_.target) << error;
    // As the window draws: only what changed.
    drawing_.renderer.SetRetained(true);
    walk_.emplace(main_.scene());
    walk_->DrawWith(&Draw, &drawing_);
    level_ = main_.scene()->FindObjectOfType<game::LevelManager>();
    ASSERT_TRUE(level_ && level_->background && level_->foreground && level_->table);
  }
  void TearDown() override {
    walk_.reset();
    main_.Stop();
    drawing_.target.reset();
  }
  const game::LevelSO& Level(const char* name) const {
    std::string error;
    const game::LevelSO* l = main_.content()->ResolveLevel(name, &error);
    EXPECT_TRUE(l) << error;
    return *l;
  }
  // The level's pictures, each with the renderer of the playfield that shows it.
  std::vector<std::pair<const SpriteRenderer*, std::shared_ptr<Sprite>>> Pictures(const game::LevelSO& l) const {
    std::vector<std::pair<const SpriteRenderer*, std::shared_ptr<Sprite>>> out{{level_->background, l.background},
                                                                                {level_->table, l.table}};
    if (l.foreground) out.push_back({level_->foreground, l.foreground});
    return out;
  }
  // The sizes the playfield draws the level's pictures at with the camera at rest, as it is while
  // the phone is up and a run starts (in a run the camera zooms on hits).
  struct Sized {
    const Sprite* picture;
    int width, height;
  };
  std::vector<Sized> AtRest(const game::LevelSO& l) const {
    std::vector<Sized> out;
    const Vector2 view{static_cast<float>(drawing_.target->width()), static_cast<float>(drawing_.target->height())};
    for (const auto& [where, picture] : Pictures(l)) {
      ScreenQuad quad;
      EXPECT_TRUE(SceneRenderer::PlaceAs(*where, *picture, view, quad)) << picture->path();
      out.push_back({picture.get(), quad.rasterWidth, quad.rasterHeight});
    }
    return out;
  }
  // How many of them the target holds a texture of, at those sizes.
  int CountReady(const std::vector<Sized>& pictures) const {
    int n = 0;
    for (const Sized& p : pictures) n += drawing_.target->HasTexture(*p.picture->data(), p.width, p.height) ? 1 : 0;
    return n;
  }
  // Frames until `n` of them are ready: they are rasterised on a worker, which a loaded machine may
  // keep waiting far longer than a headless frame lasts (up to five seconds of real time).
  int UntilReady(const std::vector<Sized>& pictures, int n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (CountReady(pictures) < n && std::chrono::steady_clock::now() < deadline) {
      walk_->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return CountReady(pictures);
  }

  testing_scene::MainSceneHarness main_;
  Drawing drawing_;
  std::optional<testing_scene::PhoneWalk> walk_;
  game::LevelManager* level_ = nullptr;
};

TEST_F(LevelPictures, TheNextLevelIsMadeWhileThePhoneIsUpAndTheOneItReplacesIsReleasedAtThePlay) {
  // A run in the stadium, won; the story's next stage plays in the yard.
  ASSERT_NO_FATAL_FAILURE(Start(2, "test_steady_ball", "Stadium"));
  ASSERT_TRUE(Level("Yard").foreground);
  const std::vector<Sized> stadium = AtRest(Level("Stadium")), yard = AtRest(Level("Yard"));
  ASSERT_TRUE(walk_->PlayToTheWin());
  ASSERT_EQ(level_->background->sprite, Level("Stadium").background);
  EXPECT_EQ(CountReady(stadium), 2) << "the stadium behind the phone is drawn from its own textures";
  EXPECT_EQ(CountReady(yard), 0);

  ASSERT_TRUE(walk_->Press(EnumMobileTabs::WinScreen, "Home Screen Button"));
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::HomeScreen, "Messages App"));
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::MessagesScreen, "Story Button"));
  ASSERT_TRUE(walk_->WaitFor(EnumMobileTabs::ChatScreen));
  // A person reads the chat for a while; the pictures are made meanwhile, a few frames each.
  UntilReady(yard, 3);
  EXPECT_EQ(CountReady(yard), 3) << "the yard's pictures are not ready before its run";
  EXPECT_EQ(TextureUpload::Get().aheadPending(), 0u);
  EXPECT_EQ(CountReady(stadium), 2) << "the stadium is still shown behind the phone";

  // The phone's reading time is longer than any texture is left unused: what was made ahead stays.
  walk_->Frames(900);
  EXPECT_EQ(CountReady(yard), 3) << "a picture made ahead went stale before its run";

  ASSERT_TRUE(walk_->Press(EnumMobileTabs::ChatScreen, "Play Button"));
  ASSERT_EQ(level_->background->sprite, Level("Yard").background);
  EXPECT_EQ(CountReady(stadium), 0) << "the stadium's textures outlived the level that replaced it";
  EXPECT_EQ(CountReady(yard), 3);
  // The run's frames draw the yard from what was made ahead, and nothing shown goes missing: a
  // picture released while still drawn somewhere would be made again here.
  for (int i = 0; i < 240; ++i) {
    walk_->Frame();
    ASSERT_EQ(CountReady(stadium), 0) << "a stadium picture was drawn again " << i << " frames into the run";
  }
  EXPECT_EQ(CountReady(yard), 3);
  std::string error;
  EXPECT_TRUE(drawing_.target->SavePNG(TT_BINARY_DIR "/level-pictures-yard-run.png", &error)) << error;
}

TEST_F(LevelPictures, ALevelChosenAndGivenUpBeforeItsRunKeepsNoTextures) {
  // Every level open; free play chooses them on the levels tab.
  ASSERT_NO_FATAL_FAILURE(Start(15));
  const std::vector<Sized> gym = AtRest(Level("Gym")), beach = AtRest(Level("Beach"));
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::HomeScreen, "Levels App"));
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::LevelChoose, "Level Gym"));
  UntilReady(gym, 2);
  ASSERT_EQ(CountReady(gym), 2) << "the chosen level is made while the phone is up";
  ASSERT_TRUE(walk_->Press(EnumMobileTabs::LevelChoose, "Level Beach"));
  EXPECT_EQ(CountReady(gym), 0) << "the level given up kept its textures";
  UntilReady(beach, 3);
  EXPECT_EQ(CountReady(beach), 3);
  EXPECT_EQ(CountReady(gym), 0);
}

}  // namespace
}  // namespace tt
