// The music player and level choose tabs in the real main scene: the list a save opens, a tapped
// row previewed in clear sound, and the play button starting the chosen track on the chosen level
// in the chosen mode.
#include <gtest/gtest.h>

#include <string>

#include "SceneHarness.h"
#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/content/LevelManager.h"
#include "game/core/GameStateManager.h"
#include "game/modes/GameModeManager.h"
#include "game/phone/levels/LevelChooseTabManager.h"
#include "game/phone/music/TrackRowPool.h"
#include "game/phone/music/OnTrackButtonClick.h"
#include "game/phone/music/PlayTrackButton.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/TrackInfo.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/platform/PlatformSettings.h"

namespace tt {
namespace {

// Plays the phone's tabs in a main scene started with no track and no launch, so the game waits in
// the phone until a test acts. Build has to come first in each test: it starts the harness and
// fills the content, scene and songs pointers that the rest reads. Time moves only when Frames
// steps the engine, and Press goes through a button's own handler and then runs a frame. The tests
// find the tab managers in the scene, press their buttons and compare the lists, the sound and the
// managers' current choices.
class PhoneTabs : public ::testing::Test {
 protected:
  // A fatal assertion in here only leaves Build, so callers wrap it in ASSERT_NO_FATAL_FAILURE;
  // without that a test would go on with null pointers.
  void Build(int openedStages) {
    // The harness makes the save record current before it loads the content, so the number of open
    // stages is already in place when the scene is built. The scratch folder keeps another run's
    // save file from being found.
    ASSERT_TRUE(main_.Start({.track = nullptr,
                             .launchOnStart = false,
                             .platform = game::EnumPlatform::Mobile,
                             .seed = 3,
                             .scratchData = "tt-tabs",
                             .saveRecord = testing_scene::SaveWithStagesOpen(openedStages)}))
        << main_.error();
    content_ = main_.content();
    scene_ = main_.scene();
    // 180 steps of 1/60 s are three simulated seconds.
    Frames(180);  // the phone has opened and plays its own music
    songs_ = scene_->FindObjectOfType<game::SongsTabManager>();
    ASSERT_NE(songs_, nullptr);
  }
  void TearDown() override { main_.Stop(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      RunEngineFrame(1.0f / 60.0f);
    }
  }
  // Calls the button directly instead of sending a pointer event, so the interactable check stands
  // in for the test a real tap would have to pass.
  void Press(GameObject* go) {
    auto* b = go->GetComponent<ui::Button>();
    ASSERT_NE(b, nullptr) << go->name;
    ASSERT_TRUE(b->IsInteractable()) << go->name << " active " << go->activeInHierarchy() << " en " << b->enabled() << " int " << b->interactable();
    b->Press();
    Frames(1);
  }

  testing_scene::MainSceneHarness main_;
  game::Content* content_ = nullptr;
  Scene* scene_ = nullptr;
  game::SongsTabManager* songs_ = nullptr;
};

TEST_F(PhoneTabs, FreshSaveListsTheFreeTracksAndLocksAllButTheFirstStagesContent) {
  ASSERT_NO_FATAL_FAILURE(Build(1));
  ASSERT_EQ(static_cast<size_t>(songs_->TracklistLength()), content_->tracksContainer.tracksFree.size());
  // Neighbours are compared from index 1 on; equal tempos are allowed, so the order is
  // non-decreasing.
  for (size_t i = 1; i < songs_->trackInfoList.size(); ++i)
    EXPECT_LE(songs_->trackInfoList[i - 1]->bpm, songs_->trackInfoList[i]->bpm);
  auto* levels = scene_->FindObjectOfType<game::LevelChooseTabManager>();
  ASSERT_FALSE(levels->levels.empty());
  EXPECT_TRUE(levels->levels[0]->Active());
  for (size_t i = 1; i < levels->levels.size(); ++i) EXPECT_FALSE(levels->levels[i]->Active()) << i;
  EXPECT_EQ(levels->levels[1]->labelTextUI->text(), "?????");
}

TEST_F(PhoneTabs, TappedRowPreviewsClearlyAndPlayStartsItOnTheChosenLevelAndMode) {
  ASSERT_NO_FATAL_FAILURE(Build(16));
  // Each stage after the first adds one track: 16 open stages give 15 on top of the free ones,
  // while the one stage of the test above gives none.
  EXPECT_EQ(static_cast<size_t>(songs_->TracklistLength()), 15 + content_->tracksContainer.tracksFree.size());
  auto* tabs = scene_->FindObjectOfType<game::SwitchTabs>();
  tabs->SwitchToTab(game::EnumMobileTabs::MusicPlayer);
  Frames(2);
  game::TrackInfo* row = songs_->trackInfoList.back();
  // The last row is out of view: the pooled list brings it in, and its row object is pressed.
  auto* pool = scene_->FindObjectOfType<game::TrackRowPool>();
  ASSERT_NE(pool, nullptr);
  GameObject* rowObject = pool->ShowPosition(songs_->TracklistLength() - 1);
  ASSERT_NE(rowObject, nullptr);
  // Row objects are pooled, so the object is checked to stand for the last entry before it is
  // pressed; otherwise another track could be the one previewed.
  EXPECT_EQ(pool->EntryOf(rowObject), row);
  Press(rowObject);
  auto* phoneAudio = scene_->FindObjectOfType<game::MobileAudio>();
  ASSERT_NE(phoneAudio, nullptr);
  EXPECT_EQ(phoneAudio->audioSource->clip, row->clip);
  EXPECT_TRUE(phoneAudio->audioSource->isPlaying());
  // The right clip playing does not show that it is heard unfiltered, so both effects must be off
  // as well.
  EXPECT_FALSE(phoneAudio->audioReverb->enabled());
  EXPECT_FALSE(phoneAudio->audioLowPass->enabled());

  auto* levels = scene_->FindObjectOfType<game::LevelChooseTabManager>();
  // Looked up by type rather than by index, so the order of the buttons does not matter; a button
  // that is not found stays null and stops the test at the assertion below.
  game::LevelButton* beach = nullptr;
  for (auto* b : levels->levels)
    if (b->levelSO->levelType == game::EnumLevels::Beach) beach = b;
  game::GameModeButton* dark = nullptr;
  for (auto* b : levels->modes)
    if (b->gameMode == game::EnumGameModes::Dark) dark = b;
  ASSERT_TRUE(beach && dark);
  tabs->SwitchToTab(game::EnumMobileTabs::LevelChoose);
  Frames(2);
  Press(beach->gameObject());
  Press(dark->gameObject());

  tabs->SwitchToTab(game::EnumMobileTabs::MusicPlayer);
  Frames(2);
  auto* play = scene_->FindObjectOfType<game::PlayTrackButton>();
  // The choice of track has to outlive the trip to the level tab and back.
  ASSERT_TRUE(play->trackIsChosen);
  Press(play->playButton);
  Frames(5);
  // These compare pointers: the run must use the very objects that the pressed row and buttons
  // refer to.
  EXPECT_EQ(content_->tracksContainer.currentTrack, row->trackSO);
  EXPECT_EQ(scene_->FindObjectOfType<game::LevelManager>()->currentLevel, beach->levelSO);
  EXPECT_EQ(scene_->FindObjectOfType<game::GameModeManager>()->gameMode, dark->gameModeSO);
  EXPECT_FALSE(phoneAudio->audioSource->isPlaying()) << "the phone's music stops when a run begins";
}

}  // namespace
}  // namespace tt
