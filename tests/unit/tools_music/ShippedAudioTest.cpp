// The rendered tracks of the build, each measured as tt_musicreport measures it: loudness and true
// peak, a stroke on every beat the game counts, mono safety, the choruses' level and width over the
// verses, and no level jump ahead of a downbeat. The build renders them (the tt_music target) before
// the tests run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/music/AudioFile.h"
#include "tools/music/Check.h"
#include "tools/music/Recipe.h"

namespace tt::music {
namespace {

namespace fs = std::filesystem;

std::vector<Recipe> Catalogue() {
  try {
    return LoadRecipes(fs::path(TT_SOURCE_DIR) / "assets/audio/tracks.json");
  } catch (const std::exception&) {
    return {};  // the recipe tests name the fault
  }
}

class ShippedAudioTest : public testing::TestWithParam<Recipe> {};

TEST_P(ShippedAudioTest, MeetsEveryTarget) {
  const Recipe& recipe = GetParam();
  const fs::path file = fs::path(TT_BINARY_DIR) / "assets/audio" / (recipe.id + ".ogg");
  ASSERT_TRUE(fs::exists(file)) << file << " is missing: build the tt_music target first";
  const TrackCheck c = CheckTrack(recipe, ReadAudioFile(file));
  std::string missed;
  for (const std::string& m : Misses(recipe, c)) missed += (missed.empty() ? "" : ", ") + m;
  EXPECT_TRUE(missed.empty()) << recipe.id << " misses: " << missed << " (" << c.loudness.integrated << " LUFS, "
                              << c.loudness.truePeakDb << " dBTP, correlation " << c.correlation << ", mono loss "
                              << c.monoLossLu << " LU, choruses " << c.chorusOverVerseLu << " LU over the verses, "
                              << c.beatsOnTime << " of " << c.countedBeats + 1 << " beats on time, worst beat "
                              << c.worstBeat << " at " << c.worstBeatMs << " ms, " << c.jumps.size()
                              << " rises before a downbeat)";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedAudioTest, testing::ValuesIn(Catalogue()),
                         [](const testing::TestParamInfo<Recipe>& p) {
                           std::string name = p.param.id;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace tt::music
