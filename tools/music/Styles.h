#pragma once
#include <string_view>
#include <vector>

namespace tt::music {

enum class SectionKind { Intro, Verse, Chorus, Break, Outro };

// One drum sound and its 16-step bar (or 32 steps for a two-bar figure). Step characters give the
// strength: 'X' accent, 'x' normal, 'o' soft, 'g' ghost, '.' nothing.
struct DrumLane {
  int note;
  std::string_view steps;
};
using Groove = std::vector<DrumLane>;

// A General MIDI sound and where it sits in the mix (MIDI controller values 0-127).
struct Voice {
  int program = -1;  // -1: the style has no such part
  int volume = 100;
  int pan = 64;
  int reverb = 40;
  int chorus = 0;
  int releaseCents = 0;  // added to the preset's release time (1200 = twice as long, -1200 = half)
  bool Present() const { return program >= 0; }
};

enum class CompMode {
  Block,  // the chord voiced close together
  Power,  // root, fifth and octave, for distorted guitars
  Arp,    // one chord tone per step; the step characters are tone numbers
};

// Chord progressions as scale degrees (0 = tonic), one chord per bar.
struct Progressions {
  std::vector<std::vector<int>> verse, chorus, breakdown;
};

// A drummer's feel for the body of a song: the verse and the chorus pattern. Every beat carries a
// full stroke (a kick or a snare, or an accented hat where the style has neither there).
struct DrumFeel {
  Groove verse, chorus;
};

// One part's rhythm for the verses and for the choruses, in that part's step language.
struct Figure {
  std::string_view verse, chorus;
};

// A style is a set of pools; each track takes one entry of each by its seed (Composer.cpp says how),
// so two tracks of a style share the style's sound but not its arrangement.
struct Style {
  std::string_view name;
  int drumKit = 0;           // preset of the percussion bank 128
  // A sampled acoustic kit for the drum set itself (a SoundFont file in the kit folder; empty: the
  // General MIDI kit plays everything). Hand percussion stays with the General MIDI kit.
  std::string_view acousticKit;
  double swing = 0.0;        // delay of every second sixteenth, as a fraction of a sixteenth
  double swingEighths = 0.0; // delay of every second eighth, as a fraction of an eighth
  Groove intro, breakdown;
  std::vector<DrumFeel> grooves;
  Voice drums{0, 110, 64, 30, 0};

  // Bass steps: 'R' root, 'O' root an octave up, '5' fifth, '3' third, 'A' a semitone below the next
  // bar's root, '-' hold, '.' rest.
  std::vector<Voice> basses;
  std::vector<Figure> bassFigures;
  double bassGate = 0.9;  // fraction of each note's span that sounds
  int bassLow = 28;       // lowest root (E1); roots fall within the octave above it

  // Accompaniment steps: 'x' chord, '-' hold, '.' rest; in Arp mode digits pick chord tones upwards.
  std::vector<Voice> comps;
  CompMode compMode = CompMode::Block;
  std::vector<Figure> compFigures;
  double compGate = 0.9;
  int compCenter = 62;
  bool sevenths = false;

  Voice pad;  // held chords in choruses, breaks and the outro
  int padCenter = 67;

  Voice arp;  // a running figure of chord tones in choruses and breaks
  std::string_view arpSteps;
  int arpCenter = 72;

  // Melody: a verse voice plays the verses, a chorus voice the choruses. Rhythm cells are one beat of
  // four sixteenths: 'x' a note, '-' hold, '.' rest; a cell listed twice is drawn twice as often.
  std::vector<Voice> leadVerses, leadChoruses;
  int leadVerseCenter = 72, leadChorusCenter = 76;
  double leadGate = 0.9;
  std::vector<std::string_view> verseCells, chorusCells;

  // A slower second line under the chorus melody from the second chorus on.
  std::vector<Voice> counters;

  Progressions major, minor;

  int liftSemitones = 0;   // the lifted last chorus changes key up this much (0: it stays)
  double lowpassHz = 0.0;  // a darker master for the lo-fi style; 0 = none
  double reverbRoom = 0.4, reverbDamp = 0.4, reverbLevel = 0.6;
};

const Style* FindStyle(std::string_view name);
std::vector<std::string_view> StyleNames();
const std::vector<Style>& AllStyles();

// General MIDI percussion keys used by the grooves and fills.
namespace drum {
constexpr int kKick = 36, kSideStick = 37, kSnare = 38, kClap = 39, kSnare2 = 40, kLowFloorTom = 41,
              kClosedHat = 42, kHighFloorTom = 43, kLowTom = 45, kOpenHat = 46, kLowMidTom = 47,
              kHighMidTom = 48, kCrash = 49, kHighTom = 50, kRide = 51, kTambourine = 54, kCowbell = 56,
              kPedalHat = 44, kRideBell = 53, kShaker = 82, kMaracas = 70;
}

}  // namespace tt::music
