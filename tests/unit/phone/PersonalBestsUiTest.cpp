// Personal bests where the player sees them: the win screen's line for a new best, and each music
// player row's best grade; a damaged scores file leaves both working.
#include <fstream>

#include "PhoneFixture.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/flow/WinGame.h"
#include "game/modes/GameModeManager.h"
#include "game/persistence/ScoresManager.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/TrackInfo.h"
#include "game/phone/music/TrackRowPool.h"
#include "game/settings/LanguageSettings.h"

namespace tt::game::testing {
namespace {

class PersonalBestsUi : public PhoneFixture {
 protected:
  // A won run of the current track with this accuracy (its points grow with it).
  void Win(float accuracy, EnumHitGrade grade) {
    auto* points = scene->FindObjectOfType<AccuracyGradePointsManager>();
    points->overallAccuracy = accuracy;
    points->overallGrade = grade;
    scene->FindObjectOfType<WinGame>()->OnWinGame();
    Frames(2);
  }
  // A free track, listed with a fresh save, as the run's track.
  TrackSO* PlayFreeTrack() {
    TrackSO* track = content->tracksContainer.tracksFree.front();
    content->tracksContainer.currentTrack = track;
    return track;
  }
  bool NewBestShown() const { return phone->statistics->newBest->gameObject()->activeSelf(); }
  // The best-grade label of the row that shows `track`, after scrolling it into view.
  std::string RowGrade(const TrackSO* track) {
    auto* pool = scene->FindObjectOfType<TrackRowPool>();
    auto* songs = scene->FindObjectOfType<SongsTabManager>();
    for (int p = 0; p < songs->TracklistLength(); ++p) {
      if (songs->trackInfoList[static_cast<size_t>(p)]->trackSO != track) continue;
      GameObject* row = pool->ShowPosition(p);
      Transform* label = row ? row->transform().Find("Best Grade") : nullptr;
      return label ? label->gameObject()->GetComponent<ui::Text>()->text() : "(no label)";
    }
    return "(not listed)";
  }
  const std::string& Text(const char* id, EnumLanguages language) const {
    return content->FindText(id)->GetText(language);
  }
};

TEST_F(PersonalBestsUi, TheWinScreenSaysANewBestOnlyWhenTheRunBeatsTheBest) {
  Build(false);
  Frames(3);
  ASSERT_FALSE(NewBestShown());
  const struct {
    float accuracy;
    bool newBest;
  } runs[] = {{0.90f, true},    // the first win on the track and mode
              {0.80f, false},   // worse: the line goes away
              {0.90f, false},   // equal is no new best
              {0.97f, true}};   // better again
  for (const auto& r : runs) {
    Win(r.accuracy, EnumHitGrade::Great);
    EXPECT_EQ(NewBestShown(), r.newBest) << r.accuracy;
    if (r.newBest) {
      EXPECT_EQ(phone->statistics->newBest->text(), Text("win.newBest", EnumLanguages::English));
    }
  }
}

TEST_F(PersonalBestsUi, TheLineIsInTheLanguageInForce) {
  Build(false);
  Frames(3);
  auto* languages = scene->FindObjectOfType<LanguageSettings>();
  ASSERT_NE(languages, nullptr);
  float accuracy = 0.5f;
  for (EnumLanguages language : {EnumLanguages::German, EnumLanguages::Japanese, EnumLanguages::Russian}) {
    // Chosen in the settings, not yet saved: the win screen speaks it all the same.
    languages->ChangeLanguage(language);
    accuracy += 0.1f;  // more points each time: a new best each time
    Win(accuracy, EnumHitGrade::Good);
    ASSERT_TRUE(NewBestShown());
    EXPECT_EQ(phone->statistics->newBest->text(), Text("win.newBest", language));
    EXPECT_NE(phone->statistics->newBest->text(), Text("win.newBest", EnumLanguages::English));
  }
  // A change while the line shows rewrites it.
  languages->ChangeLanguage(EnumLanguages::Korean);
  EXPECT_EQ(phone->statistics->newBest->text(), Text("win.newBest", EnumLanguages::Korean));
  EXPECT_EQ(SaveData::current().language, static_cast<int32_t>(EnumLanguages::English));
}

TEST_F(PersonalBestsUi, RowsShowTheBestGradeOverEveryModeAndFollowANewOne) {
  Build(false);
  Frames(3);
  TrackSO* track = PlayFreeTrack();
  EXPECT_EQ(RowGrade(track), "") << "no grade before the first win";
  Win(0.9f, EnumHitGrade::Good);
  EXPECT_EQ(RowGrade(track), Text("grade.overall.good", EnumLanguages::English));
  Win(0.95f, EnumHitGrade::Great);
  EXPECT_EQ(RowGrade(track), Text("grade.overall.great", EnumLanguages::English));
  // A worse grade later leaves the best one shown.
  Win(0.99f, EnumHitGrade::Good);
  EXPECT_EQ(RowGrade(track), Text("grade.overall.great", EnumLanguages::English));
  // The best over every mode: a worse grade in another mode changes nothing, a better one shows.
  auto* modes = scene->FindObjectOfType<GameModeManager>();
  GameModeSO* normal = modes->gameMode;
  modes->gameMode = content->FindMode(EnumGameModes::Dark);
  ASSERT_NE(modes->gameMode, normal);
  Win(0.9f, EnumHitGrade::Good);
  EXPECT_EQ(RowGrade(track), Text("grade.overall.great", EnumLanguages::English));
  modes->gameMode = content->FindMode(EnumGameModes::Wind);
  Win(0.9f, EnumHitGrade::Perfect);
  EXPECT_EQ(RowGrade(track), Text("grade.overall.perfect", EnumLanguages::English));
  modes->gameMode = normal;
  // The grade's name follows the language.
  SaveData::current().language = static_cast<int32_t>(EnumLanguages::French);
  Frames(1);
  EXPECT_EQ(RowGrade(track), Text("grade.overall.perfect", EnumLanguages::French));
  SaveData::current().language = static_cast<int32_t>(EnumLanguages::English);
  // Other tracks have no grade.
  for (TrackSO* other : content->tracksContainer.tracksFree) {
    if (other != track) {
      EXPECT_EQ(RowGrade(other), "") << other->id;
    }
  }
}

TEST_F(PersonalBestsUi, ADamagedScoresFileLeavesTheRowsAndTheWinScreenWorking) {
  std::filesystem::path dir = std::filesystem::path(TT_BINARY_DIR) / ("phone-test-data-" + std::to_string(::getpid()));
  // Build starts from an empty folder: the damaged file goes in after it, and the scene is loaded
  // again over it.
  Build(false);
  std::filesystem::create_directories(dir / "saves");
  std::ofstream(dir / "saves/scores.json") << "{\"format\": \"tempo-table-scores\", \"bests\": [{\"track\": 7";
  SceneManager::Instance().Reset();
  AudioSystem::Shutdown();
  AudioSystem::Init({AudioBackendKind::Simulated, 48000, 1024});
  scenes::MainSceneOptions o;
  o.content = content.get();
  o.launchOnStart = true;
  scenes::RegisterScenes(o);
  scene = SceneManager::Instance().LoadSceneImmediate(scenes::kMainScene);
  ASSERT_NE(scene, nullptr);
  phone = scenes::LastPhone();
  state = scene->FindObjectOfType<GameStateManager>();
  Frames(3);
  EXPECT_TRUE(std::filesystem::exists(dir / "saves/scores.json.unreadable"));
  TrackSO* track = PlayFreeTrack();
  EXPECT_EQ(RowGrade(track), "");
  Win(0.9f, EnumHitGrade::Perfect);
  EXPECT_TRUE(NewBestShown());
  EXPECT_EQ(RowGrade(track), Text("grade.overall.perfect", EnumLanguages::English));
}

}  // namespace
}  // namespace tt::game::testing
