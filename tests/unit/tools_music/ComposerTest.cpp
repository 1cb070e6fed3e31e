/*
 * Checks composed songs as score data: recipes are turned into scores in memory, and the notes,
 * chords, sections and controllers are inspected without rendering audio. Times are in beats, four
 * to a bar, so bar numbers are multiplied by 4 before they are compared with note times. One
 * parameterised group repeats the same rules over the product of styles and four keys; the other
 * tests lay out bare section plans, compare sections within single songs, or compare the tracks of
 * the shipped catalogue. Tests compose their own scores, so they share no state and need no
 * particular order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "tools/music/Composer.h"
#include "tools/music/Styles.h"

namespace tt::music {
namespace {

namespace fs = std::filesystem;

// Id and seed are fixed, so two calls with the same arguments describe the same song. The key is
// given as text and parsed here; the result is dereferenced unchecked, so callers must pass a name
// ParseKey accepts.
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
    // Stops the test before front(), back() and s.size() - 2 are used on a plan too short for
    // them.
    ASSERT_GE(s.size(), 3u) << bars;
    EXPECT_EQ(s.front().kind, SectionKind::Intro) << bars;
    EXPECT_EQ(s.back().kind, SectionKind::Outro) << bars;
    EXPECT_EQ(s[s.size() - 2].kind, SectionKind::Chorus) << bars << " bars: the outro should follow a chorus";
    // The bar at which the coming section has to start. Comparing for equality catches overlaps as
    // well as gaps, and the final value must equal the song's length, so no bar is left over at
    // the end.
    int next = 0;
    std::set<SectionKind> kinds;
    for (const Section& section : s) {
      EXPECT_EQ(section.firstBar, next) << bars;
      EXPECT_GE(section.bars, 1) << bars;
      next = section.firstBar + section.bars;
      kinds.insert(section.kind);
    }
    EXPECT_EQ(next, bars);
    // Shorter songs may do without a verse, and those under 48 bars without a break, so the kinds
    // are demanded only from these lengths up.
    if (bars >= 16) {
      EXPECT_TRUE(kinds.count(SectionKind::Verse)) << bars;
    }
    if (bars >= 48) {
      EXPECT_TRUE(kinds.count(SectionKind::Break)) << bars;
    }
  }
}

// The parameter is a style name and a key name. Make() composes afresh on each call, which lets
// the repeatability test get two independent scores from one parameter.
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
    // The exact comparison with floor() is deliberate: whole beats are represented exactly in a
    // double, so a stroke even slightly off the beat does not count.
    if (n.channel == channel::kDrums && n.beat == std::floor(n.beat)) struck.insert(static_cast<int>(n.beat));
  }
  // The bound is inclusive: a song of N counted beats needs N + 1 strokes, because beat 0 is
  // marked as well as beat N.
  for (int beat = 0; beat <= score.CountedBeats(); ++beat) EXPECT_TRUE(struck.count(beat)) << "beat " << beat;
}

// The beat is the loudest stroke of its own beat in every section, fills and builds included, so it
// can be found on small speakers that lose the kick's low end.
TEST_P(StyleScoreTest, EveryBeatIsAccented) {
  Score score = Make();
  const int beats = score.bars * 4;
  // Loudest velocity on each beat and strictly between it and the next. Zero means no stroke, so a
  // beat without one fails the minimum of 70 below.
  std::vector<int> onBeat(static_cast<std::size_t>(beats), 0), between(static_cast<std::size_t>(beats), 0);
  for (const Note& n : score.notes) {
    // Crashes are left out of the comparison. Strokes after the last bar are skipped too, which
    // keeps the index below within the two vectors.
    if (n.channel != channel::kDrums || n.key == drum::kCrash || n.beat >= beats) continue;
    const auto b = static_cast<std::size_t>(std::floor(n.beat));
    // A stroke at 5.0 goes to onBeat[5], one at 5.75 to between[5], so a stroke is weighed against
    // the beat before it, not the one it leads into.
    int& slot = n.beat == std::floor(n.beat) ? onBeat[b] : between[b];
    slot = std::max(slot, n.velocity);
  }
  for (int b = 0; b < beats; ++b) {
    const auto i = static_cast<std::size_t>(b);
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
    // The key is looked up at the note's own beat, since a song can change key partway; score.key
    // alone would reject the notes of a lifted chorus.
    EXPECT_TRUE(InScale(score.KeyAt(n.beat), n.key))
        << "channel " << n.channel << " key " << n.key << " at beat " << n.beat;
  }
  // Keeps the loop from passing merely because there were few or no notes to look at.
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
  // Checked apart from the last entry of the list, so the last counted bar must be on the tonic
  // even if the chords run on past it.
  EXPECT_EQ(score.chords[static_cast<std::size_t>(score.bars - 1)], 0);
}

TEST_P(StyleScoreTest, SameRecipeGivesTheSameScore) {
  Score a = Make(), b = Make();
  // The loop indexes both lists with one counter, so unequal sizes must end the test here.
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
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, hence the replacement: "pop" with "F# minor" becomes
                           // "pop_F__minor".
                           std::string name = std::string(std::get<0>(p.param)) + "_" + std::get<1>(p.param);
                           for (char& c : name) {
                             if (c == ' ' || c == '#') c = '_';
                           }
                           return name;
                         });

// Every chorus sings the same melody; in pop the lifted last chorus sings it a semitone up, with every
// pitched part changing key on its downbeat.
TEST(ComposerTest, TheChorusMelodyReturnsEveryChorusAndPopLiftsTheLastOneAKeyUp) {
  Score score = Compose(MakeRecipe("pop", "G major"));
  const int lifted = LiftedChorus(score.sections);
  // A negative index means no chorus is lifted; it must not reach the cast to size_t and the
  // lookup below.
  ASSERT_GE(lifted, 0);
  EXPECT_EQ(score.keyChangeBar, score.sections[static_cast<std::size_t>(lifted)].firstBar);
  EXPECT_EQ(score.keyChangeSemitones, 1);
  std::vector<std::vector<int>> choruses;
  for (const Section& s : score.sections) {
    // Only full eight-bar choruses are compared, as a shorter one could not hold the same melody.
    if (s.kind != SectionKind::Chorus || s.bars != 8) continue;
    std::vector<int> melody;
    for (const Note& n : score.notes) {
      // Pitches from the key change onward are lowered by a semitone before they are stored, so a
      // lifted 68 is compared as 67 and should match the earlier choruses.
      if (n.channel == channel::kLeadChorus && n.beat >= s.firstBar * 4 && n.beat < (s.firstBar + s.bars) * 4)
        melody.push_back(n.key - (s.firstBar >= score.keyChangeBar ? 1 : 0));
    }
    choruses.push_back(melody);
  }
  ASSERT_GE(choruses.size(), 3u);
  EXPECT_FALSE(choruses[0].empty());
  for (const auto& c : choruses) EXPECT_EQ(c, choruses[0]);
  EXPECT_EQ(Compose(MakeRecipe("rock", "E minor")).keyChangeBar, -1) << "rock keeps its key";
}

// The range is half open: a section at bar 8 lasting 8 bars takes beats 32 up to but not including
// 64. A note played slightly early on the first beat would land in the section before; FeelTest
// checks that downbeats are never early.
std::vector<Note> NotesIn(const Score& score, int ch, const Section& s) {
  std::vector<Note> notes;
  for (const Note& n : score.notes) {
    if (n.channel == ch && n.beat >= s.firstBar * 4 && n.beat < (s.firstBar + s.bars) * 4) notes.push_back(n);
  }
  return notes;
}

// Indexes into the result count eight-bar sections only, so they can differ from positions in
// score.sections.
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
  // Onsets are made relative to the section's start so that sections at different places in the
  // song can be compared; bars limits the result to the opening bars.
  auto keys = [&](const Section& s, int ch, int bars) {
    std::vector<std::pair<double, int>> k;
    for (const Note& n : NotesIn(score, ch, s)) {
      if (n.beat < (s.firstBar + bars) * 4) k.push_back({n.beat - s.firstBar * 4, n.key});
    }
    return k;
  };
  EXPECT_NE(keys(verses[0], channel::kLeadVerse, 8), keys(verses[1], channel::kLeadVerse, 8));
  // Only onsets are kept, so the pitches of the two opening bars are free to differ. An onset at
  // 1.01 becomes round(4.04) / 4 = 1.0.
  std::vector<double> firstBar0, firstBar1;
  // To the sixteenth: the melody breathes a few milliseconds around the grid.
  for (auto [beat, key] : keys(verses[0], channel::kLeadVerse, 1)) firstBar0.push_back(std::round(beat * 4) / 4);
  for (auto [beat, key] : keys(verses[1], channel::kLeadVerse, 1)) firstBar1.push_back(std::round(beat * 4) / 4);
  EXPECT_EQ(firstBar0, firstBar1) << "the second verse should start with the first one's rhythm";

  EXPECT_TRUE(NotesIn(score, channel::kCounter, choruses[0]).empty());
  EXPECT_FALSE(NotesIn(score, channel::kCounter, choruses[1]).empty());

  const Section& last = choruses.back();
  // Written as i + 1 < size() to leave out the last chorus without subtracting from an unsigned
  // size.
  for (std::size_t i = 0; i + 1 < choruses.size(); ++i)
    EXPECT_TRUE(NotesIn(score, channel::kLift, choruses[i]).empty()) << "chorus " << i;
  const std::vector<Note> lift = NotesIn(score, channel::kLift, last), lead = NotesIn(score, channel::kLeadChorus, last);
  // The doubling is checked note against note by position, which needs equal counts and the same
  // order in both channels.
  ASSERT_EQ(lift.size(), lead.size());
  for (std::size_t i = 0; i < lift.size(); ++i) EXPECT_EQ(lift[i].key, lead[i].key + 12) << i;
  // Gives the mean velocity and the number of strokes; max(1, n) avoids dividing by zero in a
  // section without drums.
  auto meanDrums = [&](const Section& s) {
    double sum = 0;
    int n = 0;
    for (const Note& note : NotesIn(score, channel::kDrums, s)) {
      sum += note.velocity;
      ++n;
    }
    return std::pair<double, int>{sum / std::max(1, n), n};
  };
  EXPECT_GT(meanDrums(last).second, meanDrums(choruses[0]).second) << "the last chorus adds strokes";
  for (const Note& n : lead) EXPECT_GE(n.velocity, 80);
}

// A track of its own: the tracks of one style in the shipped catalogue draw their instruments, their
// chords and their drum grooves apart.
TEST(CatalogueTest, NoTwoTracksOfAStyleShareInstrumentsProgressionsOrGroove) {
  const std::vector<Recipe> catalogue = LoadRecipes(fs::path(TT_SOURCE_DIR) / "assets/audio/tracks.json");
  // What makes a track recognisable, reduced to values that can be compared. Groove onsets are
  // relative to the verse's start, so verses beginning at different bars still compare equal if
  // they are played alike.
  struct Drawn {
    std::string id, style, instruments;
    std::vector<int> verseChords, chorusChords;
    std::vector<std::pair<double, int>> groove;
  };
  std::vector<Drawn> drawn;
  for (const Recipe& r : catalogue) {
    const Score score = Compose(r);
    Drawn d{r.id, r.style, InstrumentSet(score), {}, {}, {}};
    for (const Section& s : score.sections) {
      std::vector<int>* chords = s.kind == SectionKind::Verse    ? &d.verseChords
                                 : s.kind == SectionKind::Chorus ? &d.chorusChords
                                                                 : nullptr;
      // Once a list is filled, later sections of that kind are skipped, so the chords come from
      // the first verse and first chorus, and the groove from that same verse.
      if (!chords || !chords->empty()) continue;
      for (int bar = s.firstBar; bar < s.firstBar + s.bars; ++bar)
        chords->push_back(score.chords[static_cast<std::size_t>(bar)]);
      if (s.kind != SectionKind::Verse) continue;
      // Two bars of the verse's drums, the first of them a turnaround-free bar.
      for (const Note& n : score.notes) {
        if (n.channel == channel::kDrums && n.beat >= s.firstBar * 4 && n.beat < s.firstBar * 4 + 8)
          d.groove.push_back({n.beat - s.firstBar * 4, n.key});
      }
    }
    drawn.push_back(std::move(d));
  }
  int pairs = 0;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      const Drawn &a = drawn[i], &b = drawn[j];
      if (a.style != b.style) continue;
      ++pairs;
      EXPECT_NE(a.instruments, b.instruments) << a.id << " and " << b.id;
      // Two tracks may share the verse chords or the chorus chords, but not both.
      EXPECT_FALSE(a.verseChords == b.verseChords && a.chorusChords == b.chorusChords) << a.id << " and " << b.id;
      EXPECT_NE(a.groove, b.groove) << a.id << " and " << b.id;
    }
  }
  EXPECT_GT(pairs, 0) << "the catalogue has no two tracks of one style";
}

TEST(ComposerTest, DifferentSeedsWriteDifferentSongs) {
  Recipe a = MakeRecipe("funk", "A dorian");
  Recipe b = a;
  // The seed is the only difference between the recipes, so any change in the notes comes from it.
  b.seed = a.seed + 1;
  std::vector<int> keysA, keysB;
  for (const Note& n : Compose(a).notes) keysA.push_back(n.key);
  for (const Note& n : Compose(b).notes) keysB.push_back(n.key);
  EXPECT_NE(keysA, keysB);
}

}  // namespace
}  // namespace tt::music

namespace tt::music {
namespace {

// The drums keep the grid the game's beats are counted on; the comping, the pads and the melody play
// a few milliseconds around it, never ahead of a downbeat, and louder on the strong beats of a bar.
TEST(FeelTest, PartsPlayAroundTheGridWhileTheDrumsStayOnIt) {
  const Score score = Compose(MakeRecipe("pop", "G major"));
  const double msPerBeat = 60000.0 / score.bpm;
  std::vector<double> compMs, leadMs;
  double downbeatVelocity = 0, offVelocity = 0;
  int downbeats = 0, offs = 0;
  for (const Note& n : score.notes) {
    const double sixteenths = n.beat * 4;
    // Signed distance to the nearest sixteenth, positive when late. At 120 bpm a beat lasts 500
    // ms, so a note at beat 1.01 is 0.04 sixteenths late: 0.04 / 4 * 500 = 5 ms.
    const double offMs = (sixteenths - std::round(sixteenths)) / 4 * msPerBeat;
    if (n.channel == channel::kDrums) {
      EXPECT_EQ(offMs, 0.0) << "a drum stroke off the grid at beat " << n.beat;
      continue;
    }
    EXPECT_GE(offMs, -4.5) << "channel " << n.channel << " at beat " << n.beat;
    EXPECT_LE(offMs, 12.0) << "channel " << n.channel << " at beat " << n.beat;
    const long step = std::lround(sixteenths);
    // Sixteen sixteenths make a bar, so a multiple of 16 is a downbeat.
    if (step % 16 == 0) {
      EXPECT_GE(offMs, 0.0) << "ahead of the downbeat at beat " << n.beat;
    }
    if (n.channel == channel::kComp) compMs.push_back(offMs);
    if (n.channel == channel::kLeadVerse || n.channel == channel::kLeadChorus) leadMs.push_back(offMs);
    if (n.channel == channel::kLeadVerse || n.channel == channel::kLeadChorus || n.channel == channel::kComp) {
      // Odd steps are the weakest places, between the eighths. Notes on the other even steps enter
      // neither mean, which keeps the contrast clear.
      if (step % 16 == 0) {
        downbeatVelocity += n.velocity;
        ++downbeats;
      } else if (step % 2 == 1) {
        offVelocity += n.velocity;
        ++offs;
      }
    }
  }
  // mean() divides by the size and the extremes are dereferenced below, so both lists must hold
  // something.
  ASSERT_FALSE(compMs.empty());
  ASSERT_FALSE(leadMs.empty());
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / double(v.size());
  };
  EXPECT_GT(mean(compMs), 2.0) << "the comping sits behind the beat";
  EXPECT_GT(*std::max_element(leadMs.begin(), leadMs.end()) - *std::min_element(leadMs.begin(), leadMs.end()), 4.0)
      << "the melody is moved around the grid";
  ASSERT_GT(downbeats, 0);
  ASSERT_GT(offs, 0);
  EXPECT_GT(downbeatVelocity / downbeats, offVelocity / offs + 6) << "downbeats are played harder";
}

// Into every chorus that follows a verse: the verse's last two bars take the pre-chorus chords, the
// harmony parts' filters sweep open from dark and the pad swells in, reaching the chorus settings on
// its downbeat.
TEST(FormTest, EveryVerseRisesIntoItsChorus) {
  const Score score = Compose(MakeRecipe("pop", "G major"));
  int risers = 0;
  for (std::size_t k = 0; k + 1 < score.sections.size(); ++k) {
    const Section& s = score.sections[k];
    if (s.kind != SectionKind::Verse || score.sections[k + 1].kind != SectionKind::Chorus) continue;
    ++risers;
    // The last two bars in beats: a verse at bar 8 lasting 8 bars gives 56 to 64.
    const double from = (s.firstBar + s.bars - 2) * 4.0, to = (s.firstBar + s.bars) * 4.0;
    std::vector<int> brightness, swell;
    for (const Control& c : score.controls) {
      // Unlike the note ranges, this one includes its end, because the value set on the chorus
      // downbeat is the one the sweep must arrive at.
      if (c.beat < from || c.beat > to) continue;
      // In MIDI, controller 74 is brightness and 11 is expression, the first read here from the
      // comping channel and the second from the pad.
      if (c.channel == channel::kComp && c.controller == 74) brightness.push_back(c.value);
      if (c.channel == channel::kPad && c.controller == 11) swell.push_back(c.value);
    }
    ASSERT_GE(brightness.size(), 16u) << "no sweep into the chorus at bar " << s.firstBar + s.bars;
    EXPECT_LE(brightness.front(), 32);
    EXPECT_EQ(brightness.back(), 64);
    // Equal neighbours are allowed: the sweep may pause but never darken again.
    EXPECT_TRUE(std::is_sorted(brightness.begin(), brightness.end()));
    ASSERT_FALSE(swell.empty());
    EXPECT_LT(swell.front(), swell.back());
    bool padInPreChorus = false;
    // The chorus downbeat is excluded here, so a pad that enters only with the chorus does not
    // count.
    for (const Note& n : score.notes) padInPreChorus = padInPreChorus || (n.channel == channel::kPad && n.beat >= from && n.beat < to);
    EXPECT_TRUE(padInPreChorus);
  }
  // Without this, a song in which no verse leads to a chorus would pass with nothing checked.
  EXPECT_GE(risers, 2);
}

}  // namespace
}  // namespace tt::music
