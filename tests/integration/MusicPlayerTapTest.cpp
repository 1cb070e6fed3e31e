// The music player's rows and sort keys as a player taps them in the real main scene: the first tap
// on a row previews it, even on the row of the track the phone starts with selected, and the sort
// direction key names the direction in words that fit the key and the language.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SceneHarness.h"
#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/content/TextIds.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/TrackInfo.h"
#include "game/phone/music/TrackRowPool.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/settings/LanguageSettings.h"
#include "engine/ui/Dropdown.h"

namespace tt {
namespace {

class MusicPlayerTaps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(main_.Start({.track = nullptr,
                             .launchOnStart = false,
                             .platform = game::EnumPlatform::Mobile,
                             .seed = 3,
                             .scratchData = "tt-music-taps",
                             .saveRecord = testing_scene::SaveWithStagesOpen(16)}))
        << main_.error();
    scene_ = main_.scene();
    Frames(180);  // the phone has opened and plays its own music
    songs_ = scene_->FindObjectOfType<game::SongsTabManager>();
    pool_ = scene_->FindObjectOfType<game::TrackRowPool>();
    phoneAudio_ = scene_->FindObjectOfType<game::MobileAudio>();
    ASSERT_TRUE(songs_ && pool_ && phoneAudio_);
    scene_->FindObjectOfType<game::SwitchTabs>()->SwitchToTab(game::EnumMobileTabs::MusicPlayer);
    Frames(2);
  }
  void TearDown() override { main_.Stop(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      RunEngineFrame(1.0f / 60.0f);
    }
  }
  void Press(GameObject* go) {
    ASSERT_NE(go, nullptr);
    auto* b = go->GetComponent<ui::Button>();
    ASSERT_TRUE(b && b->IsInteractable()) << go->name;
    b->Press();
    Frames(2);
  }
  GameObject* Find(const char* name) const {
    for (const auto& go : scene_->objects())
      if (go->name == name && go->activeInHierarchy()) return go.get();
    return nullptr;
  }

  testing_scene::MainSceneHarness main_;
  Scene* scene_ = nullptr;
  game::SongsTabManager* songs_ = nullptr;
  game::TrackRowPool* pool_ = nullptr;
  game::MobileAudio* phoneAudio_ = nullptr;
};

TEST_F(MusicPlayerTaps, TheFirstTapOnTheStartingTracksRowPreviewsItAndTheNextTapsPauseAndResumeIt) {
  const game::TrackSO* current = main_.content()->tracksContainer.currentTrack;
  ASSERT_NE(current, nullptr);
  int position = -1;
  for (int i = 0; i < songs_->TracklistLength(); ++i)
    if (songs_->trackInfoList[static_cast<size_t>(i)]->trackSO == current) position = i;
  ASSERT_GE(position, 0) << "the starting track is listed";
  GameObject* row = pool_->ShowPosition(position);
  ASSERT_NE(row, nullptr);
  AudioSource* player = phoneAudio_->audioSource;

  Press(row);
  EXPECT_EQ(player->clip, current->clip) << "the first tap previews the tapped row";
  EXPECT_TRUE(player->isPlaying());
  EXPECT_FALSE(phoneAudio_->audioReverb->enabled()) << "in clear sound";
  Frames(30);
  const float heard = player->time();
  EXPECT_GT(heard, 0.3f);

  Press(row);
  EXPECT_FALSE(player->isPlaying()) << "the second tap pauses the preview";
  EXPECT_EQ(player->clip, current->clip);
  Press(row);
  EXPECT_TRUE(player->isPlaying()) << "the third resumes it";
  EXPECT_EQ(player->clip, current->clip) << "the tapped row's track, not the phone's own music";
  EXPECT_GE(player->time(), heard - 0.05f) << "where it stopped";
}

// The direction key after choosing each sort key and each direction, in a few languages: its label
// is the words for that key and direction, and tempo and length are not named "A-Z".
TEST_F(MusicPlayerTaps, TheDirectionKeyNamesTheDirectionOfTheChosenKeyInTheLanguageInForce) {
  GameObject* sortKey = Find("Sort Button");
  GameObject* direction = Find("Direction Button");
  ASSERT_TRUE(sortKey && direction);
  ui::Text* label = direction->GetComponentInChildren<ui::Text>();
  auto* language = scene_->FindObjectOfType<game::LanguageSettings>();
  ASSERT_NE(language, nullptr);
  for (const game::EnumLanguages lang : {game::EnumLanguages::English, game::EnumLanguages::Polish,
                                         game::EnumLanguages::Japanese, game::EnumLanguages::Korean}) {
    language->dropdown->SetValue(static_cast<int>(lang));
    Frames(2);
    for (int key = 0; key < 4; ++key) {
      Press(sortKey);
      Press(Find(game::text_ids::kSortNames[key]));
      for (const bool ascending : {true, false}) {
        if (songs_->ascending != ascending) Press(direction);
        ASSERT_EQ(songs_->ascending, ascending);
        const char* id = game::text_ids::kSortOrderNames[key * 2 + (ascending ? 0 : 1)];
        const game::TextSO* words = main_.content()->FindText(id);
        ASSERT_NE(words, nullptr) << id;
        EXPECT_EQ(label->text(), words->GetText(lang)) << id << " in language " << static_cast<int>(lang);
        if (key >= 2) {
          EXPECT_NE(label->text(), "A-Z");
          EXPECT_NE(label->text(), "Z-A");
        }
      }
    }
  }
}


// The music player sorted by tempo, slowest last, in Japanese, Polish and Korean, drawn for a look
// by eye (settings-screens/): the direction key's words fit it.
class MusicPlayerScreens : public ::testing::TestWithParam<game::EnumLanguages> {};

TEST_P(MusicPlayerScreens, TheDirectionKeysWordsAreDrawnInTheLanguage) {
  const game::EnumLanguages language = GetParam();
  testing_scene::MainSceneHarness main;
  // A fresh record while the scene is built, as at a launch; the save file read then has the language.
  ASSERT_TRUE(main.Start({.track = nullptr,
                          .launchOnStart = false,
                          .scratchData = "tt-music-screens",
                          .saveRecord = game::SaveData{},
                          .loadScene = false}))
      << main.error();
  ASSERT_TRUE(testing_scene::WriteSaveWithLanguage(static_cast<int>(language)));
  const std::filesystem::path shots = std::filesystem::path(TT_BINARY_DIR) / "settings-screens";
  std::filesystem::create_directories(shots);
  HostConfig host;
  host.headless = true;
  host.firstScene = scenes::kMainScene;
  host.frames = 240;
  host.screenshotPath = (shots / ("music-player-" + std::to_string(static_cast<int>(language)) + ".png")).string();
  std::string shown;
  host.afterInput = [&] {
    Scene* scene = SceneManager::Instance().GetActiveScene();
    if (!scene || Time::frameCount != 200) return;
    scene->FindObjectOfType<game::SwitchTabs>()->SwitchToTab(game::EnumMobileTabs::MusicPlayer);
    auto* songs = scene->FindObjectOfType<game::SongsTabManager>();
    songs->ResortList(static_cast<int>(game::EnumSortTracksBy::BPM));
    songs->ResortListAscending(false);
  };
  host.beforeShutdown = [&] {
    Scene* scene = SceneManager::Instance().GetActiveScene();
    for (const auto& go : scene->objects())
      if (go->name == "Direction Button") shown = go->GetComponentInChildren<ui::Text>()->text();
  };
  ASSERT_EQ(RunHeadlessHost(host), 0);
  EXPECT_TRUE(std::filesystem::exists(host.screenshotPath));
  const game::TextSO* words = main.content()->FindText(game::text_ids::kSortOrderNames[5]);
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(shown, words->GetText(language));
}

INSTANTIATE_TEST_SUITE_P(Languages, MusicPlayerScreens,
                         ::testing::Values(game::EnumLanguages::Japanese, game::EnumLanguages::Polish,
                                           game::EnumLanguages::Korean));

}  // namespace
}  // namespace tt
