// Plays the real main scene in each game mode, in-process, and watches what each mode does to the
// run: the whole table of modes and shipped tracks under autoplay, the wind's warnings and gusts,
// Split's decoys, Dark's fade, and the mode switch at the track change.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "SceneHarness.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/AudioManager.h"
#include "game/core/BallController.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/core/Conductor.h"
#include "game/core/CountDown.h"
#include "game/core/GameStateManager.h"
#include "game/flow/PauseGame.h"
#include "game/core/PositionsManager.h"
#include "game/flow/RestartGame.h"
#include "game/core/RetryAfterMiss.h"
#include "game/modes/GameModeManager.h"
#include "game/modes/HiddenGameMode.h"
#include "game/modes/HiddenWaves.h"
#include "game/modes/SplitBallFake.h"
#include "game/modes/WindArrow.h"
#include "game/modes/WindGameMode.h"
#include "game/modes/WindSFX.h"
#include "game/phone/levels/LevelChooseTabManager.h"
#include "game/platform/NintendoInput.h"
#include "game/core/ShadowFade.h"

namespace tt {
namespace {

using game::EnumGameModes;
using game::EnumHitboxSide;

constexpr float kDt = 1.0f / 60.0f;

struct Ball {
  GameObject* object = nullptr;
  game::BallMove* move = nullptr;
  game::BallHit* hit = nullptr;
  game::BallController* controller = nullptr;
  SpriteRenderer* sprite = nullptr;
  SpriteRenderer* shadow = nullptr;
  float y() const { return object->transform().position().y; }
};

class ModesScene {
 public:
  ModesScene(const std::string& track, const std::string& mode, const std::string& level, uint64_t seed,
             bool autoplay = true) {
    if (!main.Start({.track = track.c_str(),
                     .mode = mode.empty() ? nullptr : mode.c_str(),
                     .level = level.empty() ? nullptr : level.c_str(),
                     .autoplay = autoplay,
                     .seed = seed})) {
      error = main.error();
      return;
    }
    content = main.content();
    scene = main.scene();
    state = scene->FindObjectOfType<game::GameStateManager>();
    conductor = scene->FindObjectOfType<game::Conductor>();
    audio = scene->FindObjectOfType<game::AudioManager>();
    positions = scene->FindObjectOfType<game::PositionsManager>();
    restart = scene->FindObjectOfType<game::RestartGame>();
    retry = scene->FindObjectOfType<game::RetryAfterMiss>();
    accuracy = scene->FindObjectOfType<game::AccuracyGradePointsManager>();
    countDown = scene->FindObjectOfType<game::CountDown>();
    modes = scene->FindObjectOfType<game::GameModeManager>();
    levelChoose = scene->FindObjectOfType<game::LevelChooseTabManager>();
    wind = scene->FindObjectOfType<game::WindGameMode>();
    arrow = scene->FindObjectOfType<game::WindArrow>();
    windSFX = scene->FindObjectOfType<game::WindSFX>();
    hidden = scene->FindObjectOfType<game::HiddenGameMode>();
    fake1 = scene->Find("Fake Ball 1")->GetComponent<game::SplitBallFake>();
    fake2 = scene->Find("Fake Ball 2")->GetComponent<game::SplitBallFake>();
    first = Parts("Ball");
    second = Parts("Ball Second");
  }
  ModesScene(const ModesScene&) = delete;
  ModesScene& operator=(const ModesScene&) = delete;

  bool ok() const { return scene != nullptr; }

  void Frame(KeyCode key = KeyCode::None) {
    Input::BeginFrame();
    Input::FeedKey(KeyCode::Escape, key == KeyCode::Escape);
    game::NintendoInput::Poll();
    RunEngineFrame(kDt);
    ++frames;
  }
  // The phone's continue button: Escape in the open phone goes back a tab instead.
  void Resume() {
    scene->FindObjectOfType<game::PauseGame>()->TogglePause();
    Frame();
  }
  // Frames until the run is won, at most ten minutes of play.
  void PlayToTheWin() {
    while (!scenes::RunIsWon() && frames < 60 * 600) Frame();
  }
  game::GameModeSO* Mode(EnumGameModes m) const { return content->FindMode(m); }

  testing_scene::MainSceneHarness main;
  std::string error;
  game::Content* content = nullptr;
  Scene* scene = nullptr;
  game::GameStateManager* state = nullptr;
  game::Conductor* conductor = nullptr;
  game::AudioManager* audio = nullptr;
  game::PositionsManager* positions = nullptr;
  game::RestartGame* restart = nullptr;
  game::RetryAfterMiss* retry = nullptr;
  game::AccuracyGradePointsManager* accuracy = nullptr;
  game::CountDown* countDown = nullptr;
  game::GameModeManager* modes = nullptr;
  game::LevelChooseTabManager* levelChoose = nullptr;
  game::WindGameMode* wind = nullptr;
  game::WindArrow* arrow = nullptr;
  game::WindSFX* windSFX = nullptr;
  game::HiddenGameMode* hidden = nullptr;
  game::SplitBallFake* fake1 = nullptr;
  game::SplitBallFake* fake2 = nullptr;
  Ball first, second;
  long frames = 0;

 private:
  Ball Parts(const char* name) const {
    Ball b;
    b.object = scene->Find(name);
    b.move = b.object->GetComponent<game::BallMove>();
    b.hit = b.object->GetComponent<game::BallHit>();
    b.controller = b.object->GetComponent<game::BallController>();
    b.sprite = b.object->GetComponent<SpriteRenderer>();
    b.shadow = b.object->GetComponentInChildren<game::ShadowFade>()->shadow;
    return b;
  }
};

// The shipped tracks, read where the game reads them, so a new track joins the table by itself.
std::vector<std::string> ShippedTracks() {
  std::ifstream in(TT_SOURCE_DIR "/assets/content/tracks.json");
  const auto j = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::string> ids;
  if (j.is_object() && j.contains("tracks"))
    for (const auto& t : j["tracks"]) ids.push_back(t.value("id", ""));
  return ids;
}

const std::vector<std::string> kModes = {"Normal", "Double", "Wind", "Dark", "Hidden", "Split"};

class EveryModeEveryTrack : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {};

TEST_P(EveryModeEveryTrack, AutoplayWinsWithPerfectAccuracy) {
  const auto& [mode, track] = GetParam();
  ModesScene s(track, mode, "", 7);
  ASSERT_TRUE(s.ok()) << s.error;
  s.PlayToTheWin();
  const auto report = nlohmann::json::parse(scenes::RunReportJson());
  EXPECT_EQ(report["mode"], mode);
  EXPECT_EQ(report["track"], track);
  EXPECT_EQ(report["won"], true) << report.dump();
  EXPECT_EQ(report["accuracy"].get<float>(), 1.0f) << report.dump();
  EXPECT_EQ(report["restarts"], 0) << report.dump();
  // Double's second ball was in play the whole run; in every other mode it never was.
  if (mode == "Double") {
    EXPECT_TRUE(s.second.controller->isAlive);
    EXPECT_GT(s.second.hit->GetGirlsHits(), s.first.hit->GetGirlsHits() / 2);
  } else {
    EXPECT_FALSE(s.second.controller->isAlive);
    EXPECT_EQ(s.second.hit->GetGirlsHits(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EveryModeEveryTrack,
                         ::testing::Combine(::testing::ValuesIn(kModes), ::testing::ValuesIn(ShippedTracks())),
                         [](const auto& p) { return std::get<0>(p.param) + "_" + std::get<1>(p.param); });

float Sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

// The wind, watched frame by frame over a run in which the second ball also plays and the run is
// restarted halfway through a cycle.
TEST(WindModeTest, WarnsOnTheNthReturnAndBlowsTheFirstBallOnlyAsItComesDownPastTheLine) {
  ModesScene s("neon_net", "Wind", "", 21);
  ASSERT_TRUE(s.ok()) << s.error;
  const int n = s.wind->ballsToChangeDirection;
  ASSERT_EQ(n, 4);
  s.Frame();  // the run is set up: the second ball is asked for as well, to see that it is left alone
  s.countDown->CheckForSpawningBallSecond(EnumGameModes::Double);
  const float line = s.positions->windChangeDirectonPosition.y;
  auto* source = s.windSFX->audioSource;
  ASSERT_TRUE(s.windSFX->windReady && s.windSFX->windBlow) << "the wind's sounds are built with the game";
  ASSERT_NE(s.windSFX->windReady, s.windSFX->windBlow);

  int gusts = 0, gustsAfterRestart = 0, warnings = 0, blownZones[5] = {};
  bool restarted = false;
  float y1 = s.first.y(), y2 = y1;  // the first ball's height one and two frames ago
  int lastGirlHits = 0, secondHits = 0;
  Vector3 secondTarget = s.second.move->toPosition;
  while (!scenes::RunIsWon() && s.frames < 60 * 300) {
    const int changesBefore = s.wind->NumberOfDirectionChanges();
    const EnumHitboxSide zoneBefore = s.first.move->toHitbox.hitSide;
    const bool secondWasInPlay = s.second.controller->isAlive;
    s.Frame();
    const int girlHits = s.first.hit->GetGirlsHits();
    if (girlHits != lastGirlHits && girlHits > 0 && girlHits % n == 0) {
      ++warnings;
      EXPECT_EQ(source->clip, s.windSFX->windReady) << "warning with return " << girlHits;
      EXPECT_TRUE(source->isPlaying());
    }
    if (s.wind->NumberOfDirectionChanges() != changesBefore) {
      ++gusts;
      gustsAfterRestart += restarted ? 1 : 0;
      EXPECT_EQ(s.wind->NumberOfDirectionChanges(), changesBefore + 1);
      EXPECT_EQ(girlHits, n * changesBefore) << "the gust belongs to the N-th return's ball";
      EXPECT_FALSE(s.first.move->movingUp);
      EXPECT_LE(y1, line) << "blown once it is at or below the wind line";
      EXPECT_GT(y2, line) << "and at once";
      const EnumHitboxSide zone = s.first.move->toHitbox.hitSide;
      EXPECT_NE(zone, EnumHitboxSide::Center);
      if (zoneBefore != EnumHitboxSide::Center) {
        EXPECT_NE(zone, zoneBefore) << "blown to the other side";
      }
      ++blownZones[static_cast<int>(zoneBefore)];
      EXPECT_TRUE(s.arrow->IsShowing());
      EXPECT_FLOAT_EQ(s.arrow->Direction(), Sign(s.first.move->toPosition.x));
      EXPECT_FLOAT_EQ(s.arrow->transform().localScale.x, -Sign(s.first.move->toPosition.x));
      EXPECT_EQ(source->clip, s.windSFX->windBlow);
    }
    // The second ball's target changes only with its own returns.
    const int hits2 = s.second.hit->GetGirlsHits() + s.second.hit->GetBoyHits();
    if (secondWasInPlay && s.second.move->toPosition != secondTarget) {
      EXPECT_NE(hits2, secondHits) << "frame " << s.frames << ": the second ball was blown";
    }
    secondTarget = s.second.move->toPosition;
    secondHits = hits2;
    lastGirlHits = girlHits;
    y2 = y1;
    y1 = s.first.y();

    // Restart halfway through the third cycle: the count starts again from the serve.
    if (!restarted && girlHits == 2 * n + 2) {
      s.restart->Restart();
      restarted = true;
      EXPECT_EQ(s.wind->GirlHits(), 0);
      EXPECT_EQ(s.wind->NumberOfDirectionChanges(), 1);
      lastGirlHits = 0;
      secondTarget = s.second.move->toPosition;
      y1 = y2 = s.first.y();
    }
  }
  EXPECT_TRUE(scenes::RunIsWon());
  EXPECT_TRUE(restarted);
  EXPECT_GE(gusts, 10);
  EXPECT_GE(gustsAfterRestart, 8);
  EXPECT_GE(warnings, gusts);
  EXPECT_GT(s.second.hit->GetGirlsHits(), 10) << "the second ball played all along";
  EXPECT_GT(blownZones[static_cast<int>(EnumHitboxSide::Center)], 0);
  EXPECT_GT(blownZones[static_cast<int>(EnumHitboxSide::Left)] + blownZones[static_cast<int>(EnumHitboxSide::Right)],
            0);
  EXPECT_FLOAT_EQ(s.accuracy->overallAccuracy, 1.0f) << "the zone to press follows the gust";
}

Vector3 ZonePlace(const game::PositionsManager& p, EnumHitboxSide z) {
  return z == EnumHitboxSide::Left ? p.bottomLeft : z == EnumHitboxSide::Center ? p.bottomCenter : p.bottomRight;
}

// Split's decoys over a whole run on a level whose ball is not white.
TEST(SplitModeTest, DecoysLeaveWithTheBoysNthReturnForTheOtherZonesAndFallOutUnhit) {
  ModesScene s("neon_net", "Split", "Gym", 4);
  ASSERT_TRUE(s.ok()) << s.error;
  const int n = 3;
  int splits = 0, zonesSeen[5] = {};
  bool fellOut = false, pausedStill = false;
  long lastLaunch = -1;
  Vector3 lastFrom = s.fake1->FromPosition();
  const float beat = 60.0f / 120.0f;
  const float lose = s.positions->losePosition.y;
  while (!scenes::RunIsWon() && s.frames < 60 * 300) {
    const bool wasMoving = s.fake1->IsMoving();
    s.Frame();
    if (s.fake1->IsMoving() && (!wasMoving || s.fake1->FromPosition() != lastFrom)) {
      ++splits;
      lastLaunch = s.frames;
      lastFrom = s.fake1->FromPosition();
      EXPECT_EQ(s.first.hit->GetBoyHits(), n * splits) << "the boy's " << n * splits << "th return";
      EXPECT_TRUE(s.fake2->IsMoving());
      const EnumHitboxSide real = s.first.move->toHitbox.hitSide;
      ++zonesSeen[static_cast<int>(real)];
      const game::PositionsManager& p = *s.positions;
      EXPECT_NE(s.fake1->ToPosition(), ZonePlace(p, real));
      EXPECT_NE(s.fake2->ToPosition(), ZonePlace(p, real));
      EXPECT_NE(s.fake1->ToPosition(), s.fake2->ToPosition());
      EXPECT_EQ(s.fake1->FromPosition(), s.fake2->FromPosition());
      EXPECT_GT(s.fake1->FromPosition().y, 2.0f) << "from the real ball, just returned by the boy";
      for (auto* fake : {s.fake1, s.fake2}) {
        const Color c = fake->GetComponent<SpriteRenderer>()->color;
        const Color b = s.first.sprite->color;
        EXPECT_EQ(c, (Color{b.r, b.g, b.b, 0.8f}));
      }
    }
    // One beat into its flight a decoy is at its target, like the real ball, and flies on.
    if (lastLaunch >= 0 && s.frames == lastLaunch + static_cast<long>(std::lround(beat / kDt))) {
      EXPECT_LT(Vector3::Distance(s.fake1->transform().position(), s.fake1->ToPosition()), 0.3f);
      EXPECT_LT(Vector3::Distance(s.fake2->transform().position(), s.fake2->ToPosition()), 0.3f);
    }
    if (lastLaunch >= 0 && !s.fake1->IsMoving()) {
      fellOut = true;
      EXPECT_LT(s.fake1->transform().position().y, lose);
      EXPECT_FLOAT_EQ(s.fake1->GetComponent<SpriteRenderer>()->color.a, 0.0f);
    }
    // A pause, and the countdown that resumes it, hold the decoys where they are.
    if (!pausedStill && s.fake1->IsMoving() && s.frames == lastLaunch + 10) {
      s.Frame(KeyCode::Escape);
      ASSERT_TRUE(s.state->gameIsPaused);
      const Vector3 at = s.fake1->transform().position();
      for (int i = 0; i < 10; ++i) s.Frame();
      s.Resume();
      while (s.state->countingDown) s.Frame();
      EXPECT_LT(Vector3::Distance(s.fake1->transform().position(), at), 0.2f) << "at most the resuming frame's flight";
      pausedStill = true;
    }
  }
  EXPECT_TRUE(scenes::RunIsWon());
  EXPECT_EQ(s.restart->restartCount, 0) << "no decoy is a lost ball";
  EXPECT_FLOAT_EQ(s.accuracy->overallAccuracy, 1.0f);
  EXPECT_GE(splits, 10);
  EXPECT_TRUE(fellOut);
  EXPECT_TRUE(pausedStill);
  for (EnumHitboxSide z : {EnumHitboxSide::Left, EnumHitboxSide::Center, EnumHitboxSide::Right})
    EXPECT_GT(zonesSeen[static_cast<int>(z)], 0) << game::ToString(z);
}

// The phone's choice of mode waits for the next track change, which restarts the run in that mode.
TEST(ModeSwitchTest, AModeChosenDuringARunTakesOverOnlyAtTheTrackChange) {
  ModesScene s("neon_net", "Normal", "Beach", 3);
  ASSERT_TRUE(s.ok()) << s.error;
  game::TracksContainerSO& tracks = s.content->tracksContainer;
  auto choose = [&](EnumGameModes m) {
    s.levelChoose->gameModeSO = s.Mode(m);
    s.levelChoose->gameMode = m;
  };
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) s.Frame();
  };
  auto toTheServe = [&] {
    while (s.state->countingDown) s.Frame();
    frames(30);
  };
  toTheServe();
  ASSERT_FALSE(s.state->GetPauseOrCounting());

  choose(EnumGameModes::Double);
  frames(200);
  EXPECT_EQ(s.modes->Mode(), EnumGameModes::Normal) << "the running game is not changed";
  EXPECT_EQ(nlohmann::json::parse(scenes::RunReportJson())["mode"], "Normal") << "the report tells the run's mode";
  EXPECT_FALSE(s.second.controller->isAlive);
  EXPECT_FALSE(s.countDown->SpawnsBallSecond());

  tracks.SetCurrentTrack(tracks.currentTrack);
  EXPECT_EQ(s.modes->Mode(), EnumGameModes::Double);
  EXPECT_EQ(nlohmann::json::parse(scenes::RunReportJson())["mode"], "Double");
  EXPECT_TRUE(s.state->countingDown) << "the track change restarts the run";
  toTheServe();
  EXPECT_TRUE(s.second.controller->isAlive) << "the second ball is served at the countdown's end";
  EXPECT_FLOAT_EQ(s.second.sprite->color.a, 1.0f);
  EXPECT_GT(s.second.shadow->color.a, 0.0f);

  choose(EnumGameModes::Hidden);
  frames(60);
  EXPECT_EQ(s.modes->Mode(), EnumGameModes::Double);
  tracks.SetCurrentTrack(tracks.currentTrack);
  toTheServe();
  EXPECT_EQ(s.modes->Mode(), EnumGameModes::Hidden);
  EXPECT_FALSE(s.second.controller->isAlive) << "out of play in every mode but Double";
  EXPECT_FLOAT_EQ(s.second.sprite->color.a, 0.0f);
  EXPECT_FLOAT_EQ(s.second.shadow->color.a, 0.0f) << "and it leaves no shadow";

  // Wait for a wave over the markers (on the Beach its picture is seen rising), then leave the mode.
  const Color shown = s.hidden->hitBoxFullColor;
  game::HiddenGameMode& h = *s.hidden;
  const float down = h.wave->downPosition.y;
  while (h.Percent() < 0.5f && s.frames < 60 * 60) s.Frame();
  // The waves go on while the game is paused.
  s.Frame(KeyCode::Escape);
  ASSERT_TRUE(s.state->gameIsPaused);
  const float pausedAt = h.Percent();
  frames(10);
  EXPECT_GT(h.Percent(), pausedAt);
  s.Resume();
  ASSERT_FALSE(s.state->gameIsPaused);
  while (h.Percent() < 0.9f && s.frames < 60 * 60) s.Frame();
  ASSERT_GE(h.Percent(), 0.9f);
  EXPECT_LT(h.hitboxCenter->color.a, shown.a * 0.25f);
  EXPECT_GT(h.wave->transform().position().y, down + 2.0f);
  choose(EnumGameModes::Normal);
  frames(30);
  EXPECT_LT(h.hitboxLeft->color.a, shown.a * 0.5f) << "still Hidden until the track changes";
  tracks.SetCurrentTrack(tracks.currentTrack);
  s.Frame();
  for (SpriteRenderer* m : {h.hitboxLeft, h.hitboxCenter, h.hitboxRight}) EXPECT_EQ(m->color, shown);
  EXPECT_FLOAT_EQ(h.wave->transform().position().y, down);

  // Each of those runs started cleanly: no ball was lost on the way, and the last one plays to the win.
  s.PlayToTheWin();
  EXPECT_TRUE(scenes::RunIsWon());
  EXPECT_EQ(s.restart->restartCount, 0);
}

// What a seed decides in the modes: where the gusts blow and where the decoys go.
std::vector<float> ModeEvents(uint64_t seed) {
  std::vector<float> events;
  for (const char* mode : {"Wind", "Split"}) {
    ModesScene s("first_serve", mode, "", seed);
    if (!s.ok()) return {};
    int gusts = 1;
    Vector3 from = s.fake1->FromPosition();
    while (!scenes::RunIsWon() && s.frames < 60 * 200) {
      s.Frame();
      if (s.wind->NumberOfDirectionChanges() != gusts) {
        gusts = s.wind->NumberOfDirectionChanges();
        events.insert(events.end(), {static_cast<float>(s.frames), s.first.move->toPosition.x});
      }
      if (s.fake1->FromPosition() != from) {
        from = s.fake1->FromPosition();
        events.insert(events.end(), {static_cast<float>(s.frames), s.fake1->ToPosition().x, s.fake2->ToPosition().x});
      }
    }
  }
  return events;
}

TEST(ModeSeedTest, TheSameSeedGivesTheSameGustsAndDecoys) {
  const auto a = ModeEvents(11);
  EXPECT_GT(a.size(), 40u);
  EXPECT_EQ(ModeEvents(11), a);
  EXPECT_NE(ModeEvents(12), a) << "the events do depend on the seed";
}

// The real ball fades out on the boy's side and back in on the girl's, and its shadow goes with it.
TEST(DarkModeTest, TheBallIsSeenOnlyOnTheGirlsSideAndItsShadowAgrees) {
  ModesScene s("neon_net", "Dark", "Gym", 5);
  ASSERT_TRUE(s.ok()) << s.error;
  const float line = s.positions->darkModeBallFadePosition.y;
  const Color levelColor = s.first.sprite->color;
  int above = 0, below = 0, unseen = 0, seen = 0;
  while (!scenes::RunIsWon() && s.frames < 60 * 300) {
    s.Frame();
    const float a = s.first.sprite->color.a;
    ASSERT_GE(a, 0.0f);
    ASSERT_LE(a, 1.0f);
    ASSERT_FLOAT_EQ(s.first.shadow->color.a, a * s.first.shadow->gameObject()->GetComponent<game::ShadowFade>()->shadowAlpha)
        << "frame " << s.frames;
    if (s.state->countingDown) continue;
    if (s.first.y() >= line) {
      below = 0;
      if (++above > 7) {
        ++unseen;
        ASSERT_FLOAT_EQ(a, 0.0f) << "frame " << s.frames;
      }
    } else {
      above = 0;
      if (++below > 7) {
        ++seen;
        ASSERT_FLOAT_EQ(a, 1.0f) << "frame " << s.frames;
      }
    }
  }
  EXPECT_TRUE(scenes::RunIsWon());
  EXPECT_GT(unseen, 1000);
  EXPECT_GT(seen, 1000);
  EXPECT_FLOAT_EQ(s.first.sprite->color.r, levelColor.r) << "the level's colour stays";
}

// A press in a decoy's zone on the beat, with the decoy right there, is a miss of the real ball.
// A run that starts again, by R or by a lost ball, counts down with no decoy in sight.
void ExpectNoDecoyInTheCountdown(ModesScene& s) {
  for (int i = 0; i < 30; ++i) s.Frame();
  ASSERT_TRUE(s.state->countingDown) << "still in the new countdown";
  for (auto* fake : {s.fake1, s.fake2}) {
    EXPECT_FALSE(fake->IsMoving());
    EXPECT_FLOAT_EQ(fake->GetComponent<SpriteRenderer>()->color.a, 0.0f);
  }
}

TEST(SplitRestartTest, RDuringASplitRunClearsTheDecoys) {
  ModesScene s("neon_net", "Split", "", 8);
  ASSERT_TRUE(s.ok()) << s.error;
  while (!s.fake1->IsMoving() && s.frames < 60 * 120) s.Frame();
  ASSERT_TRUE(s.fake1->IsMoving()) << "the first split";
  const int restarts = s.restart->restartCount;
  Input::BeginFrame();
  Input::FeedKey(KeyCode::R, true);
  game::NintendoInput::Poll();
  RunEngineFrame(kDt);
  Input::BeginFrame();
  Input::FeedKey(KeyCode::R, false);
  RunEngineFrame(kDt);
  ASSERT_EQ(s.restart->restartCount, restarts + 1);
  ExpectNoDecoyInTheCountdown(s);
}

TEST(SplitRestartTest, EveryLostBallOfAnUnplayedSplitRunClearsTheDecoys) {
  // Unplayed, the ball is saved by the retries and returned by the boy until it is lost, again and again.
  ModesScene s("neon_net", "Split", "", 8, false);
  ASSERT_TRUE(s.ok()) << s.error;
  int losses = 0;
  while (losses < 6 && s.frames < 60 * 600) {
    const int before = s.restart->restartCount;
    s.Frame();
    if (s.restart->restartCount == before) continue;
    ++losses;
    ASSERT_NO_FATAL_FAILURE(ExpectNoDecoyInTheCountdown(s)) << "loss " << losses;
  }
  EXPECT_EQ(losses, 6);
}

TEST(SplitModeTest, APressForADecoyIsNoHit) {
  ModesScene s("neon_net", "Split", "", 8, false);
  ASSERT_TRUE(s.ok()) << s.error;
  const float crotchet = 60.0f / 120.0f;
  bool pressedThisFlight = false, split = false, checked = false;
  while (!checked && s.frames < 60 * 120) {
    Input::BeginFrame();
    for (KeyCode k : {KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow}) Input::FeedKey(k, false);
    const float beats = s.audio->trackPosition / crotchet;
    const bool onTheBeat = beats - std::floor(beats) < 0.06f;
    const bool descending = !s.first.move->movingUp;
    if (!descending) pressedThisFlight = false;
    split = split || s.fake1->IsMoving();
    bool decoyPress = false;
    if (descending && !pressedThisFlight && onTheBeat && s.first.move->BallIsInPhysicalHitbox() &&
        !s.state->GetPauseOrCounting()) {
      EnumHitboxSide zone = s.first.move->toHitbox.hitSide;
      if (split && s.fake1->IsMoving()) {
        const float x = s.fake1->ToPosition().x;
        zone = x < -0.1f ? EnumHitboxSide::Left : x > 0.1f ? EnumHitboxSide::Right : EnumHitboxSide::Center;
        decoyPress = true;
      }
      Input::FeedKey(zone == EnumHitboxSide::Left     ? KeyCode::LeftArrow
                     : zone == EnumHitboxSide::Center ? KeyCode::UpArrow
                                                      : KeyCode::RightArrow,
                     true);
      pressedThisFlight = true;
    }
    const int hitsBefore = s.first.hit->GetGirlsHits();
    const Vector3 decoyAt = s.fake1->transform().position();
    game::NintendoInput::Poll();
    RunEngineFrame(kDt);
    ++s.frames;
    if (decoyPress) {
      ASSERT_LT(std::fabs(decoyAt.y - s.first.y()), 0.5f) << "the decoy is level with the real ball";
      // No save either: the missed ball must be seen flying on past the girl's row.
      s.retry->triesLeft = 0;
      for (int i = 0; i < 5; ++i) s.Frame();
      EXPECT_EQ(s.first.hit->GetGirlsHits(), hitsBefore);
      EXPECT_FALSE(s.first.move->movingUp) << "the real ball flies on towards the girl";
      checked = true;
    }
  }
  EXPECT_TRUE(checked) << "no split came";
}

// A run restarted halfway, by the R key or by setting a track, counts down and serves afresh: the
// balls start from their serve places, not from where the clock of the old run would put them.
class RestartMidRunTest : public ::testing::TestWithParam<bool> {};

TEST_P(RestartMidRunTest, TheNewRunStartsCleanAndPlaysToTheWin) {
  const bool byKey = GetParam();
  ModesScene s("neon_net", "Double", "", 9);
  ASSERT_TRUE(s.ok()) << s.error;
  for (int i = 0; i < 600; ++i) s.Frame();
  ASSERT_FALSE(s.state->GetPauseOrCounting());
  if (byKey) {
    Input::BeginFrame();
    Input::FeedKey(KeyCode::R, true);
    game::NintendoInput::Poll();
    RunEngineFrame(kDt);
    Input::BeginFrame();
    Input::FeedKey(KeyCode::R, false);
  } else {
    s.content->tracksContainer.SetCurrentTrack(s.content->tracksContainer.currentTrack);
  }
  ASSERT_TRUE(s.state->countingDown);
  const int restartsBefore = s.restart->restartCount;
  while (s.state->countingDown) s.Frame();
  s.Frame();
  EXPECT_NEAR(s.first.y(), s.positions->bottomCenter.y, 0.3f) << "the girl's serve starts at her centre";
  EXPECT_NEAR(s.second.y(), s.positions->topCenter.y, 0.3f) << "the boy's at his";
  s.PlayToTheWin();
  EXPECT_TRUE(scenes::RunIsWon());
  EXPECT_EQ(s.restart->restartCount, restartsBefore) << "no ball was lost after the restart";
}

INSTANTIATE_TEST_SUITE_P(Ways, RestartMidRunTest, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "RKey" : "TrackChange"; });

// A player who watches the ball and presses the zone it is heading for on the beat wins in Wind mode:
// after a gust the zone to press is the one the wind blew the ball to.
TEST(WindModeTest, PressingTheZoneTheBallWasBlownToWins) {
  ModesScene s("first_serve", "Wind", "", 13, false);
  ASSERT_TRUE(s.ok()) << s.error;
  bool pressedThisFlight = false;
  int gusts = 1;
  while (!scenes::RunIsWon() && s.frames < 60 * 200 && s.restart->restartCount == 0) {
    Input::BeginFrame();
    for (KeyCode k : {KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow}) Input::FeedKey(k, false);
    const float beats = s.audio->trackPosition / s.conductor->Crotchet();
    const bool descending = !s.first.move->movingUp && !s.first.move->lastHit;
    if (!descending) pressedThisFlight = false;
    if (descending && !pressedThisFlight && beats - std::floor(beats) < 0.06f &&
        s.first.move->BallIsInPhysicalHitbox() && !s.state->GetPauseOrCounting()) {
      const EnumHitboxSide zone = s.first.move->toHitbox.hitSide;
      Input::FeedKey(zone == EnumHitboxSide::Left     ? KeyCode::LeftArrow
                     : zone == EnumHitboxSide::Center ? KeyCode::UpArrow
                                                      : KeyCode::RightArrow,
                     true);
      pressedThisFlight = true;
    }
    game::NintendoInput::Poll();
    RunEngineFrame(kDt);
    ++s.frames;
    gusts = s.wind->NumberOfDirectionChanges();
  }
  EXPECT_TRUE(scenes::RunIsWon());
  EXPECT_EQ(s.restart->restartCount, 0);
  EXPECT_EQ(s.retry->triesLeft, s.retry->triesMax) << "no ball needed saving";
  EXPECT_GE(gusts, 5);
}

// Double mode: the girl returns a ball on every beat, the first ball on the even beats and the
// second, served by the boy, on the odd ones.
TEST(DoubleModeTest, TheGirlReturnsABallOnEveryBeat) {
  ModesScene s("first_serve", "Double", "", 2);
  ASSERT_TRUE(s.ok()) << s.error;
  int hits1 = 0, hits2 = 0, lastBeat = 0, beatsWithAReturn = 0;
  while (!scenes::RunIsWon() && s.frames < 60 * 200) {
    s.Frame();
    const int beat = static_cast<int>(std::lround(s.audio->trackPosition / s.conductor->Crotchet()));
    const int h1 = s.first.hit->GetGirlsHits(), h2 = s.second.hit->GetGirlsHits();
    if (h1 != hits1 && beat > 0) {
      EXPECT_EQ(beat % 2, 0) << "first ball returned on beat " << beat;
      EXPECT_EQ(beat, lastBeat + 1);
      lastBeat = beat;
      ++beatsWithAReturn;
    }
    if (h2 != hits2) {
      EXPECT_EQ(beat % 2, 1) << "second ball returned on beat " << beat;
      EXPECT_EQ(beat, lastBeat + 1);
      lastBeat = beat;
      ++beatsWithAReturn;
    }
    hits1 = h1;
    hits2 = h2;
  }
  EXPECT_TRUE(scenes::RunIsWon());
  EXPECT_GT(beatsWithAReturn, 100);
}

}  // namespace
}  // namespace tt
