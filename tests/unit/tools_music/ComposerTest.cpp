#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tools/music/Composer.h"
#include "tools/music/Styles.h"

namespace tt::music {
namespace {

Recipe MakeRecipe(const std::string& style, const std::string& key, int bpm = 120, int bars = 64) {
  Recipe r;
  r.id = "probe";
  r.title = "Probe";
  r.artist = "Nobody";
  r.bpm = bpm;
  r.bars = bars;
  r.keyName = key;
  r.key = *ParseKey(key);
  r.style = style;
  r.seed = 42;
  return r;
}

TEST(PlanSectionsTest, EverySongLengthIsLaidOutFromIntroToOutroWithoutGaps) {
  for (int bars = kMinBars; bars <= 200; ++bars) {
    std::vector<Section> s = PlanSections(bars);
    ASSERT_GE(s.size(), 3u) << bars;
    EXPECT_EQ(s.front().kind, SectionKind::Intro) << bars;
    EXPECT_EQ(s.back().kind, SectionKind::Outro) << bars;
    EXPECT_EQ(s[s.size() - 2].kind, SectionKind::Chorus) << bars << " bars: the outro should follow a chorus";
    int next = 0;
    std::set<SectionKind> kinds;
    for (const Section& section : s) {
      EXPECT_EQ(section.firstBar, next) << bars;
      EXPECT_GE(section.bars, 1) << bars;
      next = section.firstBar + section.bars;
      kinds.insert(section.kind);
    }
    EXPECT_EQ(next, bars);
    if (bars >= 16) {
      EXPECT_TRUE(kinds.count(SectionKind::Verse)) << bars;
    }
    if (bars >= 48) {
      EXPECT_TRUE(kinds.count(SectionKind::Break)) << bars;
    }
  }
}

class StyleScoreTest : public testing::TestWithParam<std::tuple<std::string_view, const char*>> {
 protected:
  Score Make() const {
    return Compose(MakeRecipe(std::string(std::get<0>(GetParam())), std::get<1>(GetParam())));
  }
};

// The game counts beats from the start of the file, so every beat, the first at time 0, must be
// marked by a drum stroke exactly on it, through fills and breaks too.
TEST_P(StyleScoreTest, EveryBeatHasADrumStrokeOnIt) {
  Score score = Make();
  std::set<int> struck;
  for (const Note& n : score.notes) {
    if (n.channel == channel::kDrums && n.beat == std::floor(n.beat)) struck.insert(static_cast<int>(n.beat));
  }
  for (int beat = 0; beat <= score.bars * 4; ++beat) EXPECT_TRUE(struck.count(beat)) << "beat " << beat;
}

TEST_P(StyleScoreTest, HarmonyAndMelodyStayInTheKey) {
  Score score = Make();
  int melodic = 0;
  for (const Note& n : score.notes) {
    if (n.channel == channel::kDrums || n.channel == channel::kBass)
      continue;  // bass may approach chromatically
    ++melodic;
    EXPECT_TRUE(InScale(score.key, n.key))
        << "channel " << n.channel << " key " << n.key << " at beat " << n.beat;
  }
  EXPECT_GT(melodic, 200);
}

TEST_P(StyleScoreTest, EveryChordIsMajorOrMinor) {
  Score score = Make();
  for (std::size_t bar = 0; bar < score.chords.size(); ++bar)
    EXPECT_FALSE(IsDiminished(score.key, score.chords[bar])) << "bar " << bar;
}

TEST_P(StyleScoreTest, HasEveryPartAndFitsTheFile) {
  Score score = Make();
  std::set<int> channels;
  for (const Note& n : score.notes) {
    channels.insert(n.channel);
    EXPECT_GE(n.beat, 0.0);
    EXPECT_LT(n.beat, score.LengthBeats());
    EXPECT_GT(n.length, 0.0);
    EXPECT_GE(n.velocity, 1);
    EXPECT_LE(n.velocity, 127);
  }
  for (int ch : {channel::kDrums, channel::kBass, channel::kComp, channel::kLeadVerse, channel::kLeadChorus})
    EXPECT_TRUE(channels.count(ch)) << "no notes on channel " << ch;
  // The song ends on the tonic.
  EXPECT_EQ(score.chords.back(), 0);
  EXPECT_EQ(score.chords[static_cast<std::size_t>(score.bars - 1)], 0);
}

TEST_P(StyleScoreTest, SameRecipeGivesTheSameScore) {
  Score a = Make(), b = Make();
  ASSERT_EQ(a.notes.size(), b.notes.size());
  for (std::size_t i = 0; i < a.notes.size(); ++i) {
    EXPECT_EQ(a.notes[i].beat, b.notes[i].beat);
    EXPECT_EQ(a.notes[i].key, b.notes[i].key);
    EXPECT_EQ(a.notes[i].velocity, b.notes[i].velocity);
  }
}

INSTANTIATE_TEST_SUITE_P(AllStyles, StyleScoreTest,
                         testing::Combine(testing::ValuesIn(StyleNames()),
                                          testing::Values("C major", "F# minor", "E dorian",
                                                          "Bb mixolydian")),
                         [](const auto& p) {
                           std::string name = std::string(std::get<0>(p.param)) + "_" + std::get<1>(p.param);
                           for (char& c : name) {
                             if (c == ' ' || c == '#') c = '_';
                           }
                           return name;
                         });

TEST(ComposerTest, TheChorusMelodyReturnsEveryChorus) {
  Score score = Compose(MakeRecipe("pop", "G major"));
  std::vector<std::vector<int>> choruses;
  for (const Section& s : score.sections) {
    if (s.kind != SectionKind::Chorus || s.bars != 8) continue;
    std::vector<int> melody;
    for (const Note& n : score.notes) {
      if (n.channel == channel::kLeadChorus && n.beat >= s.firstBar * 4 && n.beat < (s.firstBar + s.bars) * 4)
        melody.push_back(n.key);
    }
    choruses.push_back(melody);
  }
  ASSERT_GE(choruses.size(), 3u);
  EXPECT_FALSE(choruses[0].empty());
  for (const auto& c : choruses) EXPECT_EQ(c, choruses[0]);
}

TEST(ComposerTest, DifferentSeedsWriteDifferentSongs) {
  Recipe a = MakeRecipe("funk", "A dorian");
  Recipe b = a;
  b.seed = a.seed + 1;
  std::vector<int> keysA, keysB;
  for (const Note& n : Compose(a).notes) keysA.push_back(n.key);
  for (const Note& n : Compose(b).notes) keysB.push_back(n.key);
  EXPECT_NE(keysA, keysB);
}

}  // namespace
}  // namespace tt::music
