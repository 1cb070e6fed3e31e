/*
 * Measures a rendered track against its recipe and names the targets it misses. CheckTrack does
 * all the work on the audio and gathers the figures in a TrackCheck; Misses only compares those
 * figures with the limits, so it needs a result made with the same recipe. The beat count ties the
 * two together: it sets how many beats are searched for strokes and how many must be on time.
 */
#include "tools/music/Check.h"

#include <algorithm>
#include <cmath>

#include "tools/music/Composer.h"
#include "tools/music/Master.h"
#include "tools/music/Score.h"

namespace tt::music {

// Rounds to the nearest beat, an exact half to the even one: 30 s at 121 bpm is 60.5 beats and
// gives 60, at 123 bpm 61.5 gives 62.
int GameBeatCount(double seconds, int bpm) {
  const double beats = seconds * bpm / 60.0;
  const double below = std::floor(beats);
  const double fraction = beats - below;
  if (fraction < 0.5) return static_cast<int>(below);
  if (fraction > 0.5) return static_cast<int>(below) + 1;
  return static_cast<int>(std::fmod(below, 2.0) == 0.0 ? below : below + 1);
}

namespace {

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0.0 : sum / double(v.size());
}

}  // namespace

TrackCheck CheckTrack(const Recipe& recipe, const StereoAudio& audio) {
  TrackCheck r;
  r.loudness = MeasureLoudness(audio);
  const double spb = 60.0 / recipe.bpm;
  const auto frameAt = [&](double beat) {
    return std::min(audio.Frames(), static_cast<std::size_t>(std::llround(beat * spb * audio.sampleRate)));
  };
  const std::vector<Section> sections = PlanSections(recipe.bars);
  const int lifted = LiftedChorus(sections);
  // Finite on purpose: for a silent track the opening is -infinity and the drop comes out as
  // +infinity, a miss. Starting from -infinity would give NaN, which passes every comparison in
  // Misses.
  double loudest = -1e9;
  std::vector<double> verses, choruses, verseWidth, chorusWidth;
  double liftLoudness = 0;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const std::size_t from = frameAt(sections[k].firstBar * 4);
    const std::size_t to = k + 1 < sections.size() ? frameAt(sections[k + 1].firstBar * 4) : audio.Frames();
    const double l = IntegratedLoudness(audio, from, to);
    loudest = std::max(loudest, l);
    // A section too quiet or short to measure is -infinity and would drag its group's mean there.
    if (!std::isfinite(l)) continue;
    if (sections[k].kind == SectionKind::Verse) {
      verses.push_back(l);
      verseWidth.push_back(StereoWidthDb(audio, from, to));
    } else if (sections[k].kind == SectionKind::Chorus) {
      // The lifted chorus stays out of the mean it is compared with, but its width counts with the
      // others.
      if (static_cast<int>(k) == lifted) {
        liftLoudness = l;
      } else {
        choruses.push_back(l);
      }
      chorusWidth.push_back(StereoWidthDb(audio, from, to));
    }
  }
  if (!verses.empty() && !choruses.empty()) r.chorusOverVerseLu = Mean(choruses) - Mean(verses);
  if (lifted >= 0 && !choruses.empty()) r.liftOverChorusLu = liftLoudness - Mean(choruses);
  if (!verseWidth.empty() && !chorusWidth.empty()) r.chorusWiderDb = Mean(chorusWidth) - Mean(verseWidth);
  const double opening = IntegratedLoudness(
      audio, 0, std::min(audio.Frames(), static_cast<std::size_t>(kOpeningSeconds * audio.sampleRate)));
  r.openingDrop = loudest - opening;
  r.correlation = ChannelCorrelation(audio);
  r.monoLossLu = MonoLossLu(audio);

  r.countedBeats = GameBeatCount(static_cast<double>(audio.Frames()) / audio.sampleRate, recipe.bpm);
  // One more than the count, as n beats have n + 1 edges: the beat where the last one ends needs a
  // stroke too.
  const std::vector<double> offsets = BeatOnsetOffsets(audio, recipe.bpm, r.countedBeats + 1);
  for (std::size_t beat = 0; beat < offsets.size(); ++beat) {
    // NaN compares false with everything, so a beat without a stroke would never become the worst;
    // 1e9 makes it one.
    const double ms = std::isnan(offsets[beat]) ? 1e9 : std::abs(offsets[beat]);
    if (ms <= kBeatToleranceMs) ++r.beatsOnTime;
    if (ms > r.worstBeatMs) {
      r.worstBeatMs = ms;
      r.worstBeat = static_cast<int>(beat);
    }
  }
  r.jumps = LevelJumpsBeforeDownbeats(audio, recipe.bpm, recipe.bars, kMaxRiseBeforeDownbeatDb);
  return r;
}

std::vector<std::string> Misses(const Recipe& recipe, const TrackCheck& r) {
  std::vector<std::string> misses;
  if (std::abs(r.loudness.integrated - kTargetLufs) > kLoudnessTolerance) misses.push_back("loudness");
  if (r.loudness.truePeakDb > kMaxTruePeakDb) misses.push_back("true peak");
  if (r.openingDrop > kMaxOpeningDropLu) misses.push_back("opening");
  // A recipe of 32 bars has to give 128 beats plus the ring.
  if (r.countedBeats % 2 != 0 || r.countedBeats != recipe.bars * 4 + kRingBeats) misses.push_back("beat count");
  if (r.beatsOnTime != r.countedBeats + 1) misses.push_back("beat onsets");
  if (r.correlation < kMinCorrelation) misses.push_back("correlation");
  if (r.monoLossLu > kMaxMonoLossLu) misses.push_back("mono loss");
  if (r.chorusOverVerseLu < kMinChorusOverVerseLu || r.chorusOverVerseLu > kMaxChorusOverVerseLu)
    misses.push_back("chorus over verse");
  if (r.liftOverChorusLu < 0) misses.push_back("last chorus lift");
  if (r.chorusWiderDb <= 0) misses.push_back("chorus width");
  if (!r.jumps.empty()) misses.push_back("level jump before a downbeat");
  return misses;
}

}  // namespace tt::music
