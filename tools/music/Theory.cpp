/*
 * Converts between MIDI notes and positions on a seven-note scale, and builds chords on those
 * positions. ScaleToMidi is the base that the nearest-index search, the pitch classes and the
 * diminished test go through, while chord tones are plain index arithmetic that needs no key.
 * Nothing is kept between calls except constant interval tables.
 */
#include "tools/music/Theory.h"

#include <cstdlib>

namespace tt::music {
namespace {

const std::array<int, 7>& Steps(Mode mode) {
  static const std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
  static const std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};
  static const std::array<int, 7> kDorian{0, 2, 3, 5, 7, 9, 10};
  static const std::array<int, 7> kMixolydian{0, 2, 4, 5, 7, 9, 10};
  switch (mode) {
    case Mode::Minor:
      return kMinor;
    case Mode::Dorian:
      return kDorian;
    case Mode::Mixolydian:
      return kMixolydian;
    case Mode::Major:
      break;
  }
  return kMajor;
}

// Rounds down where C++ division truncates towards zero; b must be positive. With Mod it keeps
// notes below octave 0 right: index -1 is octave -1, degree 6, so C major gives -12 + 11 = -1.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int Mod(int a, int b) { return ((a % b) + b) % b; }

}  // namespace

bool IsMinorFamily(Mode mode) { return mode == Mode::Minor || mode == Mode::Dorian; }

std::optional<Key> ParseKey(std::string_view text) {
  static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text.empty() || text[0] < 'A' || text[0] > 'G') return std::nullopt;
  Key key;
  key.tonic = kLetters[text[0] - 'A'];
  std::size_t pos = 1;
  if (pos < text.size() && (text[pos] == '#' || text[pos] == 'b')) {
    key.tonic = Mod(key.tonic + (text[pos] == '#' ? 1 : -1), 12);
    ++pos;
  }
  if (pos >= text.size() || text[pos] != ' ') return std::nullopt;
  std::string_view mode = text.substr(pos + 1);
  if (mode == "major") {
    key.mode = Mode::Major;
  } else if (mode == "minor") {
    key.mode = Mode::Minor;
  } else if (mode == "dorian") {
    key.mode = Mode::Dorian;
  } else if (mode == "mixolydian") {
    key.mode = Mode::Mixolydian;
  } else {
    return std::nullopt;
  }
  return key;
}

int ScaleToMidi(const Key& key, int scaleIndex) {
  return 12 * FloorDiv(scaleIndex, 7) + Steps(key.mode)[static_cast<std::size_t>(Mod(scaleIndex, 7))] +
         key.tonic;
}

int NearestScaleIndex(const Key& key, int midi) {
  int best = 0;
  int bestDistance = 1 << 30;
  // The window runs from the octave below the note to past the one above it. The strict comparison
  // keeps the lower index on a tie: 61 in C major is one away from 60 and 62, and 60 is met first.
  for (int si = FloorDiv(midi - key.tonic, 12) * 7 - 7; si <= FloorDiv(midi - key.tonic, 12) * 7 + 14; ++si) {
    int d = std::abs(ScaleToMidi(key, si) - midi);
    if (d < bestDistance) {
      best = si;
      bestDistance = d;
    }
  }
  return best;
}

bool InScale(const Key& key, int midi) {
  for (int s : Steps(key.mode)) {
    if (Mod(midi - key.tonic, 12) == s) return true;
  }
  return false;
}

std::vector<int> ChordTones(int degree, int size) {
  std::vector<int> tones;
  for (int i = 0; i < size; ++i) tones.push_back(degree + 2 * i);
  return tones;
}

std::vector<int> ChordPitchClasses(const Key& key, int degree, int size) {
  std::vector<int> pcs;
  for (int si : ChordTones(degree, size)) pcs.push_back(Mod(ScaleToMidi(key, si), 12));
  return pcs;
}

bool IsDiminished(const Key& key, int degree) {
  return ScaleToMidi(key, degree + 4) - ScaleToMidi(key, degree) == 6;
}

// Compares modulo 7, so the result stays near scaleIndex whatever octave the chord is stacked in.
// Index 8 with the triad on 0 tries 8, then 7, which matches the root before 9 is tried. The last
// return is reached only for an empty chord.
int NearestChordTone(int scaleIndex, int degree, int size) {
  for (int distance = 0; distance < 7; ++distance) {
    for (int candidate : {scaleIndex - distance, scaleIndex + distance}) {
      for (int tone : ChordTones(degree, size)) {
        if (Mod(candidate - tone, 7) == 0) return candidate;
      }
    }
  }
  return scaleIndex;
}

}  // namespace tt::music
