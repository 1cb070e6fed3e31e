/*
 * Checks timeline playback without drawing: first the curve evaluation alone, then a player that
 * feeds curve values to setters and fires timed signals. Time moves only through explicit Advance
 * calls, so each step's crossings are known exactly. The callbacks write to locals of the test,
 * which are checked after each step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/TimelinePlayer.h"

namespace tt {
namespace {

using Ease = Timeline::Ease;

TEST(TimelineTest, CurvesHoldOutsideTheirKeysAndEaseBetween) {
  // A key's ease shapes the stretch that leads up to it, not the one after it. The Step on the key
  // at 3 holds 20 until then, and the In on the key at 4 bends the way from 0 to 4: at half time
  // 0.5 * 0.5 * 4 = 1.
  const std::vector<Timeline::Key> keys{{1.0f, 10.0f}, {2.0f, 20.0f}, {3.0f, 0.0f, Ease::Step}, {4.0f, 4.0f, Ease::In}};
  const struct {
    float t, want;
  } cases[] = {
      {0.0f, 10.0f},  {1.0f, 10.0f}, {1.5f, 15.0f}, {2.0f, 20.0f},  // linear
      {2.99f, 20.0f}, {3.0f, 0.0f},                                // a step jumps at its key
      {3.5f, 1.0f},                                                // ease in: a quarter of the way at half time
      {9.0f, 4.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(Timeline::Evaluate(keys, c.t), c.want, 1e-4f) << "t=" << c.t;
}

TEST(TimelinePlayerTest, DrivesTracksFiresSignalsOnceInOrderAndStopsAtTheEnd) {
  Scene scene("t", 0);
  auto* player = scene.CreateGameObject("Director")->AddComponent<TimelinePlayer>();
  float value = -1.0f;
  std::vector<std::string> fired;
  int stopped = 0;
  Timeline tl;
  tl.duration = 1.0f;
  tl.tracks.push_back({{{0.0f, 0.0f}, {1.0f, 100.0f}}, [&](float v) { value = v; }});
  // Two signals share 0.5 to show that equal times fire in list order.
  tl.signals = {{0.0f, [&] { fired.push_back("start"); }},
                {0.5f, [&] { fired.push_back("half"); }},
                {0.5f, [&] { fired.push_back("half too"); }},
                {1.0f, [&] { fired.push_back("end"); }}};
  player->stopped.Add(&stopped, [&] { ++stopped; });

  player->Play(&tl);
  EXPECT_FLOAT_EQ(value, 0.0f) << "the opening pose shows at once";
  EXPECT_EQ(fired, std::vector<std::string>{"start"});
  player->Advance(0.25f);
  EXPECT_FLOAT_EQ(value, 25.0f);
  // The time goes from 0.25 to 0.55, so this one step crosses both signals at 0.5.
  player->Advance(0.3f);
  EXPECT_EQ(fired, (std::vector<std::string>{"start", "half", "half too"}));
  player->Advance(5.0f);  // a long frame lands on the end, not past it
  EXPECT_FLOAT_EQ(value, 100.0f);
  EXPECT_EQ(fired.back(), "end");
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(player->state(), TimelinePlayer::State::Finished);
  player->Advance(1.0f);
  EXPECT_EQ(fired.size(), 4u) << "nothing fires twice";
  EXPECT_EQ(stopped, 1);
}

TEST(TimelinePlayerTest, ASignalThatStartsAnotherSequenceEndsTheFirst) {
  Scene scene("t", 0);
  auto* player = scene.CreateGameObject("Director")->AddComponent<TimelinePlayer>();
  Timeline second;
  second.duration = 2.0f;
  int lateSignal = 0;
  Timeline first;
  first.duration = 1.0f;
  first.signals = {{0.5f, [&] { player->Play(&second); }}, {0.6f, [&] { ++lateSignal; }}};
  // The player keeps the address it is given, as playable() shows below, so a timeline must
  // outlive its playing.
  player->Play(&first);
  // One step covers both signals, at 0.5 and 0.6. The first calls Play while Advance is still
  // running, and the rest of the old timeline must then be dropped, so lateSignal stays 0.
  player->Advance(0.7f);
  EXPECT_EQ(player->playable(), &second);
  EXPECT_EQ(lateSignal, 0);
  EXPECT_EQ(player->state(), TimelinePlayer::State::Playing);
}

}  // namespace
}  // namespace tt
