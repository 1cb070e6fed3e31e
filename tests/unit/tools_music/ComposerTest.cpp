/*
 * Checks the song composer by building recipes, composing them and inspecting the notes, chords
 * and sections of the resulting Score. The parameterised tests hold each style to the same rules
 * in several keys, while the single tests compare sections within a song or songs with different
 * seeds. Note positions are in beats from the start of the song, four to a bar, and the section
 * helpers use that to cut out the notes they compare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tools/music/Composer.h"
#include "tools/music/Styles.h"

namespace tt::music {
namespace {

// The key name must be one that ParseKey accepts, because its result is dereferenced unchecked.
// The seed is fixed, so two recipes made with the same arguments describe the same song.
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
    // Fatal, because the check of the section before the outro indexes from the end and needs at
    // least two sections.
    ASSERT_GE(s.size(), 3u) << bars;
    EXPECT_EQ(s.front().kind, SectionKind::Intro) << bars;
    EXPECT_EQ(s.back().kind, SectionKind::Outro) << bars;
    EXPECT_EQ(s[s.size() - 2].kind, SectionKind::Chorus) << bars << " bars: the outro should follow a chorus";
    // The bar at which the next section has to start. Sections of 4 and 8 bars, for example, must
    // start at bars 0 and 4 and leave 12 here. Comparing it with the song's length at the end
    // shows that nothing is missing or left over.
    int next = 0;
    std::set<SectionKind> kinds;
    for (const Section& section : s) {
      EXPECT_EQ(section.firstBar, next) << bars;
      EXPECT_GE(section.bars, 1) << bars;
      next = section.firstBar + section.bars;
      kinds.insert(section.kind);
    }
    EXPECT_EQ(next, bars);
    // Short songs may do without a verse, and songs under 48 bars without a break, so these kinds
    // are required only from those lengths on.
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
  // Composes the recipe for this test's style and key, with the default 120 bpm and 64 bars.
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
    // A stroke counts only when its position is a whole number: 4.0 marks beat 4, while 4.5 or a
    // slightly shifted 4.01 marks nothing.
    if (n.channel == channel::kDrums && n.beat == std::floor(n.beat)) struck.insert(static_cast<int>(n.beat));
  }
  // The upper end is included, so the beat at the counted length itself needs a stroke too.
  for (int beat = 0; beat <= score.CountedBeats(); ++beat) EXPECT_TRUE(struck.count(beat)) << "beat " << beat;
}

// The beat is the loudest stroke of its own beat in every section, fills and builds included, so it
// can be found on small speakers that lose the kick's low end.
TEST_P(StyleScoreTest, EveryBeatIsAccented) {
  Score score = Make();
  const int beats = score.bars * 4;
  std::vector<int> onBeat(static_cast<std::size_t>(beats), 0), between(static_cast<std::size_t>(beats), 0);
  for (const Note& n : score.notes) {
    // Crashes are left out of the comparison, and so are strokes past the last bar, which would
    // index outside the two lists.
    if (n.channel != channel::kDrums || n.key == drum::kCrash || n.beat >= beats) continue;
    const auto b = static_cast<std::size_t>(std::floor(n.beat));
    // Keeps the loudest velocity on each beat and the loudest between it and the next one. A
    // stroke at 5.0 goes into onBeat[5] and one at 5.5 into between[5].
    int& slot = n.beat == std::floor(n.beat) ? onBeat[b] : between[b];
    slot = std::max(slot, n.velocity);
  }
  for (int b = 0; b < beats; ++b) {
    const auto i = static_cast<std::size_t>(b);
    // A beat without a stroke keeps its 0 and fails here as well.
    EXPECT_GE(onBeat[i], 70) << "beat " << b << " is soft";
    EXPECT_GE(onBeat[i], between[i]) << "beat " << b << " is weaker than a stroke after it";
  }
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
  // Guards against passing on a score with hardly any notes to check.
  EXPECT_GT(melodic, 200);
}

TEST_P(StyleScoreTest, EveryChordIsMajorOrMinor) {
  Score score = Make();
  // Goes through the whole chord list, so any chord after the last numbered bar is covered too.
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
  // The counter-melody and the lift channel are not required here; the test of varied repeats
  // looks at those.
  for (int ch : {channel::kDrums, channel::kBass, channel::kComp, channel::kLeadVerse, channel::kLeadChorus})
    EXPECT_TRUE(channels.count(ch)) << "no notes on channel " << ch;
  // The song ends on the tonic.
  EXPECT_EQ(score.chords.back(), 0);
  // Checked apart from the end of the chord list, so the last numbered bar is on the tonic even if
  // the list runs past it.
  EXPECT_EQ(score.chords[static_cast<std::size_t>(score.bars - 1)], 0);
}

TEST_P(StyleScoreTest, SameRecipeGivesTheSameScore) {
  Score a = Make(), b = Make();
  // Fatal, because the loop indexes both lists with the length of the first.
  ASSERT_EQ(a.notes.size(), b.notes.size());
  for (std::size_t i = 0; i < a.notes.size(); ++i) {
    EXPECT_EQ(a.notes[i].beat, b.notes[i].beat);
    EXPECT_EQ(a.notes[i].key, b.notes[i].key);
    EXPECT_EQ(a.notes[i].velocity, b.notes[i].velocity);
  }
}

// Pairs each style with each of the four keys, so a new style is held to all the rules above
// without a change here.
INSTANTIATE_TEST_SUITE_P(AllStyles, StyleScoreTest,
                         testing::Combine(testing::ValuesIn(StyleNames()),
                                          testing::Values("C major", "F# minor", "E dorian",
                                                          "Bb mixolydian")),
                         [](const auto& p) {
                           std::string name = std::string(std::get<0>(p.param)) + "_" + std::get<1>(p.param);
                           for (char& c : name) {
                             // The framework does not accept spaces or signs such as # in test
                             // names. "F# minor" becomes "F__minor", with one underscore for each
                             // replaced character.
                             if (c == ' ' || c == '#') c = '_';
                           }
                           return name;
                         });

TEST(ComposerTest, TheChorusMelodyReturnsEveryChorus) {
  Score score = Compose(MakeRecipe("pop", "G major"));
  std::vector<std::vector<int>> choruses;
  for (const Section& s : score.sections) {
    // Only full 8-bar choruses are compared, since one of another length could not hold the same
    // melody.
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
  // The lists hold pitches in score order, so a single changed, added or dropped note makes them
  // differ.
  for (const auto& c : choruses) EXPECT_EQ(c, choruses[0]);
}

// The section's range includes its first beat but not its end, so a note on a boundary belongs to
// the later section only. A section of 8 bars from bar 8 takes beats 32 up to, but not including,
// 64.
std::vector<Note> NotesIn(const Score& score, int ch, const Section& s) {
  std::vector<Note> notes;
  for (const Note& n : score.notes) {
    if (n.channel == ch && n.beat >= s.firstBar * 4 && n.beat < (s.firstBar + s.bars) * 4) notes.push_back(n);
  }
  return notes;
}

// Returns the 8-bar sections of one kind in song order, so index 0 is the first such verse or
// chorus and the last entry the final one.
std::vector<Section> SectionsOf(const Score& score, SectionKind kind) {
  std::vector<Section> found;
  for (const Section& s : score.sections) {
    if (s.kind == kind && s.bars == 8) found.push_back(s);
  }
  return found;
}

// The second verse sings a changed melody that starts like the first; the counter-melody enters with
// the second chorus; only the last chorus is doubled an octave up and played harder.
TEST(ComposerTest, RepeatsAreVaried) {
  Score score = Compose(MakeRecipe("pop", "G major"));
  const std::vector<Section> verses = SectionsOf(score, SectionKind::Verse);
  const std::vector<Section> choruses = SectionsOf(score, SectionKind::Chorus);
  ASSERT_GE(verses.size(), 2u);
  ASSERT_GE(choruses.size(), 3u);
  // Positions are taken relative to the section's start, so that sections in different places can
  // be compared. The bars argument limits the result to the opening bars.
  auto keys = [&](const Section& s, int ch, int bars) {
    std::vector<std::pair<double, int>> k;
    for (const Note& n : NotesIn(score, ch, s)) {
      if (n.beat < (s.firstBar + bars) * 4) k.push_back({n.beat - s.firstBar * 4, n.key});
    }
    return k;
  };
  EXPECT_NE(keys(verses[0], channel::kLeadVerse, 8), keys(verses[1], channel::kLeadVerse, 8));
  std::vector<double> firstBar0, firstBar1;
  // Only the positions are kept, so the second verse may change the pitches of its first bar but
  // not its rhythm.
  for (auto [beat, key] : keys(verses[0], channel::kLeadVerse, 1)) firstBar0.push_back(beat);
  for (auto [beat, key] : keys(verses[1], channel::kLeadVerse, 1)) firstBar1.push_back(beat);
  EXPECT_EQ(firstBar0, firstBar1) << "the second verse should start with the first one's rhythm";

  EXPECT_TRUE(NotesIn(score, channel::kCounter, choruses[0]).empty());
  EXPECT_FALSE(NotesIn(score, channel::kCounter, choruses[1]).empty());

  const Section& last = choruses.back();
  for (std::size_t i = 0; i + 1 < choruses.size(); ++i)
    EXPECT_TRUE(NotesIn(score, channel::kLift, choruses[i]).empty()) << "chorus " << i;
  const std::vector<Note> lift = NotesIn(score, channel::kLift, last), lead = NotesIn(score, channel::kLeadChorus, last);
  ASSERT_EQ(lift.size(), lead.size());
  // Compares the two parts note by note, which relies on both being stored in the same order. A
  // lead note of 67 needs a lift note of 79.
  for (std::size_t i = 0; i < lift.size(); ++i) EXPECT_EQ(lift[i].key, lead[i].key + 12) << i;
  auto meanDrums = [&](const Section& s) {
    double sum = 0;
    int n = 0;
    for (const Note& note : NotesIn(score, channel::kDrums, s)) {
      sum += note.velocity;
      ++n;
    }
    // The lower limit of 1 avoids a division by zero for a section without drums.
    return std::pair<double, int>{sum / std::max(1, n), n};
  };
  EXPECT_GT(meanDrums(last).second, meanDrums(choruses[0]).second) << "the last chorus adds strokes";
  for (const Note& n : lead) EXPECT_GE(n.velocity, 80);
}

// Seeds 0 .. n-1 give a style's tracks n different drum grooves, and other pools differ by seed too.
TEST(ComposerTest, SeedsPickDifferentGrooves) {
  for (const Style& style : AllStyles()) {
    std::set<std::vector<std::pair<double, int>>> grooves;
    for (std::uint32_t seed = 0; seed < style.grooves.size(); ++seed) {
      Recipe r = MakeRecipe(std::string(style.name), "C major");
      r.seed = seed;
      Score score = Compose(r);
      // Throws if the song has no 8-bar verse, which fails the test instead of comparing empty
      // patterns.
      const Section verse = SectionsOf(score, SectionKind::Verse).at(0);
      std::vector<std::pair<double, int>> pattern;
      for (const Note& n : NotesIn(score, channel::kDrums, verse)) {
        // Takes the second bar of the verse, so a stroke that only marks the section's start does
        // not make two grooves look different. Positions here count from the start of the song, so
        // the patterns are comparable only while the first verse begins at the same bar for each
        // seed.
        if (n.beat >= verse.firstBar * 4 + 4 && n.beat < verse.firstBar * 4 + 8) pattern.push_back({n.beat, n.key});
      }
      grooves.insert(pattern);
    }
    // The set drops duplicates, so the sizes match only if no two seeds gave the same pattern.
    EXPECT_EQ(grooves.size(), style.grooves.size()) << style.name;
  }
}

TEST(ComposerTest, DifferentSeedsWriteDifferentSongs) {
  Recipe a = MakeRecipe("funk", "A dorian");
  // Copied from the first recipe, so the seed is the only difference between the two songs.
  Recipe b = a;
  b.seed = a.seed + 1;
  std::vector<int> keysA, keysB;
  for (const Note& n : Compose(a).notes) keysA.push_back(n.key);
  for (const Note& n : Compose(b).notes) keysB.push_back(n.key);
  EXPECT_NE(keysA, keysB);
}

}  // namespace
}  // namespace tt::music
