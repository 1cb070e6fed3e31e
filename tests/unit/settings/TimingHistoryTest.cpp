// When the last runs' timing makes the win screen offer a calibration, and with what value.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/persistence/ExtraSettings.h"
#include "game/settings/InputSettings.h"
#include "game/settings/TimingHistory.h"
#include "tests/unit/settings/SettingsFixture.h"

namespace tt::game {
namespace {

struct ProposalCase {
  const char* name;
  // The order matters: when there are more than three runs, only the newest three count. Each run
  // is its mean lag in milliseconds, then the offset it was played under.
  std::vector<TimingHistory::Run> runs;  // oldest first
  int offsetInForce;
  // A whole new offset, not a change to the old one; nullopt means no offer.
  std::optional<int> expected;
};

class TimingHistoryProposal : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(TimingHistoryProposal, OffersOnlyALagThatStaysTheSameWay) {
  const ProposalCase& c = GetParam();
  TimingHistory h;
  for (const auto& r : c.runs) h.Add(r);
  EXPECT_EQ(h.Proposal(c.offsetInForce), c.expected);
}

// The offer is the mean of three lags plus the offset in force: -20, -22 and -18 under 40 give 40
// - 20 = 20. Each run must pass 15 ms by itself, since 30, 15, 30 averages 25 and still gives
// none. 240 + 40 is cut to 250, and at 250 the cut leaves no change to offer.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimingHistoryProposal,
    ::testing::Values(ProposalCase{"ThreeLate", {{20, 0}, {30, 0}, {25, 0}}, 0, 25},
                      ProposalCase{"ThreeEarlyAddToTheOffsetInForce", {{-20, 40}, {-22, 40}, {-18, 40}}, 40, 20},
                      ProposalCase{"TwoRunsAreNotEnough", {{30, 0}, {30, 0}}, 0, std::nullopt},
                      ProposalCase{"FifteenIsNotMoreThanFifteen", {{30, 0}, {15, 0}, {30, 0}}, 0, std::nullopt},
                      ProposalCase{"SixteenIs", {{16, 0}, {16, 0}, {16, 0}}, 0, 16},
                      ProposalCase{"LateAndEarlyMixed", {{30, 0}, {-30, 0}, {30, 0}}, 0, std::nullopt},
                      ProposalCase{"PlayedUnderAnotherOffset", {{30, 0}, {30, 10}, {30, 10}}, 10, std::nullopt},
                      ProposalCase{"OnlyTheLastThreeCount", {{2, 0}, {30, 0}, {30, 0}, {30, 0}}, 0, 30},
                      ProposalCase{"KeptWithinTheRange", {{40, 240}, {40, 240}, {40, 240}}, 240, 250},
                      ProposalCase{"NothingLeftToMove", {{40, 250}, {40, 250}, {40, 250}}, 250, std::nullopt}),
    [](const ::testing::TestParamInfo<ProposalCase>& i) { return std::string(i.param.name); });

TEST(TimingHistory, MeanIsInWholeMillisecondsAndZeroWithoutPresses) {
  EXPECT_EQ(TimingHistory::MeanMs({}), 0);
  // Presses are in seconds: 0.040 / 3 is 0.0133, so 13 ms.
  EXPECT_EQ(TimingHistory::MeanMs({0.030f, 0.030f, -0.020f}), 13);
  // Rounded to the nearest, as cutting off the fraction would give -12.
  EXPECT_EQ(TimingHistory::MeanMs({-0.0126f}), -13);
}

class TimingHistoryFile : public testing_settings::SettingsFixture {};

// Entries that are not a run's two whole numbers in range are left out; the good ones and the
// file's other members stay.
TEST_F(TimingHistoryFile, BadEntriesAreLeftOutAndTheRestOfTheFileIsKept) {
  // An ofstream makes no folders, so without this the write below would fail silently.
  std::filesystem::create_directories(std::filesystem::path(ExtraSettings::FilePath()).parent_path());
  // The unnamed stream closes at the end of the statement, so the text is on disk before Load
  // reads it.
  std::ofstream(ExtraSettings::FilePath()) << R"({"audioOffsetMs": 30, "recentTiming": [
      {"meanMs": 20, "audioOffsetMs": 30}, {"meanMs": "late", "audioOffsetMs": 30}, {"meanMs": 20},
      {"meanMs": 20, "audioOffsetMs": 999}, {"meanMs": 5000, "audioOffsetMs": 0}, 7,
      {"meanMs": -18, "audioOffsetMs": 30}]})";
  TimingHistory h = TimingHistory::Load();
  ASSERT_EQ(h.runs.size(), 2u);
  EXPECT_EQ(h.runs[0].meanMs, 20);
  EXPECT_EQ(h.runs[1].meanMs, -18);
  // Two kept and two added make four, so the 20 goes and -18, 25, 26 remain.
  h.Add({25, 30});
  h.Add({26, 30});
  h.Save();
  EXPECT_EQ(InputSettings::Load().audioOffsetMs, 30);
  const TimingHistory again = TimingHistory::Load();
  ASSERT_EQ(again.runs.size(), static_cast<std::size_t>(TimingHistory::kRuns));
  EXPECT_EQ(again.runs[0].meanMs, -18) << "the oldest beyond three dropped";
  EXPECT_EQ(again.runs[2].meanMs, 26);

  // A member that is no list at all gives an empty history.
  std::ofstream(ExtraSettings::FilePath()) << R"({"recentTiming": "lots"})";
  EXPECT_TRUE(TimingHistory::Load().runs.empty());
}

}  // namespace
}  // namespace tt::game
