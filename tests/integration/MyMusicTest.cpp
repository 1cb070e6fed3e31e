// The "My music" page of the real main scene: the library's songs in the music player's rows, songs
// dropped on the window and put in the music folder imported while the game runs, with the ring.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "SceneHarness.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/import/SongImporter.h"
#include "game/import/SongLibrary.h"
#include "game/phone/music/MusicPlayerPanels.h"
#include "game/phone/music/PlayerSongsList.h"
#include "game/phone/music/PracticeSpeedControl.h"
#include "game/phone/music/TrackRowPool.h"
#include "game/phone/music/SwitchTrack.h"
#include "game/content/Content.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Transform.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/TrackInfo.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/platform/NintendoInput.h"
#include "engine/ui/EventSystem.h"
#include "engine/audio/AudioSource.h"
#include "scenes/MainScene.h"
#include "tests/unit/import/SyntheticSong.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

fs::path MakeSong(const std::string& name, double bpm) {
  game::testing::SongRecipe recipe;
  recipe.bpm = bpm;
  recipe.leadSilence = 0.5;
  recipe.seconds = 20.0;
  const fs::path path = fs::temp_directory_path() / ("tt_my_music_" + std::to_string(::getpid()) + "_" + name);
  EXPECT_TRUE(game::testing::WriteSong(path.string(), game::testing::RenderSong(recipe), recipe.rate,
                                       SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "Song at " + std::to_string(int(bpm)),
                                       "Band"));
  return path;
}

class MyMusic : public ::testing::Test {
 protected:
  void Build(game::EnumPlatform platform = game::EnumPlatform::Mobile) {
    first_ = MakeSong("first.flac", 100.0);
    ASSERT_TRUE(main_.Start({.launchOnStart = false,
                             .platform = platform,
                             .scratchData = "tt-my-music",
                             .songFile = first_.string()}))
        << main_.error();
    scene_ = main_.scene();
    Frames(60);
    page_ = scene_->FindObjectOfType<game::PlayerSongsList>();
    importer_ = scene_->FindObjectOfType<game::SongImporter>();
    ASSERT_TRUE(page_ && importer_);
  }
  void TearDown() override {
    main_.Stop();
    for (const fs::path& p : {first_, second_, bad_}) {
      std::error_code ec;
      fs::remove(p, ec);
    }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      RunEngineFrame(1.0f / 60.0f);
    }
  }
  // Frames until the importer is idle (the analysis runs on a worker thread, in real time).
  void UntilImported() {
    for (int i = 0; i < 3000 && importer_->Busy(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(importer_->Busy());
    Frames(1);
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (const game::TrackInfo* row : page_->songsTabManager->trackInfoList) out.push_back(row->track);
    return out;
  }

  testing_scene::MainSceneHarness main_;
  Scene* scene_ = nullptr;
  game::PlayerSongsList* page_ = nullptr;
  game::SongImporter* importer_ = nullptr;
  fs::path first_, second_, bad_;
};

TEST_F(MyMusic, ListsTheLibrarysSongsInTheMusicPlayersRowsBehindItsOwnSubTab) {
  ASSERT_NO_FATAL_FAILURE(Build());
  EXPECT_THAT(Titles(), ::testing::ElementsAre("Song at 100"));
  EXPECT_FALSE(page_->emptyPage->activeSelf());
  // The sub-tab is a button of the bar like the others, and shows the page with its rows.
  scene_->FindObjectOfType<game::SwitchTabs>()->SwitchToTab(game::EnumMobileTabs::MusicPlayer);
  Frames(2);
  EXPECT_FALSE(page_->gameObject()->activeSelf()) << "switched off while another page is chosen";
  GameObject* key = scene_->Find("Sub Tab My Music");
  ASSERT_NE(key, nullptr);
  key->GetComponent<ui::Button>()->Press();
  Frames(2);
  EXPECT_EQ(scene_->FindObjectOfType<game::MusicPlayerTopPanelController>()->shownTab, 1);
  EXPECT_TRUE(page_->gameObject()->activeInHierarchy());
  const game::TrackInfo* row = page_->songsTabManager->trackInfoList[0];
  ASSERT_TRUE(row->bpmText && row->lengthText) << "the row is bound to a shown row object";
  EXPECT_EQ(row->bpmText->text(), "100 BPM");
  EXPECT_EQ(row->lengthText->text(), "0:22");  // 21.5 s
}

// On the console the d-pad and the face buttons are all there is: the page's own panel button
// takes the focus into the player's songs, A previews the focused one, and B comes back out.
TEST_F(MyMusic, TheConsoleReachesThePlayersOwnSongsWithTheDpadAlone) {
  ASSERT_NO_FATAL_FAILURE(Build(game::EnumPlatform::Switch));
  scene_->FindObjectOfType<game::SwitchTabs>()->SwitchToTab(game::EnumMobileTabs::MusicPlayer);
  Frames(3);
  ui::EventSystem* events = ui::EventSystem::current();
  ASSERT_NE(events, nullptr);
  auto focused = [&] { return events->currentSelectedGameObject(); };
  auto press = [&](GamepadButton button) {
    for (const bool down : {true, false}) {
      Input::BeginFrame();
      Input::FeedButton(button, down);
      game::NintendoInput::Poll();
      RunEngineFrame(1.0f / 60.0f);
    }
    Frames(1);
  };
  auto name = [&] { return focused() ? focused()->name : std::string("nothing"); };
  // From the tab's first focus up into the playlist, B out to its panel button, up over the sort
  // row to the sub-tab bar and along it to "My music"; A shows that page.
  press(GamepadButton::DpadUp);
  press(GamepadButton::FaceBottom);
  ASSERT_EQ(name(), "Panel Button");
  for (int i = 0; i < 3 && name().rfind("Sub Tab", 0) != 0; ++i) press(GamepadButton::DpadUp);
  for (int i = 0; i < 3 && name() != "Sub Tab My Music"; ++i) press(GamepadButton::DpadRight);
  ASSERT_EQ(name(), "Sub Tab My Music");
  press(GamepadButton::FaceRight);
  ASSERT_TRUE(page_->gameObject()->activeInHierarchy());

  auto* pool = page_->gameObject()->GetComponentInChildren<game::TrackRowPool>();
  ASSERT_NE(pool, nullptr);
  // Down from the bar over the sort row to the page's panel button.
  GameObject* panelKey = scene_->Find("My Music Panel Button");
  ASSERT_NE(panelKey, nullptr) << "the page has a button into its list";
  for (int i = 0; i < 3 && focused() != panelKey; ++i) press(GamepadButton::DpadDown);
  ASSERT_EQ(focused(), panelKey) << name();
  press(GamepadButton::FaceRight);
  ASSERT_EQ(pool->PositionOf(focused()), 0) << "A takes the focus to the list's top row";

  game::TrackInfo* row = pool->EntryOf(focused());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->track, "Song at 100");
  auto* phoneAudio = scene_->FindObjectOfType<game::MobileAudio>();
  ASSERT_NE(phoneAudio, nullptr);
  press(GamepadButton::FaceRight);
  EXPECT_EQ(phoneAudio->audioSource->clip, row->clip) << "A previews the player's own song";

  press(GamepadButton::FaceBottom);
  EXPECT_EQ(focused(), panelKey) << "B leaves the list for its panel button";
  EXPECT_EQ(scene_->FindObjectOfType<game::SwitchTabs>()->ActiveTab(), game::EnumMobileTabs::MusicPlayer);
}

TEST_F(MyMusic, DroppedFilesAreImportedWithTheRingShowingAndARefusalSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(Build());
  second_ = MakeSong("second.flac", 131.0);
  bad_ = fs::temp_directory_path() / ("tt_my_music_" + std::to_string(::getpid()) + "_notes.flac");
  std::ofstream(bad_) << "not music";
  Input::FeedDroppedFile(second_.string());
  Frames(1);
  EXPECT_TRUE(importer_->ring->activeSelf()) << "the ring shows while a file is analysed";
  EXPECT_THAT(importer_->caption->text(), ::testing::HasSubstr("second.flac"));
  UntilImported();
  EXPECT_THAT(Titles(), ::testing::UnorderedElementsAre("Song at 100", "Song at 131"));
  EXPECT_FALSE(importer_->ring->activeSelf());

  Input::FeedDroppedFile(bad_.string());
  Frames(1);  // taken from the window's drops
  UntilImported();
  EXPECT_EQ(Titles().size(), 2u);
  EXPECT_THAT(importer_->LastRefusal(), ::testing::HasSubstr("not a sound file"));
  EXPECT_TRUE(importer_->ring->activeSelf()) << "the refusal is shown for a while";
  EXPECT_THAT(importer_->caption->text(), ::testing::HasSubstr("notes.flac"));
}

TEST_F(MyMusic, SongsPutInTheMusicFolderBesideTheSaveAreImportedOnTheirOwn) {
  ASSERT_NO_FATAL_FAILURE(Build());
  fs::create_directories(game::SongImporter::MusicFolder());
  second_ = MakeSong("folder.flac", 118.0);
  fs::copy_file(second_, fs::path(game::SongImporter::MusicFolder()) / "Folder Band - Put Here.flac");
  Frames(static_cast<int>(60 * (importer_->rescanSeconds + 0.5f)));
  UntilImported();
  EXPECT_THAT(Titles(), ::testing::UnorderedElementsAre("Song at 100", "Song at 118"));
}

TEST_F(MyMusic, ASongWhoseFileIsGoneIsShownAsMissingNotDropped) {
  ASSERT_NO_FATAL_FAILURE(Build());
  fs::remove(first_);
  // The next main scene (as after the ending, or the next start) reads the library afresh.
  scene_ = SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene);
  ASSERT_NE(scene_, nullptr);
  Frames(2);
  page_ = scene_->FindObjectOfType<game::PlayerSongsList>();
  ASSERT_NE(page_, nullptr);
  EXPECT_TRUE(Titles().empty());
  ASSERT_NE(page_->missingLabel, nullptr);
  EXPECT_THAT(page_->missingLabel->text(), ::testing::HasSubstr("File missing: Song at 100 - Band"));
  game::SongLibrary library;
  library.Load();
  ASSERT_EQ(library.songs().size(), 1u);
  EXPECT_TRUE(library.songs()[0].missing);
}

// The speed key in the sort row steps the practice speed; Play then renders the selected song's
// slowed copy once and runs it, as practice: at the slower tempo, no personal best, said so.
TEST_F(MyMusic, APracticeSpeedChosenOnThePhonePlaysTheSelectedSongSlowerAsPractice) {
  ASSERT_NO_FATAL_FAILURE(Build());
  auto* practice = scene_->FindObjectOfType<game::PracticeSpeedControl>();
  ASSERT_NE(practice, nullptr);
  ASSERT_EQ(practice->labels.size(), 2u);  // the playlist's and my music's
  scene_->FindObjectOfType<game::SwitchTabs>()->SwitchToTab(game::EnumMobileTabs::MusicPlayer);
  Frames(2);
  scene_->Find("Sub Tab My Music")->GetComponent<ui::Button>()->Press();
  Frames(1);
  // A song of its own, not the run's track the scene was started with (tapping the selected
  // track again only pauses its preview).
  second_ = MakeSong("practice.flac", 131.0);
  Input::FeedDroppedFile(second_.string());
  Frames(1);
  UntilImported();
  auto* pool = page_->buttonsContainerHeight->gameObject()->GetComponent<game::TrackRowPool>();
  ASSERT_NE(pool, nullptr);
  int at = -1;
  for (int i = 0; i < page_->songsTabManager->TracklistLength(); ++i)
    if (page_->songsTabManager->trackInfoList[static_cast<size_t>(i)]->track == "Song at 131") at = i;
  ASSERT_GE(at, 0);
  GameObject* row = pool->ShowPosition(at);
  game::TrackSO* song = pool->EntryOf(row)->trackSO;
  row->GetComponent<ui::Button>()->Press();
  Frames(1);
  ASSERT_EQ(scene_->FindObjectOfType<game::SwitchTrack>()->selectedTrack, song);
  GameObject* playKey = nullptr;
  for (const auto& go : scene_->objects())
    if (go->name == "My Music Play Button" && go->activeInHierarchy() && go->transform().parent() &&
        go->transform().parent()->parent() == &page_->gameObject()->transform())
      playKey = go.get();
  ASSERT_NE(playKey, nullptr) << "the My music page's play key shows once a song is chosen";
  ui::Button* speedKey = practice->labels[1]->gameObject()->transform().parent()->gameObject()->GetComponent<ui::Button>();
  ASSERT_NE(speedKey, nullptr);
  ASSERT_TRUE(speedKey->IsActive() && speedKey->IsInteractable()) << speedKey->gameObject()->name;
  for (int i = 0; i < 5; ++i) speedKey->Press();
  Frames(1);
  EXPECT_EQ(practice->percent, 75);
  EXPECT_EQ(practice->labels[0]->text(), "75 %");

  playKey->GetComponent<ui::Button>()->Press();
  for (int i = 0; i < 3000 && practice->Preparing(); ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Frames(2);
  const game::TrackSO* current = main_.content()->tracksContainer.currentTrack;
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->id, song->id);
  EXPECT_EQ(current->speedPercent, 75);
  EXPECT_FLOAT_EQ(current->bpm, song->bpm * 0.75f);
  EXPECT_FLOAT_EQ(current->firstBeatSeconds, song->firstBeatSeconds / 0.75f);
  EXPECT_NEAR(current->clip->length(), song->clip->length() / 0.75f, 0.05f);
}

}  // namespace
}  // namespace tt
