#pragma once
#include <string>
#include <vector>

#include "tools/music/Styles.h"
#include "tools/music/Theory.h"

namespace tt::music {

// MIDI channels of the parts; 9 is General MIDI's percussion channel.
namespace channel {
constexpr int kBass = 0, kComp = 1, kPad = 2, kLeadVerse = 3, kLeadChorus = 4, kArp = 5, kCounter = 6, kLift = 7,
              kCompDouble = 8, kDrums = 9,
              kPercussion = 10;  // hand percussion where an acoustic kit plays channel 9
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

// A MIDI controller change: the filter sweeps (74, brightness) and swells (11, expression) that lead
// into a chorus.
struct Control {
  double beat = 0;
  int channel = 0;
  int controller = 0;
  int value = 0;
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
  std::vector<Control> controls;
  // The lifted last chorus may change key: from this bar on (-1: never) every pitched part sounds this
  // many semitones up.
  int keyChangeBar = -1;
  int keyChangeSemitones = 0;
  std::string arrangement;  // which entries of the style's pools the track drew
  std::string acousticKit;  // the style's sampled drum set, a file in the kit folder (empty: none)
  double lowpassHz = 0;
  double reverbRoom = 0.4, reverbDamp = 0.4, reverbLevel = 0.6;

  double SecondsPerBeat() const { return 60.0 / bpm; }
  double LengthBeats() const { return bars * 4 + kTailBeats; }
  // The beats the game plays: every one carries a drum stroke.
  int CountedBeats() const { return bars * 4 + kRingBeats; }
  double LengthSeconds() const { return LengthBeats() * SecondsPerBeat(); }
  Key KeyAt(double beat) const {
    Key k = key;
    if (keyChangeBar >= 0 && beat >= keyChangeBar * 4) k.tonic = (k.tonic + keyChangeSemitones) % 12;
    return k;
  }
};

// The section index of the lifted last chorus: the last chorus of a song with more than one; -1 when
// there is none to lift.
inline int LiftedChorus(const std::vector<Section>& sections) {
  int last = -1, count = 0;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (sections[i].kind == SectionKind::Chorus) {
      last = static_cast<int>(i);
      ++count;
    }
  }
  return count > 1 ? last : -1;
}

}  // namespace tt::music
