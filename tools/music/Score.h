#pragma once
#include <string>
#include <vector>

#include "tools/music/Styles.h"
#include "tools/music/Theory.h"

namespace tt::music {

// MIDI channels of the parts; 9 is General MIDI's percussion channel.
namespace channel {
constexpr int kBass = 0, kComp = 1, kPad = 2, kLeadVerse = 3, kLeadChorus = 4, kArp = 5, kCounter = 6, kLift = 7,
              kDrums = 9;
}

// After the last bar the song ends on one final hit on the next downbeat, which rings out. The game
// counts the file's length in beats, rounded, and the girl's last return falls on the last counted
// beat; that count must stay even, so the ring spans two whole beats (the game's last two, a soft
// tick on each) and a little under half a beat more, over which it fades to silence.
constexpr int kRingBeats = 2;
constexpr double kTailBeats = kRingBeats + 0.45;

struct Note {
  double beat = 0;    // start, in beats from the start of the file
  double length = 0;  // in beats
  int channel = 0;
  int key = 60;
  int velocity = 100;
};

struct ChannelSetup {
  int channel = 0;
  int bank = 0;
  Voice voice;
};

struct Section {
  SectionKind kind = SectionKind::Verse;
  int firstBar = 0;
  int bars = 0;
};

struct Score {
  int bpm = 120;
  int bars = 0;
  Key key;
  std::vector<Section> sections;
  std::vector<int> chords;  // scale degree of each bar's chord, plus one for the final hit
  int chordSize = 3;
  std::vector<ChannelSetup> channels;
  std::vector<Note> notes;
  std::string arrangement;  // which entries of the style's pools the seed picked
  double lowpassHz = 0;
  double reverbRoom = 0.4, reverbDamp = 0.4, reverbLevel = 0.6;

  double SecondsPerBeat() const { return 60.0 / bpm; }
  double LengthBeats() const { return bars * 4 + kTailBeats; }
  // The beats the game plays: every one carries a drum stroke.
  int CountedBeats() const { return bars * 4 + kRingBeats; }
  double LengthSeconds() const { return LengthBeats() * SecondsPerBeat(); }
};

}  // namespace tt::music
