#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tt::music {

enum class Mode { Major, Minor, Dorian, Mixolydian };

// Major and mixolydian songs take the major-key chord progressions; minor and dorian the minor ones.
bool IsMinorFamily(Mode mode);

struct Key {
  int tonic = 0;  // pitch class, 0 = C
  Mode mode = Mode::Major;
};

// "C major", "F# minor", "Bb dorian", "G mixolydian".
std::optional<Key> ParseKey(std::string_view text);

// Notes are handled as positions on the key's scale: scale index 7k + d is degree d (0 = tonic) in
// MIDI octave k, so stepping through a melody or stacking thirds never leaves the key.
int ScaleToMidi(const Key& key, int scaleIndex);
// The scale index whose pitch is nearest to the MIDI note (the lower one on a tie).
int NearestScaleIndex(const Key& key, int midi);
bool InScale(const Key& key, int midi);

// Scale indices of the chord on a degree, stacked in thirds from the root in octave 0: the triad,
// or with `size` 4 the seventh chord.
std::vector<int> ChordTones(int degree, int size);
std::vector<int> ChordPitchClasses(const Key& key, int degree, int size);

// Whether the triad on a degree has a diminished fifth (vii in major, ii in minor, vi in dorian).
bool IsDiminished(const Key& key, int degree);

// The chord tone nearest to a scale index (ties go down), as a scale index.
int NearestChordTone(int scaleIndex, int degree, int size);

}  // namespace tt::music
