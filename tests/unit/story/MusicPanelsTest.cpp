// The music player's panels: the console's way into and out of the list with the scroll bar
// following the focus, the play panel hidden until a track is chosen, and the continue panel that
// names only an unfinished run.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Widgets.h"
#include "game/content/Records.h"
#include "game/phone/music/MusicPlayerPanels.h"
#include "game/phone/music/PlayTrackButton.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/SwitchTrack.h"
#include "game/phone/music/TrackInfo.h"
#include "game/phone/shell/FocusNavigation.h"

namespace tt::game {
namespace {

// A five-row track list with an event system, a scroll bar and the panel button that leads into
// the list. There is no real input device: tests move the focus or feed keys themselves and then
// run a frame.
class ConsoleList : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    scene = std::make_unique<Scene>("console", 1);
    events = ui::CreateEventSystem(*scene);
    GameObject* managers = scene->CreateGameObject("Managers");
    songs = managers->AddComponent<SongsTabManager>();
    buttons = managers->AddComponent<ButtonsManager>();
    GameObject* list = scene->CreateGameObject("List");
    for (int i = 0; i < 5; ++i) {
      records.push_back(std::make_unique<TrackSO>());
      // Gives the artists A to E in row order. Sorting by artist then leaves row i at position i,
      // which the expected bar values rely on.
      records.back()->artist = std::string(1, static_cast<char>('A' + i));
      GameObject* row = ui::CreateUiObject(*scene, "Row", list);
      auto* info = row->AddComponent<TrackInfo>();
      info->button = row->AddComponent<ui::Button>();
      info->SetParameters(records.back().get());
      rows.push_back(info);
    }
    songs->FillTrackInfoList(rows, EnumSortTracksBy::Artist);
    GameObject* panelObject = ui::CreateUiObject(*scene, "Panel Button", nullptr);
    panelKey = panelObject->AddComponent<ui::Button>();
    bar = ui::CreateScrollbar(*scene, nullptr, "Bar", true);
    panel = managers->AddComponent<PanelButtonMusicPlayer>();
    panel->buttonsManager = buttons;
    panel->songsTabManager = songs;
    panel->panelButtonGO = panelObject;
    panel->panelButton = panelKey;
    panel->scrollbar = bar;
    // The references are set before this point because activation starts the components, which may
    // then use them.
    scene->Activate();
    Frame();
  }
  void TearDown() override {
    scene.reset();
    Input::Reset();
  }
  // Input moves on after the update, so a key fed just before this call is still a new press when
  // the components look at it.
  void Frame() {
    scene->Update();
    Input::BeginFrame();
  }
  GameObject* Focused() const { return events->currentSelectedGameObject(); }

  std::unique_ptr<Scene> scene;
  ui::EventSystem* events = nullptr;
  SongsTabManager* songs = nullptr;
  ButtonsManager* buttons = nullptr;
  PanelButtonMusicPlayer* panel = nullptr;
  ui::Button* panelKey = nullptr;
  ui::Scrollbar* bar = nullptr;
  std::vector<std::unique_ptr<TrackSO>> records;
  std::vector<TrackInfo*> rows;
};

TEST_F(ConsoleList, EnterFocusesTheTopRowAndTheBarFollowsTheFocusedRow) {
  panel->GoIntoTracklist();
  EXPECT_TRUE(panel->isInPlaylist);
  EXPECT_FALSE(panelKey->interactable());
  // The panel button was switched off, so the focus has to land on a row or the player would have
  // nothing selected.
  EXPECT_EQ(Focused(), songs->FirstButton()->gameObject());
  Frame();
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);
  // With five rows the bar stands at 1 - row / 4, where 1 is the top: row 1 gives 0.75 and row 4
  // gives 0. The rows are visited out of order to show that the value comes from the focused row
  // and not from steps taken.
  const struct {
    int row;
    float value;
  } follow[] = {{4, 0.0f}, {2, 0.5f}, {1, 0.75f}, {0, 1.0f}};
  for (const auto& f : follow) {
    events->SetSelectedGameObject(rows[static_cast<size_t>(f.row)]->gameObject());
    Frame();
    EXPECT_FLOAT_EQ(bar->value(), f.value) << "row " << f.row;
    EXPECT_EQ(panel->currentTrack, f.row);
  }
}

TEST_F(ConsoleList, EscapeOrBLeavesTheListAndTheBarGoesBackToTheTop) {
  panel->GoIntoTracklist();
  events->SetSelectedGameObject(rows[3]->gameObject());
  Frame();
  // Row 3 puts the bar at 0.25. Without this check, the return to the top further down could pass
  // with a bar that had never moved.
  ASSERT_LT(bar->value(), 1.0f);
  Input::FeedKey(KeyCode::Escape, true);
  Frame();
  EXPECT_FALSE(panel->isInPlaylist);
  EXPECT_TRUE(panelKey->interactable());
  EXPECT_EQ(Focused(), panel->panelButtonGO);
  // Releases the key and runs one more frame, since the focus returns in the frame of the key
  // press but the bar is checked after the following one.
  Input::FeedKey(KeyCode::Escape, false);
  Frame();
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);
  EXPECT_EQ(panel->currentTrack, 0);
  // Outside the list the bar is left to the player.
  bar->SetValue(0.3f);
  Frame();
  EXPECT_FLOAT_EQ(bar->value(), 0.3f);
}

TEST_F(ConsoleList, DroppingThePanelLeavesTheFocusWhereItIs) {
  panel->GoIntoTracklist();
  events->SetSelectedGameObject(rows[2]->gameObject());
  // Unlike Escape, this closes the list state without giving the focus back to the panel button.
  // It suits a caller that is about to place the focus itself.
  panel->DropActivePanelButton();
  EXPECT_FALSE(panel->isInPlaylist);
  EXPECT_TRUE(panelKey->interactable());
  EXPECT_EQ(Focused(), rows[2]->gameObject());
}

// Puts the play, replay and continue panels on one root together with the track switch. They share
// one tracks container that starts on Alpha, so a test can follow a choice from the switch to the
// panels.
class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = std::make_unique<Scene>("panels", 1);
    a.track = "Alpha";
    a.artist = "Ann";
    b.track = "Beta";
    b.artist = "Bo";
    // Assigned directly and not through SetCurrentTrack, so it does not count as starting a run
    // and the continue panel begins hidden.
    tracks.currentTrack = &a;
    GameObject* root = scene->CreateGameObject("Panels");
    play = root->AddComponent<PlayTrackButton>();
    play->playButton = scene->CreateGameObject("Play", root);
    play->track = ui::CreateText(*scene, root, "Track", "", nullptr, 20);
    replay = root->AddComponent<PlayTrackButton>();
    replay->itsReplayButton = true;
    replay->tracksContainer = &tracks;
    replay->playButton = scene->CreateGameObject("Replay", root);
    cont = root->AddComponent<ContinueTrackButton>();
    cont->tracksContainer = &tracks;
    cont->continueButton = scene->CreateGameObject("Continue", root);
    cont->track = ui::CreateText(*scene, root, "Continue Track", "", nullptr, 20);
    switchTrack = root->AddComponent<SwitchTrack>();
    switchTrack->tracksContainer = &tracks;
    // The switch passes a chosen track to both panels in this list, which is why one SetTrack call
    // shows the two of them.
    switchTrack->playTrackButton = {play, replay};
    scene->Activate();
    scene->Update();
  }
  // The components hold pointers to the track records and the container, so the scene is destroyed
  // while those members still exist.
  void TearDown() override { scene.reset(); }

  std::unique_ptr<Scene> scene;
  TrackSO a, b;
  TracksContainerSO tracks;
  PlayTrackButton* play = nullptr;
  PlayTrackButton* replay = nullptr;
  ContinueTrackButton* cont = nullptr;
  SwitchTrack* switchTrack = nullptr;
};

TEST_F(Panels, PlayPanelsStayHiddenUntilATrackIsChosenThenStay) {
  EXPECT_FALSE(play->playButton->activeSelf());
  EXPECT_FALSE(replay->playButton->activeSelf());
  EXPECT_EQ(replay->trackText, "Alpha");  // the replay panel already names the current track
  switchTrack->SetTrack(&b);
  EXPECT_TRUE(play->playButton->activeSelf());
  EXPECT_TRUE(replay->playButton->activeSelf());
  EXPECT_EQ(play->track->text(), "Beta");
  // Choosing a second time must update the name and leave the panel showing; the first choice is
  // what reveals it.
  switchTrack->SetTrack(&a);
  EXPECT_TRUE(play->playButton->activeSelf());
  EXPECT_EQ(play->trackText, "Alpha");
}

TEST_F(Panels, ContinuePanelNamesOnlyAnUnfinishedRun) {
  EXPECT_FALSE(cont->continueButton->activeSelf());
  // Going through the setter is what tells the continue panel about a new run, so it appears and
  // takes the name Beta.
  tracks.SetCurrentTrack(&b);
  EXPECT_TRUE(cont->continueButton->activeSelf());
  EXPECT_EQ(cont->track->text(), "Beta");
  cont->EnableButton(false);  // the run was won
  EXPECT_FALSE(cont->continueButton->activeSelf());
  EXPECT_FALSE(cont->track->enabled());
  // The container already holds this track. The setter has to notify even when the value is
  // unchanged, or a second run of the same song could not be continued.
  tracks.SetCurrentTrack(&b);  // the same track again is a new run
  EXPECT_TRUE(cont->continueButton->activeSelf());
  EXPECT_TRUE(cont->track->enabled());
}

TEST_F(Panels, SwitchingWithoutASelectionOnlyLogs) {
  tracks.currentTrack = &a;
  switchTrack->selectedTrack = nullptr;
  // With nothing selected, the container must keep its track and not be set to null.
  switchTrack->SwitchToNewTrack();
  EXPECT_EQ(tracks.currentTrack, &a);
  // SetTrack merely selects; the container changes when SwitchToNewTrack is called.
  switchTrack->SetTrack(&b);
  switchTrack->SwitchToNewTrack();
  EXPECT_EQ(tracks.currentTrack, &b);
}

}  // namespace
}  // namespace tt::game
