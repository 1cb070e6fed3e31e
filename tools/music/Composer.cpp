#include "tools/music/Composer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "tools/music/Random.h"

namespace tt::music {
namespace {

int Mod(int a, int b) { return ((a % b) + b) % b; }

double Dynamics(SectionKind kind) {
  switch (kind) {
    case SectionKind::Intro:
      return 0.82;
    case SectionKind::Verse:
      return 0.9;
    case SectionKind::Chorus:
      return 1.0;
    case SectionKind::Break:
      return 0.78;
    case SectionKind::Outro:
      return 0.86;
  }
  return 1.0;
}

int Strength(char c) {
  switch (c) {
    case 'X':
      return 118;
    case 'x':
      return 96;
    case 'o':
      return 68;
    case 'g':
      return 40;
    default:
      return 0;
  }
}

// A note onset in a step string and how many steps it spans: up to the next onset or rest, so '-'
// ties lengthen it.
struct Onset {
  int step;
  int span;
  char symbol;
};

std::vector<Onset> Onsets(std::string_view steps) {
  std::vector<Onset> onsets;
  const int n = static_cast<int>(steps.size());
  for (int i = 0; i < n; ++i) {
    char c = steps[static_cast<std::size_t>(i)];
    if (c == '-' || c == '.') continue;
    int j = i + 1;
    while (j < n && steps[static_cast<std::size_t>(j)] == '-') ++j;
    onsets.push_back({i, j - i, c});
  }
  return onsets;
}

// One note of a two-bar melodic idea, relative to where the idea is anchored.
struct MotifNote {
  int step;       // sixteenth within the two bars, 0..31
  int length;     // in sixteenths
  int offset;     // scale steps from the anchor
  int altOffset;  // the same note when the idea is answered with a varied ending
};
using Motif = std::vector<MotifNote>;

Motif MakeMotif(Rng& rng, const std::vector<std::string_view>& cells) {
  static const std::vector<std::string_view> kPhraseEnds{"x---", "x-..", "x.x-", "x--."};
  Motif motif;
  for (int attempt = 0; attempt < 32; ++attempt) {
    std::string rhythm;
    for (int beat = 0; beat < 8; ++beat) {
      std::string cell(beat == 7   ? std::string_view("....")
                       : beat == 6 ? rng.Pick(kPhraseEnds)
                                   : rng.Pick(cells));
      if (beat == 0) cell[0] = 'x';  // the idea starts on its downbeat, where it is easiest to follow
      rhythm += cell;
    }
    motif.clear();
    for (const Onset& o : Onsets(rhythm)) motif.push_back({o.step, o.span, 0, 0});
    if (motif.size() >= 4) break;
  }
  // Small steps mostly, rising through the first bar and falling back in the second: an arch.
  static const std::vector<int> kSteps{-3, -2, -1, 0, 1, 2, 3};
  static const std::vector<int> kRising{1, 3, 5, 2, 7, 4, 2};
  static const std::vector<int> kFalling{2, 4, 7, 2, 5, 3, 1};
  int current = 0;
  for (std::size_t i = 0; i < motif.size(); ++i) {
    if (i > 0) {
      int step = kSteps[static_cast<std::size_t>(rng.Weighted(motif[i].step < 16 ? kRising : kFalling))];
      current = std::clamp(current + step, -4, 6);
    }
    motif[i].offset = current;
    motif[i].altOffset = motif[i].step >= 16 ? std::clamp(current + rng.Range(-2, 3), -4, 6) : current;
  }
  return motif;
}

// The same idea sung again with new words: the rhythm of its first bar kept, the second bar's
// rhythm and the contour drawn anew, so a second verse is recognisably the verse but not a copy.
Motif VaryMotif(const Motif& motif, Rng& rng, const std::vector<std::string_view>& cells) {
  Motif fresh = MakeMotif(rng, cells);
  Motif varied;
  for (const MotifNote& m : motif) {
    if (m.step < 16) varied.push_back(m);
  }
  int shift = rng.Range(1, 3) * (rng.Chance(0.5) ? 1 : -1);
  for (MotifNote& m : varied) m.offset = std::clamp(m.offset + (m.step >= 8 ? shift : 0), -4, 6);
  for (const MotifNote& m : fresh) {
    if (m.step >= 16) varied.push_back({m.step, m.length, m.offset, m.altOffset});
  }
  return varied;
}

// Which entry of each pool a track takes: a hash of the track's id, its style, the part and the seed.
// Every part draws apart from the others, so two tracks of one style share neither their instrument
// set nor their progressions (the catalogue test says so for the shipped tracks), and another seed
// still gives another song.
std::uint64_t PartHash(const Recipe& r, std::string_view part) {
  std::uint64_t h = HashText(r.id);
  h = HashText("|", h);
  h = HashText(r.style, h);
  h = HashText("|", h);
  h = HashText(part, h);
  h = HashText("|" + std::to_string(r.seed), h);
  // FNV's low bits follow the last characters closely; a finaliser spreads every character over all.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  return h ^ (h >> 33);
}

std::size_t PartPick(const Recipe& r, std::string_view part, std::size_t n) {
  return n <= 1 ? 0 : static_cast<std::size_t>(PartHash(r, part) % n);
}

struct Picks {
  std::size_t groove = 0, ornament = 0, bassFigure = 0, compFigure = 0, leadChorus = 0, comp = 0, leadVerse = 0,
              counter = 0, bass = 0;
};

Picks ChoosePicks(const Recipe& r, const Style& style) {
  Picks p;
  p.groove = PartPick(r, "groove", style.grooves.size());
  p.ornament = PartPick(r, "groove ornament", style.grooves.size());
  p.bassFigure = PartPick(r, "bass figure", style.bassFigures.size());
  p.compFigure = PartPick(r, "comping figure", style.compFigures.size());
  p.leadChorus = PartPick(r, "chorus lead", style.leadChoruses.size());
  p.comp = PartPick(r, "comping", style.comps.size());
  p.leadVerse = PartPick(r, "verse lead", style.leadVerses.size());
  p.counter = PartPick(r, "counter", style.counters.size());
  p.bass = PartPick(r, "bass", style.basses.size());
  return p;
}

// The kick and snare (or clap, side stick) lanes carry the beat; the rest of a groove is ornament
// (hats, shakers, tambourine, cowbell, ride).
bool BackboneLane(int note) {
  return note == drum::kKick || note == drum::kSnare || note == drum::kSnare2 || note == drum::kClap ||
         note == drum::kSideStick;
}

// One feel's backbone with another's ornaments: more grooves from the same pool. Kept only if every
// beat still carries a stroke; otherwise the feel stays as it was.
Groove MixGroove(const Groove& backbone, const Groove& ornaments) {
  Groove mixed;
  for (const DrumLane& lane : backbone) {
    if (BackboneLane(lane.note)) mixed.push_back(lane);
  }
  for (const DrumLane& lane : ornaments) {
    if (!BackboneLane(lane.note)) mixed.push_back(lane);
  }
  for (int step = 0; step < 32; step += 4) {
    bool struck = false;
    for (const DrumLane& lane : mixed) {
      const std::size_t i = static_cast<std::size_t>(step) % lane.steps.size();
      struck = struck || lane.steps[i] == 'X' || (BackboneLane(lane.note) && lane.steps[i] != '.');
    }
    if (!struck) return backbone;
  }
  return mixed;
}

// The track's own touch on a groove, from its hash: a kick added or left out between the beats, the
// hats played thinner or busier. The beats themselves are never touched.
Groove VaryGroove(Groove groove, std::uint64_t hash, std::deque<std::string>& store) {
  static const int kBetween[] = {2, 3, 6, 7, 10, 11, 14, 15};
  const int addKick = kBetween[hash % 8];
  const int dropKick = kBetween[(hash >> 3) % 8];
  const int hats = static_cast<int>((hash >> 6) % 3);  // 0 as written, 1 thinner, 2 busier
  for (DrumLane& lane : groove) {
    std::string steps(lane.steps);
    const bool hat = lane.note == drum::kClosedHat || lane.note == drum::kShaker || lane.note == drum::kPedalHat;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const int step = static_cast<int>(i % 16);
      if (step % 4 == 0) continue;
      if (lane.note == drum::kKick) {
        if (step == addKick && steps[i] == '.') steps[i] = 'o';
        else if (step == dropKick && step != addKick && (steps[i] == 'o' || steps[i] == 'g')) steps[i] = '.';
      } else if (hat && hats == 1 && step % 2 == 1) {
        steps[i] = '.';
      } else if (hat && hats == 2 && step % 2 == 1 && steps[i] == '.') {
        steps[i] = 'g';
      }
    }
    store.push_back(std::move(steps));
    lane.steps = store.back();
  }
  return groove;
}

// Velocity by the note's place in the bar: the downbeat strongest, then beat three, the backbeats,
// the off-beat eighths and the sixteenths between them softest.
int BarAccent(double beatInBar) {
  const int step = static_cast<int>(std::lround(beatInBar * 4)) % 16;
  if (step == 0) return 8;
  if (step == 8) return 4;
  if (step % 4 == 0) return 1;
  if (step % 2 == 0) return -3;
  return -7;
}

class Composer {
 public:
  Composer(const Recipe& recipe, const Style& style)
      : recipe_(recipe),
        style_(style),
        rng_(HashText(recipe.style, recipe.seed * 0x9e3779b97f4a7c15ull + 1)),
        picks_(ChoosePicks(recipe, style)),
        feelRng_(PartHash(recipe, "feel")) {
    const DrumFeel& backbone = style.grooves[picks_.groove % style.grooves.size()];
    const DrumFeel& ornaments = style.grooves[picks_.ornament % style.grooves.size()];
    const std::uint64_t touch = PartHash(recipe, "groove touch");
    verseGroove_ = VaryGroove(MixGroove(backbone.verse, ornaments.verse), touch, grooveSteps_);
    chorusGroove_ = VaryGroove(MixGroove(backbone.chorus, ornaments.chorus), touch, grooveSteps_);
  }

  Score Run() {
    score_.bpm = recipe_.bpm;
    score_.bars = recipe_.bars;
    score_.key = recipe_.key;
    score_.sections = PlanSections(recipe_.bars);
    score_.chordSize = style_.sevenths ? 4 : 3;
    score_.lowpassHz = style_.lowpassHz;
    score_.acousticKit = std::string(style_.acousticKit);
    score_.reverbRoom = style_.reverbRoom;
    score_.reverbDamp = style_.reverbDamp;
    score_.reverbLevel = style_.reverbLevel;
    SetUpChannels();
    ChooseChords();
    score_.arrangement = "groove " + std::to_string(picks_.groove) + "/" + std::to_string(picks_.ornament) + ", bass " +
                         std::to_string(picks_.bassFigure) + ", comping " + std::to_string(picks_.compFigure) +
                         ", voices " + std::to_string(picks_.leadVerse) + "/" + std::to_string(picks_.leadChorus) +
                         "/" + std::to_string(picks_.comp) + "/" + std::to_string(picks_.counter) + "/" +
                         std::to_string(picks_.bass);

    Rng motifRng = rng_.Fork("motifs");
    verseMotif_ = MakeMotif(motifRng, style_.verseCells);
    chorusMotif_ = MakeMotif(motifRng, style_.chorusCells);
    Rng varyRng = rng_.Fork("second verse");
    secondVerseMotif_ = VaryMotif(verseMotif_, varyRng, style_.verseCells);
    drumRng_ = rng_.Fork("drums");
    humanRng_ = rng_.Fork("velocity");

    for (std::size_t i = 0; i < score_.sections.size(); ++i) {
      if (score_.sections[i].kind == SectionKind::Chorus) lastChorus_ = static_cast<int>(i);
    }
    const int liftedChorus = LiftedChorus(score_.sections);
    if (style_.liftSemitones != 0 && liftedChorus >= 0) {
      score_.keyChangeBar = score_.sections[static_cast<std::size_t>(liftedChorus)].firstBar;
      score_.keyChangeSemitones = style_.liftSemitones;
      keyChangeBeat_ = score_.keyChangeBar * 4.0;
    }
    int verses = 0, choruses = 0;
    for (std::size_t i = 0; i < score_.sections.size(); ++i) {
      const Section& section = score_.sections[i];
      const Section* next = i + 1 < score_.sections.size() ? &score_.sections[i + 1] : nullptr;
      const bool lifted = static_cast<int>(i) == lastChorus_ && choruses > 0;
      if (compPan_ >= 0)
        score_.controls.push_back({section.firstBar * 4.0, channel::kComp, 10,
                                   section.kind == SectionKind::Chorus ? kChorusPanSpread : compPan_});
      for (int bar = section.firstBar; bar < section.firstBar + section.bars; ++bar) {
        Drums(bar, section, next, lifted);
        Bass(bar, section);
        Comp(bar, section);
        Pad(bar, section, PreChorusBars(i) > 0 && bar >= section.firstBar + section.bars - PreChorusBars(i));
        Arp(bar, section);
      }
      Lead(section, section.kind == SectionKind::Verse ? verses : choruses, lifted);
      if ((section.kind == SectionKind::Chorus && choruses > 0) || section.kind == SectionKind::Break)
        Counter(section);
      if (PreChorusBars(i) > 0) Riser(section, PreChorusBars(i));
      if (section.kind == SectionKind::Verse) ++verses;
      if (section.kind == SectionKind::Chorus) ++choruses;
    }
    FinalHit();
    AccentTheBeats();
    std::stable_sort(score_.notes.begin(), score_.notes.end(),
                     [](const Note& a, const Note& b) { return a.beat < b.beat; });
    return std::move(score_);
  }

 private:
  void SetUpChannels() {
    Voice drums = style_.drums;
    drums.program = style_.drumKit;
    score_.channels.push_back({channel::kDrums, 128, drums});
    const Voice none{};
    auto pick = [&](const std::vector<Voice>& pool, std::size_t i) -> const Voice& {
      return pool.empty() ? none : pool[i % pool.size()];
    };
    const Voice& leadChorus = pick(style_.leadChoruses, picks_.leadChorus);
    // The last chorus doubles its melody an octave up, in the chorus voice, a little softer.
    Voice lift = leadChorus;
    lift.volume = leadChorus.volume * 3 / 4;
    lift.pan = 128 - leadChorus.pan;
    const std::pair<int, const Voice*> parts[] = {{channel::kBass, &pick(style_.basses, picks_.bass)},
                                                  {channel::kComp, &pick(style_.comps, picks_.comp)},
                                                  {channel::kPad, &style_.pad},
                                                  {channel::kLeadVerse, &pick(style_.leadVerses, picks_.leadVerse)},
                                                  {channel::kLeadChorus, &leadChorus},
                                                  {channel::kArp, &style_.arp},
                                                  {channel::kCounter, &pick(style_.counters, picks_.counter)},
                                                  {channel::kLift, &lift}};
    for (const auto& [ch, voice] : parts) {
      if (voice->Present()) score_.channels.push_back({ch, 0, *voice});
    }
    // The choruses double the comping, a second take panned to the other side: the chorus opens wide
    // where the verse stays narrow.
    const Voice& comp = pick(style_.comps, picks_.comp);
    if (comp.Present()) {
      Voice twin = comp;
      twin.volume = comp.volume * 7 / 8;
      twin.pan = 128 - kChorusPanSpread;
      score_.channels.push_back({channel::kCompDouble, 0, twin});
      compPan_ = comp.pan;
    }
  }

  // A progression of eight bars from the pool: two of its four-bar entries, each started on a chord
  // the hash picks (a rotation keeps the entry's own motion), so the tracks of a style do not share
  // their changes.
  std::vector<int> EightBars(const std::vector<std::vector<int>>& pool, std::string_view part) const {
    std::vector<int> out;
    for (const char* half : {" first half", " second half"}) {
      const std::string name = std::string(part) + half;
      const std::vector<int>& entry = pool[PartPick(recipe_, name, pool.size())];
      const std::size_t turn = PartPick(recipe_, name + " start", entry.size());
      for (std::size_t i = 0; i < 4; ++i) out.push_back(entry[(turn + i) % entry.size()]);
    }
    return out;
  }

  void ChooseChords() {
    const bool minor = IsMinorFamily(recipe_.key.mode);
    const Progressions& p = minor ? style_.minor : style_.major;
    const std::vector<int> verse = EightBars(p.verse, "verse chords");
    const std::vector<int> chorus = EightBars(p.chorus, "chorus chords");
    const std::vector<int>& breakdown = p.breakdown[PartPick(recipe_, "break chords", p.breakdown.size())];
    // The last two bars of a verse before a chorus are its pre-chorus: a climb onto the dominant side
    // that the chorus resolves.
    static const std::vector<std::vector<int>> kMajorPre{{3, 4}, {1, 4}, {5, 4}, {3, 3}, {1, 3}};
    static const std::vector<std::vector<int>> kMinorPre{{5, 6}, {3, 4}, {3, 6}, {5, 4}, {2, 6}};
    const std::vector<std::vector<int>>& prePool = minor ? kMinorPre : kMajorPre;
    const std::vector<int>& pre = prePool[PartPick(recipe_, "pre-chorus chords", prePool.size())];
    score_.chords.assign(static_cast<std::size_t>(recipe_.bars + 1), 0);
    for (std::size_t k = 0; k < score_.sections.size(); ++k) {
      const Section& s = score_.sections[k];
      const std::vector<int>& prog = s.kind == SectionKind::Chorus  ? chorus
                                     : s.kind == SectionKind::Break ? breakdown
                                                                    : verse;
      for (int b = 0; b < s.bars; ++b) {
        score_.chords[static_cast<std::size_t>(s.firstBar + b)] =
            prog[static_cast<std::size_t>(b) % prog.size()];
      }
      if (PreChorusBars(k) > 0) {
        for (int b = 0; b < 2; ++b)
          score_.chords[static_cast<std::size_t>(s.firstBar + s.bars - 2 + b)] = pre[static_cast<std::size_t>(b)];
      }
    }
    // The progressions are written for major and natural minor; in dorian or mixolydian one of their
    // chords can fall on the diminished triad. The chord a third below shares two of its notes and is
    // the mode's own colour (IV in dorian, I for mixolydian's iii).
    for (int& degree : score_.chords) {
      while (IsDiminished(recipe_.key, degree)) degree = Mod(degree - 2, 7);
    }
    // The song comes home: the last bar and the final hit are on the tonic.
    score_.chords[static_cast<std::size_t>(recipe_.bars - 1)] = 0;
    score_.chords[static_cast<std::size_t>(recipe_.bars)] = 0;
  }

  int ChordAt(int bar) const {
    return score_.chords[static_cast<std::size_t>(std::clamp(bar, 0, recipe_.bars))];
  }

  double StepBeat(int bar, int step) const {
    double beat = bar * 4 + step * 0.25;
    if (step % 2 == 1) beat += style_.swing * 0.25;
    if (step % 4 == 2) beat += style_.swingEighths * 0.5;
    return beat;
  }

  int Human(int velocity, double dynamics, int spread = 4) {
    return std::clamp(
        static_cast<int>(std::lround(velocity * dynamics)) + humanRng_.Range(-spread, spread + 1), 1, 127);
  }

  // How far a part plays off the grid, in ms: the comping and pads sit a little behind the beat, the
  // melody breathes around it. The bass stays with the kick, and nothing lands ahead of a downbeat,
  // where the drums must speak first.
  double FeelMs(int ch, double beat) {
    double lo = 0, hi = 0;
    switch (ch) {
      case channel::kComp:
      case channel::kCompDouble:
        lo = 3, hi = 7;
        break;
      case channel::kPad:
        lo = 5, hi = 11;
        break;
      case channel::kLeadVerse:
      case channel::kLeadChorus:
      case channel::kLift:
        lo = -4, hi = 6;
        break;
      case channel::kCounter:
        lo = 2, hi = 8;
        break;
      case channel::kArp:
        lo = 0, hi = 3;
        break;
      default:
        return 0;
    }
    const double ms = lo + (hi - lo) * feelRng_.Unit();
    const bool downbeat = std::abs(beat - 4 * std::round(beat / 4)) < 1e-9;
    return downbeat ? std::max(ms, 0.0) : ms;
  }

  void Emit(double beat, double length, int ch, int key, int velocity) {
    if (ch != channel::kDrums) {
      if (beat >= keyChangeBeat_) key += score_.keyChangeSemitones;
      velocity += BarAccent(beat - 4 * std::floor(beat / 4));
      beat = std::max(0.0, beat + FeelMs(ch, beat) / 1000.0 / score_.SecondsPerBeat());
    }
    if (beat >= score_.LengthBeats() || key < 0 || key > 127) return;
    score_.notes.push_back({beat, std::max(length, 0.05), ch, key, std::clamp(velocity, 1, 127)});
  }

  static bool LastBar(int bar, const Section& s) { return bar == s.firstBar + s.bars - 1; }

  const Groove& GrooveFor(SectionKind kind) const {
    switch (kind) {
      case SectionKind::Verse:
        return verseGroove_;
      case SectionKind::Chorus:
        return chorusGroove_;
      case SectionKind::Break:
        return style_.breakdown;
      case SectionKind::Intro:
      case SectionKind::Outro:
        break;
    }
    return style_.intro;
  }

  static double DrumLength(int note) {
    return note == drum::kCrash || note == drum::kRide || note == drum::kOpenHat ? 1.0 : 0.25;
  }

  void Drums(int bar, const Section& s, const Section* next, bool lifted) {
    using namespace drum;
    const double dyn = Dynamics(s.kind) * (lifted ? kLift : 1.0);
    const int inSection = bar - s.firstBar;
    // The last bar of a section leads into the next one: a fill over its last beat (two before a
    // chorus), or a snare build through a break's last bar. Every fill starts with a full stroke on
    // its beat and has the kick on each of its beats, so the pulse never drops out.
    int fillFrom = 16;
    bool build = false;
    if (LastBar(bar, s) && next) {
      if (s.kind == SectionKind::Break) {
        build = true;
        fillFrom = s.bars >= 2 ? 0 : 8;
      } else {
        fillFrom = next->kind == SectionKind::Chorus ? 8 : 12;
      }
    }
    // Halfway through every eight bars the drummer turns the bar around: a pickup on the last beat.
    const bool turnaround = fillFrom == 16 && inSection % 8 == 3 && s.bars >= 8;
    const int quietFrom = turnaround ? 13 : fillFrom;
    for (const DrumLane& lane : GrooveFor(s.kind)) {
      const int bars = std::max(1, static_cast<int>(lane.steps.size()) / 16);
      for (int step = 0; step < 16; ++step) {
        char c = lane.steps[static_cast<std::size_t>((bar % bars) * 16 + step)];
        if (c == '.' || (step >= quietFrom && lane.note != kKick)) continue;
        if (step >= fillFrom && step % 4 == 0) continue;  // the fill puts its own kick on the beat
        // The beat's own strokes keep their strength in the quiet sections (the level plan sets those
        // sections' loudness): the game's beats must stand out in every one.
        const double strokeDyn = step % 4 == 0 && BackboneLane(lane.note) ? std::max(dyn, 1.0) : dyn;
        Emit(StepBeat(bar, step), DrumLength(lane.note), channel::kDrums, lane.note, Human(Strength(c), strokeDyn));
      }
    }
    if (lifted) {
      // The last chorus lifts: a tambourine on the eighths, a crash again halfway.
      for (int step = 0; step < 16; step += 2)
        Emit(StepBeat(bar, step), 0.25, channel::kDrums, kTambourine, Human(step % 4 == 0 ? 80 : 62, 1.0, 3));
      if (inSection == 4) Emit(bar * 4, 2.0, channel::kDrums, kCrash, Human(100, 1.0, 3));
    }
    if (turnaround) {
      Emit(StepBeat(bar, 14), 0.25, channel::kDrums, kSnare, Human(70, dyn, 3));
      Emit(StepBeat(bar, 14), 1.0, channel::kDrums, kOpenHat, Human(64, dyn, 3));
      Emit(StepBeat(bar, 15), 0.25, channel::kDrums, kSnare, Human(84, dyn, 3));
    }
    for (int step = fillFrom; step < 16; step += 4)
      Emit(StepBeat(bar, step), 0.25, channel::kDrums, kKick, Human(118, 1.0, 2));
    if (build) {
      for (int step = fillFrom; step < 16; ++step) {
        int v = 44 + (step - fillFrom) * 62 / std::max(1, 15 - fillFrom);
        Emit(StepBeat(bar, step), 0.25, channel::kDrums, kSnare, Human(v, 1.0, 3));
      }
    } else if (fillFrom < 16) {
      static const int kToms[] = {kSnare,     kSnare,  kHighTom,      kHighMidTom,
                                  kLowMidTom, kLowTom, kHighFloorTom, kLowFloorTom};
      const bool busy = drumRng_.Chance(0.5);
      const int count = 16 - fillFrom;
      for (int i = 0; i < count; ++i) {
        const int step = fillFrom + i;
        // A two-beat fill runs in eighths and then sixteenths; some fills skip the off-sixteenths.
        if (count > 4 && i < count / 2 && step % 2 == 1) continue;
        if (!busy && step % 2 == 1 && i < count - 2) continue;
        const int note = kToms[i * 8 / count];
        // Beats of the fill are accented, the strokes between them climb towards the next downbeat.
        const int v = step % 4 == 0 ? 116 : 78 + i * 28 / count;
        Emit(StepBeat(bar, step), 0.25, channel::kDrums, note, Human(v, 1.0, 3));
      }
    }
    if (bar == s.firstBar && (bar == 0 || s.kind != SectionKind::Intro)) {
      Emit(bar * 4, 2.0, channel::kDrums, kCrash, Human(bar == 0 ? 84 : 96, 1.0, 3));
    }
  }

  int BassRoot(int degree) const {
    int pc = Mod(ScaleToMidi(recipe_.key, degree), 12);
    return style_.bassLow + Mod(pc - style_.bassLow, 12);
  }

  int Above(int root, int midi) const {
    while (midi <= root) midi += 12;
    while (midi > root + 12) midi -= 12;
    return midi;
  }

  void Bass(int bar, const Section& s) {
    if (s.kind == SectionKind::Break) return;
    if (s.kind == SectionKind::Intro && bar - s.firstBar < s.bars / 2) return;  // the bass joins halfway
    const Figure& figure = style_.bassFigures[picks_.bassFigure % style_.bassFigures.size()];
    std::string_view steps = s.kind == SectionKind::Chorus ? figure.chorus : figure.verse;
    if (s.kind == SectionKind::Outro && LastBar(bar, s)) steps = "R---------------";
    const int degree = ChordAt(bar);
    const int root = BassRoot(degree);
    const int nextRoot = BassRoot(ChordAt(bar + 1));
    const double dyn = Dynamics(s.kind);
    for (const Onset& o : Onsets(steps)) {
      int key = root;
      switch (o.symbol) {
        case 'O':
          key = root + 12;
          break;
        case '5':
          key = Above(root, ScaleToMidi(recipe_.key, degree + 4));
          break;
        case '3':
          key = Above(root, ScaleToMidi(recipe_.key, degree + 2));
          break;
        case 'A':
          key = nextRoot == root ? root + 12 : nextRoot < root ? nextRoot + 1 : nextRoot - 1;
          break;
        default:
          break;
      }
      Emit(StepBeat(bar, o.step), o.span * 0.25 * style_.bassGate, channel::kBass, key,
           Human(o.step % 4 == 0 ? 104 : 90, dyn));
    }
  }

  // The chord's notes near `center`, in the inversion closest to the previous chord so the harmony
  // moves smoothly instead of jumping in parallel blocks.
  std::vector<int> VoiceChord(int degree, int center, std::vector<int>& previous) const {
    const std::vector<int> pcs = ChordPitchClasses(recipe_.key, degree, score_.chordSize);
    const int n = static_cast<int>(pcs.size());
    std::vector<int> best;
    double bestCost = 1e9;
    for (int inversion = 0; inversion < n; ++inversion) {
      for (int lowest = center - 11; lowest <= center; ++lowest) {
        if (Mod(lowest, 12) != pcs[static_cast<std::size_t>(inversion)]) continue;
        std::vector<int> notes{lowest};
        for (int i = 1; i < n; ++i) {
          int pc = pcs[static_cast<std::size_t>((inversion + i) % n)];
          int note = notes.back() + 1;
          while (Mod(note, 12) != pc) ++note;
          notes.push_back(note);
        }
        double mean = 0;
        for (int note : notes) mean += note;
        mean /= n;
        double cost = std::abs(mean - center);
        if (previous.size() == notes.size()) {
          cost *= 0.3;
          for (std::size_t i = 0; i < notes.size(); ++i) cost += std::abs(notes[i] - previous[i]);
        }
        if (cost < bestCost) {
          bestCost = cost;
          best = notes;
        }
      }
    }
    previous = best;
    return best;
  }

  std::vector<int> CompVoicing(int degree) {
    if (style_.compMode == CompMode::Power) {
      int root = style_.compCenter - 6 + Mod(ScaleToMidi(recipe_.key, degree) - (style_.compCenter - 6), 12);
      return {root, root + 7, root + 12};
    }
    return VoiceChord(degree, style_.compCenter, compVoicing_);
  }

  void PlayArp(int bar, std::string_view steps, const std::vector<int>& tones, int ch, double dyn,
               int velocity, double gate) {
    for (const Onset& o : Onsets(steps)) {
      int index = o.symbol - '0';
      if (index < 0 || index > 9) continue;
      int n = static_cast<int>(tones.size());
      int key = tones[static_cast<std::size_t>(index % n)] + 12 * (index / n);
      Emit(StepBeat(bar, o.step), 0.25 * gate, ch, key,
           Human(o.step % 4 == 0 ? velocity + 8 : velocity, dyn));
    }
  }

  void Comp(int bar, const Section& s) {
    const double dyn = Dynamics(s.kind);
    const Figure& figure = style_.compFigures[picks_.compFigure % style_.compFigures.size()];
    std::string_view steps = s.kind == SectionKind::Chorus ? figure.chorus : figure.verse;
    const bool held = s.kind == SectionKind::Break || (s.kind == SectionKind::Outro && LastBar(bar, s));
    const std::vector<int> voicing = CompVoicing(ChordAt(bar));
    if (held || style_.compMode != CompMode::Arp) {
      if (held) steps = "x---------------";
      const double gate = held ? 1.0 : style_.compGate;
      for (const Onset& o : Onsets(steps)) {
        int velocity = Human(o.step % 4 == 0 ? 86 : 78, dyn * (s.kind == SectionKind::Break ? 0.85 : 1.0));
        for (int key : voicing) {
          Emit(StepBeat(bar, o.step), o.span * 0.25 * gate, channel::kComp, key, velocity);
          if (s.kind == SectionKind::Chorus)
            Emit(StepBeat(bar, o.step), o.span * 0.25 * gate, channel::kCompDouble, key, velocity - 6);
        }
      }
      return;
    }
    PlayArp(bar, steps, voicing, channel::kComp, dyn, 80, style_.compGate);
    if (s.kind == SectionKind::Chorus) PlayArp(bar, steps, voicing, channel::kCompDouble, dyn, 74, style_.compGate);
  }

  // Bars at the end of section k that lead into the chorus after it (0 when it is not a verse before
  // a chorus).
  int PreChorusBars(std::size_t k) const {
    const std::vector<Section>& s = score_.sections;
    if (k + 1 >= s.size() || s[k].kind != SectionKind::Verse || s[k + 1].kind != SectionKind::Chorus) return 0;
    return s[k].bars >= 4 ? 2 : 0;
  }

  // Into a chorus: the harmony parts' filters sweep open from dark and the pad swells in, by
  // controller automation over the pre-chorus, reaching their chorus settings on its downbeat.
  void Riser(const Section& s, int bars) {
    const int firstBar = s.firstBar + s.bars - bars;
    const int steps = bars * 16;
    for (const ChannelSetup& c : score_.channels) {
      if (c.channel == channel::kDrums || c.channel == channel::kBass) continue;
      for (int i = 0; i <= steps; ++i) {
        const double beat = firstBar * 4 + i * 0.25;
        const double t = static_cast<double>(i) / steps;
        score_.controls.push_back({beat, c.channel, 74, static_cast<int>(std::lround(26 + 38 * t * t))});
        if (c.channel == channel::kPad)
          score_.controls.push_back({beat, c.channel, 11, static_cast<int>(std::lround(36 + 91 * t))});
      }
    }
  }

  void Pad(int bar, const Section& s, bool preChorus) {
    if (!style_.pad.Present()) return;
    if (!preChorus && s.kind != SectionKind::Chorus && s.kind != SectionKind::Break && s.kind != SectionKind::Outro)
      return;
    const int degree = ChordAt(bar);
    // Still held from an earlier bar of the pad's stretch (a pre-chorus is the verse's last two bars).
    const int from = preChorus && s.kind == SectionKind::Verse ? s.firstBar + s.bars - 2 : s.firstBar;
    if (bar > from && ChordAt(bar - 1) == degree) return;
    int run = 1;
    while (bar + run < s.firstBar + s.bars && ChordAt(bar + run) == degree) ++run;
    const std::vector<int> voicing = VoiceChord(degree, style_.padCenter, padVoicing_);
    const int velocity = Human(76, Dynamics(s.kind), 2);
    for (int key : voicing) Emit(bar * 4, run * 4 - 0.05, channel::kPad, key, velocity);
  }

  void Arp(int bar, const Section& s) {
    if (!style_.arp.Present()) return;
    if (s.kind != SectionKind::Chorus && s.kind != SectionKind::Break) return;
    std::vector<int> unused;
    PlayArp(bar, style_.arpSteps, VoiceChord(ChordAt(bar), style_.arpCenter, unused), channel::kArp,
            Dynamics(s.kind), 74, 0.8);
  }

  // Verses and choruses sing their two-bar idea, answer it with a varied ending, repeat it and close
  // on a long chord tone: the shape of a sung eight-bar phrase. Verses after the first sing a varied
  // idea; the lifted last chorus is doubled an octave up.
  void Lead(const Section& s, int ordinal, bool lifted) {
    const bool chorus = s.kind == SectionKind::Chorus;
    if (!chorus && s.kind != SectionKind::Verse) return;
    const Motif& motif = chorus ? chorusMotif_ : ordinal > 0 ? secondVerseMotif_ : verseMotif_;
    const int ch = chorus ? channel::kLeadChorus : channel::kLeadVerse;
    const int center =
        NearestScaleIndex(recipe_.key, chorus ? style_.leadChorusCenter : style_.leadVerseCenter);
    const double dyn = Dynamics(s.kind) * (lifted ? kLift : 1.0);
    const int chunks = s.bars / 2;
    auto sing = [&](double beat, double length, int si, int velocity) {
      Emit(beat, length, ch, ScaleToMidi(recipe_.key, si), velocity);
      if (lifted) Emit(beat, length, channel::kLift, ScaleToMidi(recipe_.key, si + 7), velocity * 7 / 8);
    };
    for (int k = 0; k < chunks; ++k) {
      const int startBar = s.firstBar + 2 * k;
      const bool cadence = k == chunks - 1 || k % 4 == 3;
      const bool variant = k % 4 == 1;
      const int anchor = NearestChordTone(center, ChordAt(startBar), score_.chordSize);
      int last = anchor;
      for (const MotifNote& m : motif) {
        if (cadence && m.step >= 16) break;
        const int bar = startBar + m.step / 16;
        int si = anchor + (variant ? m.altOffset : m.offset);
        if (m.step % 4 == 0) si = NearestChordTone(si, ChordAt(bar), score_.chordSize);
        while (si > center + 6) si -= 7;
        while (si < center - 7) si += 7;
        last = si;
        sing(StepBeat(startBar, m.step), m.length * 0.25 * style_.leadGate, si,
             Human(m.step % 4 == 0 ? 100 : 86, dyn));
      }
      if (cadence) {
        const int degree = ChordAt(startBar + 1);
        int si = NearestChordTone(last, degree, 3);
        while (si > center + 6) si -= 7;
        while (si < center - 7) si += 7;
        sing((startBar + 1) * 4, 2.5, si, Human(96, dyn));
      }
    }
  }

  // A slow line of chord tones a sixth under the chorus melody, two notes a bar, moving by the
  // smallest step to the next chord: it answers the melody instead of doubling it.
  void Counter(const Section& s) {
    bool present = false;
    for (const ChannelSetup& c : score_.channels) present = present || c.channel == channel::kCounter;
    if (!present) return;
    const int center = NearestScaleIndex(recipe_.key, style_.leadChorusCenter) - 5;
    const double dyn = Dynamics(s.kind);
    int previous = NearestChordTone(center, ChordAt(s.firstBar), score_.chordSize);
    for (int bar = s.firstBar; bar < s.firstBar + s.bars; ++bar) {
      for (int half = 0; half < 2; ++half) {
        const int degree = ChordAt(bar);
        int best = previous;
        int bestCost = 1 << 20;
        for (int si = center - 4; si <= center + 4; ++si) {
          if (NearestChordTone(si, degree, score_.chordSize) != si) continue;
          // Prefer moving (a held line is a pad), by the smallest step, near the centre.
          const int cost = (si == previous ? 3 : 0) + std::abs(si - previous) * 2 + std::abs(si - center);
          if (cost < bestCost) {
            bestCost = cost;
            best = si;
          }
        }
        previous = best;
        Emit(bar * 4 + half * 2, 1.9, channel::kCounter, ScaleToMidi(recipe_.key, best),
             Human(half == 0 ? 84 : 76, dyn, 3));
      }
    }
  }

  // The beat leads its own beat: the strongest stroke on it is made at least a little stronger than
  // any stroke that follows before the next beat (a fill's climb, a pickup, a lifted tambourine).
  void AccentTheBeats() {
    const int beats = recipe_.bars * 4;
    std::vector<int> between(static_cast<std::size_t>(beats), 0);
    std::vector<Note*> strongest(static_cast<std::size_t>(beats), nullptr);
    for (Note& n : score_.notes) {
      if (n.channel != channel::kDrums || n.key == drum::kCrash || n.beat >= beats) continue;
      const auto b = static_cast<std::size_t>(std::floor(n.beat));
      if (n.beat == std::floor(n.beat)) {
        if (!strongest[b] || n.velocity > strongest[b]->velocity) strongest[b] = &n;
      } else {
        between[b] = std::max(between[b], n.velocity);
      }
    }
    for (std::size_t b = 0; b < strongest.size(); ++b) {
      if (!strongest[b]) continue;
      int& v = strongest[b]->velocity;
      v = std::clamp(std::max({v, between[b] + 4, 76}), 1, 127);
    }
  }

  // One hit on the downbeat after the last bar, held so it rings, and a tick on each of the beats
  // the game still counts while it rings, clear enough to be heard over the ring.
  void FinalHit() {
    using namespace drum;
    const int bar = recipe_.bars;
    const double beat = bar * 4.0;
    const double ring = kTailBeats;
    Emit(beat, 0.25, channel::kDrums, kKick, 120);
    Emit(beat, 1.0, channel::kDrums, kCrash, 84);
    for (int tick = 1; tick <= kRingBeats; ++tick) {
      Emit(beat + tick, 0.25, channel::kDrums, kSideStick, 124 - 6 * tick);
      Emit(beat + tick, 0.25, channel::kDrums, kClosedHat, 120 - 6 * tick);
    }
    Emit(beat, ring, channel::kBass, BassRoot(0), 110);
    std::vector<int> voicing =
        style_.compMode == CompMode::Power ? CompVoicing(0) : VoiceChord(0, style_.compCenter, compVoicing_);
    for (int key : voicing) Emit(beat, ring, channel::kComp, key, 100);
    if (style_.pad.Present()) {
      for (int key : VoiceChord(0, style_.padCenter, padVoicing_)) Emit(beat, ring, channel::kPad, key, 90);
    }
  }

  static constexpr double kLift = 1.08;  // the last chorus plays a little harder

  const Recipe& recipe_;
  const Style& style_;
  Rng rng_;
  Picks picks_;
  Rng feelRng_;
  std::deque<std::string> grooveSteps_;  // the varied lanes view these: a deque never moves them
  Groove verseGroove_, chorusGroove_;
  double keyChangeBeat_ = 1e9;
  int compPan_ = -1;
  static constexpr int kChorusPanSpread = 26;  // the comping's pan in a chorus; its double mirrors it
  int lastChorus_ = -1;
  Rng drumRng_{0};
  Rng humanRng_{0};
  Score score_;
  Motif verseMotif_, chorusMotif_, secondVerseMotif_;
  std::vector<int> compVoicing_, padVoicing_;
};

}  // namespace

std::vector<Section> PlanSections(int bars) {
  std::vector<Section> sections;
  auto add = [&](SectionKind kind, int length) {
    int first = sections.empty() ? 0 : sections.back().firstBar + sections.back().bars;
    sections.push_back({kind, first, length});
  };
  const int intro = bars >= 56 ? 8 : bars >= 16 ? 4 : bars >= 8 ? 2 : 1;
  const int outro = bars >= 16 ? 4 : bars >= 8 ? 2 : 1;
  const int body = bars - intro - outro;
  add(SectionKind::Intro, intro);
  if (body < 24) {
    const int verse = std::max(1, body / 2);
    add(SectionKind::Verse, verse);
    if (body - verse > 0) add(SectionKind::Chorus, body - verse);
  } else {
    // Verse, chorus, verse, chorus, break, two choruses; longer songs go round verse, chorus, break,
    // two choruses again.
    static const SectionKind kFirst[] = {SectionKind::Verse,  SectionKind::Chorus, SectionKind::Verse,
                                         SectionKind::Chorus, SectionKind::Break,  SectionKind::Chorus,
                                         SectionKind::Chorus};
    static const SectionKind kAgain[] = {SectionKind::Verse, SectionKind::Chorus, SectionKind::Break,
                                         SectionKind::Chorus, SectionKind::Chorus};
    int left = body;
    for (int i = 0; left > 0; ++i) {
      SectionKind kind = i < 7 ? kFirst[i] : kAgain[(i - 7) % 5];
      int length = std::min(kind == SectionKind::Break ? 4 : 8, left);
      if (length < 4) {
        sections.back().bars += left;
        break;
      }
      add(kind, length);
      left -= length;
    }
    // The energy peaks just before the outro: the last section of the body is a chorus.
    if (sections.back().kind != SectionKind::Chorus) sections.back().kind = SectionKind::Chorus;
  }
  add(SectionKind::Outro, outro);
  return sections;
}

std::string InstrumentSet(const Score& score) {
  static const std::pair<int, const char*> kNames[] = {
      {channel::kDrums, "kit"},       {channel::kBass, "bass"},  {channel::kComp, "comp"},
      {channel::kPad, "pad"},         {channel::kLeadVerse, "verse lead"}, {channel::kLeadChorus, "chorus lead"},
      {channel::kArp, "arp"},         {channel::kCounter, "counter"}};
  // The chorus double plays the comping's program; it is not an instrument of its own.
  std::string out;
  for (const auto& [ch, name] : kNames) {
    for (const ChannelSetup& c : score.channels) {
      if (c.channel != ch) continue;
      std::string entry = std::string(name) + " " + std::to_string(c.voice.program);
      if (ch == channel::kDrums && !score.acousticKit.empty())
        entry = "kit " + std::filesystem::path(score.acousticKit).stem().string() + " (hand percussion kit " +
                std::to_string(c.voice.program) + ")";
      out += (out.empty() ? "" : ", ") + entry;
    }
  }
  return out;
}

Score Compose(const Recipe& recipe) {
  const Style* style = FindStyle(recipe.style);
  if (!style) throw RecipeError("track '" + recipe.id + "': unknown style '" + recipe.style + "'");
  return Composer(recipe, *style).Run();
}

}  // namespace tt::music
