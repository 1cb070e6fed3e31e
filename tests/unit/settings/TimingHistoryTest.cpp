// When the last runs' timing makes the win screen offer a calibration, and with what value.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/settings/TimingHistory.h"

namespace tt::game {
namespace {

struct ProposalCase {
  const char* name;
  std::vector<TimingHistory::Run> runs;  // oldest first
  int offsetInForce;
  std::optional<int> expected;
};

class TimingHistoryProposal : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(TimingHistoryProposal, OffersOnlyALagThatStaysTheSameWay) {
  const ProposalCase& c = GetParam();
  TimingHistory h;
  for (const auto& r : c.runs) h.Add(r);
  EXPECT_EQ(h.Proposal(c.offsetInForce), c.expected);
}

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
  EXPECT_EQ(TimingHistory::MeanMs({0.030f, 0.030f, -0.020f}), 13);
  EXPECT_EQ(TimingHistory::MeanMs({-0.0126f}), -13);
}

}  // namespace
}  // namespace tt::game
