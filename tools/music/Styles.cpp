/*
 * Builds a fixed table of musical styles, each a bundle of drum, bass, chord and melody patterns
 * with the sounds and mix settings that go with them. MakeStyles fills one Style at a time on top
 * of the header's defaults and appends it. AllStyles keeps the result in a static that is built on
 * first use and never changed, and the two lookups by name read from it. The text fields are views
 * of string literals, so they outlive all copies. The progression vectors are set up during static
 * initialization, so the first lookup has to come after that.
 */
#include "tools/music/Styles.h"

namespace tt::music {
namespace {

using namespace drum;

// Major-key progressions.
const std::vector<int> kI_V_vi_IV{0, 4, 5, 3}, kvi_IV_I_V{5, 3, 0, 4}, kI_vi_IV_V{0, 5, 3, 4},
    kIV_I_V_vi{3, 0, 4, 5}, kI_IV_vi_V{0, 3, 5, 4}, kii_V_I_vi{1, 4, 0, 5}, kIV_iii_ii_I{3, 2, 1, 0},
    kI_iii_IV_V{0, 2, 3, 4}, kIV_V_I_I{3, 4, 0, 0}, kI_I_IV_IV{0, 0, 3, 3}, kIV_V_iii_vi{3, 4, 2, 5},
    kI_V_IV_IV{0, 4, 3, 3}, kI_IV_I_V{0, 3, 0, 4}, kI_vi_ii_V{0, 5, 1, 4}, kii_iii_IV_V{1, 2, 3, 4},
    kI_I_ii_V_iii_vi_ii_V{0, 0, 1, 4, 2, 5, 1, 4}, kIV_IV_iii_vi{3, 3, 2, 5}, kIV_ii_V_I{3, 1, 4, 0},
    kI_bVII_IV_I{0, 6, 3, 0};
// Minor-key progressions.
const std::vector<int> ki_VI_III_VII{0, 5, 2, 6}, ki_VII_VI_VII{0, 6, 5, 6}, kVI_VII_i_i{5, 6, 0, 0},
    ki_iv_VII_III{0, 3, 6, 2}, ki_iv_v_i{0, 3, 4, 0}, kVI_iv_i_VII{5, 3, 0, 6}, ki_i_iv_iv{0, 0, 3, 3},
    ki_VII_i_iv{0, 6, 0, 3}, kiv_v_i_i{3, 4, 0, 0}, kVI_III_VII_i{5, 2, 6, 0}, ki_i_VI_VII{0, 0, 5, 6},
    kiv_VII_III_VI{3, 6, 2, 5}, kVI_VI_VII_VII{5, 5, 6, 6}, kiv_iv_i_i{3, 3, 0, 0}, ki_VI_iv_v{0, 5, 3, 4};

// Each block starts from a fresh Style, so a field it doesn't set keeps the header's default and
// nothing leaks over from the style before. The order of the blocks is the order StyleNames
// reports.
std::vector<Style> MakeStyles() {
  std::vector<Style> styles;

  {
    Style s;
    s.name = "pop";
    // A sampled kit named here plays the drum set, while drumKit still matters for the hand
    // percussion, such as the tambourine and shaker lanes below. Both fields therefore need a
    // sensible value.
    s.acousticKit = "Black_Pearl_4_LV2.sf2";
    s.drumKit = 0;
    s.intro = {
        {kKick, "X.......x......."}, {kSideStick, "....x.......x..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}};
    s.breakdown = {
        {kKick, "X.......X......."}, {kClosedHat, "x.o.x.o.x.o.x.o."}, {kClap, "....x.......x..."}};
    // Each entry is one feel, a verse groove followed by a chorus groove. Four characters make a
    // beat, so the beats fall on steps 0, 4, 8 and 12. The first kick lane, "X.....x.x.......",
    // strikes on steps 0, 6 and 8: beat one, halfway through beat two, and beat three. In the
    // chorus of this feel the closed hat leaves step 14 empty because the open hat sounds there.
    s.grooves = {
        {{{kKick, "X.....x.x......."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}},
         {{kKick, "X.....x.X.x....."},
          {kSnare, "....X.......X..."},
          {kClosedHat, "x.x.x.x.x.x.x..."},
          {kOpenHat, "..............o."},
          {kTambourine, "....x.......x..."}}},
        {{{kKick, "X...X...X...X..."}, {kSnare, "....X.......X..."}, {kOpenHat, "..x...x...x...x."}},
         {{kKick, "X...X...X...X..."}, {kClap, "....X.......X..."}, {kOpenHat, "..X...X...X...X."},
          {kTambourine, "..x...x...x...x."}}},
        {{{kKick, "X..x....X.x....."}, {kSnare, "....X.......X..."}, {kClosedHat, "xxxxxxxxxxxxxxxx"}},
         {{kKick, "X..x..x.X.x....."}, {kSnare, "....X.......X..o"}, {kClosedHat, "xxxxxxxxxxxxxxxx"},
          {kShaker, ".x.x.x.x.x.x.x.x"}}},
        {{{kKick, "X..x..x.X..x..x."}, {kSnare, "....X.......X..."}, {kShaker, "...x...x...x...x"}},
         {{kKick, "X..x..x.X..x..x."}, {kSnare, "....X..o....X..."}, {kShaker, "...x...x...x...x"},
          {kTambourine, ".x...x...x...x.."}}},
    };
    // The values are program, volume, pan, reverb, chorus and an optional release change, which
    // stays 0 when left out. Programs count from 0, and 0 is a real sound because Present tests
    // for zero or more. Basses in this table sit at pan 64, the centre.
    s.basses = {{33, 100, 64, 10, 0}, {34, 100, 64, 10, 0}};
    // Each pair is the verse rhythm and then the chorus rhythm. A note lasts for its own step plus
    // the holds after it: in "R-----R-R-----5-" the first root spans six steps, the next two, the
    // third six and the fifth two, which fills the 16 steps.
    s.bassFigures = {{"R-----R-R-----5-", "R-R-R-R-R-R-O-5-"},
                     {"R---R---R---5---", "R.RRR.RRR.RRO.5."},
                     {"R..R..R.R..R..5.", "R..R..R.R..R.O5A"},
                     {"R-------R---5-A-", "R-O-R-O-R-O-5-A-"}};
    // With this gate a root held for six steps sounds for 6 x 0.85 = 5.1 steps, which leaves a
    // small gap before the next note.
    s.bassGate = 0.85;
    s.comps = {{0, 84, 48, 40, 0}, {4, 86, 48, 45, 20}, {25, 80, 44, 35, 0}};
    s.compFigures = {{"x---x---x---x---", "x-x-x-x-x-x-x-x-"},
                     {"x--x--x-x--x--x-", "x--x--x-x--x--x-"},
                     {"..x...x...x...x.", "x.x.x.x.x.x.x.x."},
                     {"x-------x---x---", "x---x--xx---x--x"}};
    s.compGate = 0.9;
    s.compCenter = 62;
    // A release change of -600 cents scales the preset's release by 2 to the power -0.5, about
    // 0.71, so a chord fades sooner and blurs less into the next one.
    s.pad = {48, 66, 84, 70, 0, -600};
    s.padCenter = 67;
    s.arp = {8, 58, 96, 50, 0};
    // Digits are chord tones counted from 0 and dots are rests, so this plays eighth notes up and
    // down the chord: on C major C, E, G, E, twice per bar.
    s.arpSteps = "0.1.2.1.0.1.2.1.";
    s.arpCenter = 79;
    // Verse leads are panned right of 64 and chorus leads left of it, in this style and the
    // others, so the melody changes side as well as sound between sections.
    s.leadVerses = {{73, 96, 70, 55, 0}, {12, 100, 70, 50, 0}, {65, 88, 70, 50, 0}};
    s.leadChoruses = {{81, 76, 58, 50, 40}, {56, 88, 58, 50, 0}, {62, 80, 58, 50, 20}};
    // A counter voice sounds together with the chorus lead, so the two need room between them. The
    // first sits at pan 90, across from the chorus leads at 58; the second goes further left, to
    // 38.
    s.counters = {{48, 70, 90, 60, 0, -600}, {52, 72, 38, 60, 0, -600}};
    s.leadVerseCenter = 74;
    s.leadChorusCenter = 76;
    // Repeats are weights, not slips. Of these seven entries "x..." and "x.x." appear twice, so
    // each is drawn with odds of 2 in 7 and the others with 1 in 7. Removing a repeat changes the
    // melody's character.
    s.verseCells = {"x...", "x.x.", "x-x.", "x---", "..x.", "x.x.", "x..."};
    s.chorusCells = {"x.x.", "x.xx", "x-x-", "x..x", "x.x.", "x---"};
    // The three inner lists are the alternatives for verse, chorus and breakdown, in that order.
    // Degrees count from 0, so the first verse choice, 0 4 5 3, gives C, G, A minor and F in C
    // major, one bar each.
    s.major = {{kI_V_vi_IV, kI_vi_IV_V, kI_IV_vi_V},
               {kvi_IV_I_V, kIV_I_V_vi, kIV_V_iii_vi},
               {kIV_V_I_I, kii_iii_IV_V}};
    // Degrees here count along the minor scale: 0 5 2 6 in A minor gives A minor, F, C and G.
    s.minor = {{ki_VI_III_VII, ki_iv_VII_III}, {kVI_VII_i_i, kVI_iv_i_VII}, {ki_iv_v_i, kiv_iv_i_i}};
    s.reverbRoom = 0.5;
    // No other style sets this, so only pop moves its last chorus up, here by one semitone.
    s.liftSemitones = 1;
    // The vector takes a copy, so a field set after this line would be lost.
    styles.push_back(s);
  }
  {
    Style s;
    s.name = "funk";
    s.acousticKit = "Black_Pearl_4_LV2.sf2";
    s.drumKit = 8;
    // Steps with an odd index come late by 0.14 of a sixteenth. At 100 beats per minute a
    // sixteenth lasts 150 ms, so the delay is 21 ms. The ghost strokes of the "Xgxg" hats fall on
    // those steps, while the accents stay on the grid.
    s.swing = 0.14;
    // The kick is on one and three in every feel and the snare on two and four; the syncopation is in
    // the softer strokes between them.
    s.intro = {{kKick, "X.......X......."}, {kSnare, "....X.......X..."}, {kClosedHat, "XgxgXgxgXgxgXgxg"}};
    s.breakdown = {
        {kKick, "X.......X......."}, {kClosedHat, "XgxgXgxgXgxgXgxg"}, {kClap, "....X.......X..."}};
    // In the first chorus the closed hat stops before step 15 so that the open hat can take that
    // step, the last sixteenth before the next bar.
    s.grooves = {
        {{{kKick, "X..o..o.X..o...."}, {kSnare, "....X..g.g..X..g"}, {kClosedHat, "XgxgXgxgXgxgXgxg"}},
         {{kKick, "X..o..o.X.o..o.."},
          {kSnare, "....X..g.g..X..g"},
          {kClosedHat, "XgxgXgxgXgxgXgx."},
          {kOpenHat, "...............x"},
          {kTambourine, "....x.......x..."}}},
        {{{kKick, "X.o.....X..o.o.."}, {kSnare, "....X.g.....X.g."}, {kClosedHat, "x.x.x.x.x.x.x.o."},
          {kOpenHat, "..............x."}},
         {{kKick, "X.o...o.X..o.o.."},
          {kSnare, "....X.g..g..X.g."},
          {kClosedHat, "x.xox.xox.xox.xo"},
          {kCowbell, "x...x...x...x..."}}},
        {{{kKick, "X......oX.....o."}, {kSnare, "....X.......X..."}, {kClosedHat, "XoxoXoxoXoxoXoxo"}},
         {{kKick, "X..o...oX.o...o."},
          {kSnare, "....X.g.....X..g"},
          {kRide, "x.x.x.x.x.x.x.x."},
          {kClosedHat, "..o...o...o...o."}}},
    };
    s.basses = {{36, 100, 64, 8, 0}, {37, 100, 64, 8, 0}, {38, 92, 64, 8, 0}};
    s.bassFigures = {{"R..R..O...R.5.A.", "R..RO.R.R..O5.A."},
                     {"R.O.R..RO..R5.A.", "R.ORR..RO.OR5.A."},
                     {"R--.RO.R.R.O5.R.", "R--.RO.RR-.O5OA."}};
    // The figures above use few holds, and by the step language a lone step spans one sixteenth.
    // Half of that sounds, which gives a short, plucked line with silence between the notes.
    s.bassGate = 0.5;
    s.comps = {{28, 82, 40, 30, 20}, {7, 80, 40, 30, 0}};
    s.compFigures = {{"..x..x....x..x..", "x.x..x.xx.x..x.x"},
                     {".x.x.x.x.x.x.x.x", "xx.x.xx.xx.x.xx."},
                     {"x..x..x.x..x..x.", "x..x..x.x..xx.x."}};
    s.compGate = 0.35;
    s.compCenter = 64;
    // Chords gain a fourth tone, the seventh, on top of the triad.
    s.sevenths = true;
    s.pad = {16, 58, 92, 50, 30};
    s.padCenter = 64;
    s.leadVerses = {{65, 92, 74, 45, 0}, {66, 90, 74, 45, 0}};
    s.leadChoruses = {{61, 90, 54, 45, 0}, {56, 92, 54, 45, 0}};
    s.counters = {{62, 66, 80, 45, 0}, {17, 64, 84, 40, 20}};
    s.leadVerseCenter = 70;
    s.leadChorusCenter = 72;
    s.verseCells = {"x...", "..x.", "x..x", ".x.x", "x.x.", "x---"};
    s.chorusCells = {"x.x.", "x..x", "x-.x", ".xx.", "x.x.", "xx.x"};
    s.major = {{kI_I_IV_IV, kI_bVII_IV_I}, {kIV_V_I_I, kii_V_I_vi}, {kI_I_IV_IV}};
    s.minor = {{ki_i_iv_iv, ki_VII_i_iv}, {kVI_VII_i_i, kiv_v_i_i}, {kiv_iv_i_i}};
    s.reverbRoom = 0.3;
    s.reverbLevel = 0.45;
    styles.push_back(s);
  }
  {
    Style s;
    s.name = "chiptune";
    // No acousticKit is set, so the General MIDI kit plays all the drums. The pad and arp also
    // keep program -1, which means this style has neither part.
    s.drumKit = 24;
    s.intro = {{kKick, "X...x...X...x..."}, {kClosedHat, "..x...x...x...x."}};
    s.breakdown = {{kKick, "X...x...X...x..."}, {kClosedHat, "x.x.x.x.x.x.x.x."}};
    // The backbeat uses kSnare2 throughout rather than kSnare, so anything that looks for snare
    // strokes by key has to know both.
    s.grooves = {
        {{{kKick, "X.....x.X......."}, {kSnare2, "....X.......X..."}, {kClosedHat, "x.x.x.x.x.x.x.x."}},
         {{kKick, "X...X...X...X..."}, {kSnare2, "....X.......X..."}, {kClosedHat, "xoooxoooxoooxooo"}}},
        {{{kKick, "X..x..x.X..x...."}, {kSnare2, "....X.......X.o."}, {kClosedHat, ".x.x.x.x.x.x.x.x"}},
         {{kKick, "X.x.X.x.X.x.X.x."}, {kSnare2, "....X.......X..."}, {kClosedHat, ".xxx.xxx.xxx.xxx"}}},
        {{{kKick, "X.......X.x....."}, {kSnare2, "....X..o....X..."}, {kClosedHat, "..x...x...x...x."}},
         {{kKick, "X...X...X...X..."}, {kSnare2, "....X.......X..."}, {kOpenHat, "..x...x...x...x."}}},
        // Three-three-two: the kick and the hats push across the beat, the snare holds two and four.
        {{{kKick, "X..x..x.X..x..x."}, {kSnare2, "....X.......X..."}, {kClosedHat, "...x..x....x..x."}},
         {{kKick, "X..x..x.X..x..x."}, {kSnare2, "....X.......X..."}, {kOpenHat, "...x..x....x..x."}}},
    };
    // Replaces the default drum voice to lower the reverb from 30 to 10 and the volume from 110 to
    // 104. Aggregate values are given by position, so the program and pan must be written out even
    // though they equal the defaults.
    s.drums = {0, 104, 64, 10, 0};
    s.basses = {{80, 74, 64, 5, 0}, {81, 70, 64, 5, 0}};
    // Three bass figures stand beside four grooves and four chord figures. The pools are not
    // paired by position, and an index that fits one can be out of range for another.
    s.bassFigures = {{"R.O.R.O.R.O.R.O.", "R.O.R.O.5.O.R.O."},
                     {"R-R-O-R-R-R-O-5-", "RRORRRORRRORRRO5"},
                     {"R..RR..RR..RR.5.", "R.ORR.ORR.OR5.OA"}};
    s.bassGate = 0.6;
    // An octave above the default of 28. Roots fall between 40 and 51, and an 'O' step reaches 52
    // to 63.
    s.bassLow = 40;
    s.comps = {{80, 50, 36, 15, 0}, {81, 46, 36, 15, 0}};
    // This mode changes the language of compFigures: they must hold tone digits and rests, not the
    // 'x' and '-' of the chord modes. Change the two together.
    s.compMode = CompMode::Arp;
    // Digits go up to 3, a fourth chord tone, although this style leaves sevenths off.
    s.compFigures = {{"0.1.2.1.0.1.2.1.", "0120012001200120"},
                     {"0.2.1.2.0.2.1.2.", "0212021202120212"},
                     {"012.012.012.012.", "0123210101232101"},
                     {"0..1..2.0..1..2.", "0..2..1.0..2..1."}};
    s.compGate = 0.7;
    s.compCenter = 64;
    s.leadVerses = {{80, 80, 72, 15, 0}, {81, 72, 72, 15, 0}};
    s.leadChoruses = {{81, 74, 56, 20, 30}, {80, 78, 56, 20, 30}};
    s.counters = {{80, 56, 90, 15, 0}, {11, 70, 90, 30, 0}};
    s.leadVerseCenter = 76;
    s.leadChorusCenter = 79;
    // In a cell such as "xxxx" each sixteenth sounds for three quarters of its step, so repeated
    // pitches are heard as separate notes.
    s.leadGate = 0.75;
    s.verseCells = {"x.x.", "xxx.", "x...", "x.xx", "x-x-", "x.x."};
    s.chorusCells = {"xxxx", "x.xx", "xx.x", "x.x.", "xxx.", "x.x."};
    s.major = {{kI_vi_IV_V, kI_V_vi_IV}, {kIV_V_I_I, kIV_V_iii_vi}, {kI_iii_IV_V}};
    s.minor = {{ki_VI_III_VII, ki_VII_VI_VII}, {kVI_VII_i_i, ki_iv_VII_III}, {kVI_iv_i_VII}};
    // The room and the level below are the lowest in the table, in keeping with the small reverb
    // values of most of its voices.
    s.reverbRoom = 0.2;
    s.reverbLevel = 0.3;
    styles.push_back(s);
  }
  {
    Style s;
    s.name = "lofi";
    s.drumKit = 8;
    // A strong swing: each pair of sixteenths divides about 65 to 35. The kick on step 7 of the
    // first feel moves toward the one on step 8, while the hats on even steps stay in place.
    s.swing = 0.3;
    s.intro = {
        {kKick, "X.......x......."}, {kSideStick, "....x.......x..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}};
    s.breakdown = {
        {kKick, "X.......x......."}, {kClosedHat, "x.o.x.o.x.o.x.o."}, {kSideStick, "....x.......x..."}};
    s.grooves = {
        {{{kKick, "X......xX.x....."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}},
         {{kKick, "X......x.xX....."},
          {kSnare, "....X.......X..g"},
          {kClosedHat, "x.oox.o.x.oox.o."},
          {kMaracas, "..o...o...o...o."}}},
        {{{kKick, "X..x....X......."}, {kSnare, "....X.......X..."}, {kClosedHat, "xxx.xxx.xxx.xxx."}},
         {{kKick, "X..x....X.x....."}, {kSnare, "....X..g....X..."}, {kRide, "x.x.x.x.x.x.x.x."}}},
        {{{kKick, "X.......X..x...."}, {kSideStick, "....X.......X..."}, {kShaker, "x.xxx.xxx.xxx.xx"}},
         {{kKick, "X.x.....X..x...."}, {kSnare, "....X.......X.g."}, {kClosedHat, "x.x.x.x.x.x.x.x."}}},
    };
    // Louder than the other styles' kits: the master's low-pass takes the edge off the hats.
    s.drums = {0, 116, 64, 35, 0};
    s.basses = {{32, 108, 64, 10, 0}, {33, 104, 64, 10, 0}};
    s.bassFigures = {{"R-------5-----A-", "R-----R-5---O-A-"},
                     {"R-----.RR-------", "R-----.RR---5-A-"},
                     {"R---5---R---3---", "R---5---R--O5-A-"}};
    s.bassGate = 0.9;
    s.comps = {{4, 86, 44, 60, 30}, {0, 82, 44, 60, 0}};
    s.compFigures = {{"x---------x-----", "x-----x---x-----"},
                     {"x-----------x---", "x-----x-----x---"},
                     {"..x-------..x---", "x-..x-----..x---"}};
    // A gate of 1 leaves no gap. In "x---------x-----" the chords span ten and six steps, so
    // together they cover the whole bar.
    s.compGate = 1.0;
    s.compCenter = 62;
    s.sevenths = true;
    s.pad = {89, 58, 88, 70, 0, -1200};
    s.leadVerses = {{11, 90, 80, 60, 0}, {8, 86, 80, 60, 0}};
    s.leadChoruses = {{59, 84, 52, 55, 0}, {66, 80, 52, 55, 0}};
    s.counters = {{73, 64, 90, 60, 0}, {4, 64, 90, 60, 0}};
    // The melody's centre drops from 74 in the verse to 72 in the chorus. In the other styles it
    // rises or stays the same.
    s.leadVerseCenter = 74;
    s.leadChorusCenter = 72;
    // The cell "...." is a whole beat of silence, drawn one time in six, and it lets the verse
    // melody breathe.
    s.verseCells = {"x...", "x--.", "..x.", "x..x", "....", "x---"};
    s.chorusCells = {"x.x.", "x..x", "x---", ".x.x", "x-x.", "x..."};
    s.major = {{kii_V_I_vi, kI_vi_ii_V, kIV_iii_ii_I}, {kIV_V_iii_vi, kIV_IV_iii_vi}, {kIV_ii_V_I}};
    s.minor = {{ki_iv_VII_III, ki_VI_iv_v}, {kVI_VII_i_i, kiv_VII_III_VI}, {kiv_iv_i_i}};
    // The only style with a filter on the master; the others leave this at 0, which means none.
    s.lowpassHz = 8500.0;
    s.reverbRoom = 0.6;
    s.reverbDamp = 0.6;
    s.reverbLevel = 0.7;
    styles.push_back(s);
  }
  {
    Style s;
    s.name = "rock";
    s.acousticKit = "Red_Zeppelin_4_LV2.sf2";
    s.drumKit = 16;
    s.intro = {{kKick, "X.......X......."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.x.x.x.x.x.x.x."}};
    s.breakdown = {
        {kKick, "X...X...X...X..."}, {kLowTom, "..x...x...x...x."}, {kClosedHat, "o.o.o.o.o.o.o.o."}};
    s.grooves = {
        {{{kKick, "X.......X.X....."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.x.x.x.x.x.x.x."}},
         {{kKick, "X.x.....X.X....."}, {kSnare, "....X.......X..."}, {kRide, "x.x.x.x.x.x.x.x."}}},
        {{{kKick, "X...X.x.X...X.x."}, {kSnare, "....X.......X..."}, {kClosedHat, "xxxxxxxxxxxxxxxx"}},
         {{kKick, "X.x.X.x.X.x.X.x."}, {kSnare, "....X.......X..."}, {kCrash, "x.......x......."},
          {kClosedHat, "..x...x...x...x."}}},
        {{{kKick, "X..x..x.X..x..x."}, {kSnare, "....X.......X..o"}, {kClosedHat, "x..xx..xx..xx..x"}},
         {{kKick, "X..x..x.X..x..x."}, {kSnare, "....X..o....X..."}, {kRide, "...x...x...x...x"},
          {kTambourine, ".x...x...x...x.."}}},
    };
    s.basses = {{34, 104, 64, 8, 0}, {33, 104, 64, 8, 0}};
    s.bassFigures = {{"R.R.R.R.R.R.R.R.", "R.R.R.R.R.R.5.A."},
                     {"RRRRRRRRRRRRRRRR", "RRRRRRRRO.O.5.A."},
                     {"R..R..R.R..R..5.", "R..R..R.R..R.O5A"}};
    s.bassGate = 0.8;
    s.comps = {{29, 80, 58, 30, 0}, {30, 76, 58, 30, 0}};
    // Power chords have no third, so the same shape serves major and minor chords, and heavy
    // distortion stays clear.
    s.compMode = CompMode::Power;
    // The second pair's verse strikes on steps 0, 3, 6, 8, 11 and 14, the same rhythm as the kick
    // of the third feel and the third bass figure. Its different place in the list is harmless
    // because the parts are drawn separately.
    s.compFigures = {{"x.x.x.x.x.x.x.x.", "x-------x-----x-"},
                     {"x..x..x.x..x..x.", "x-x-x-x-x-x-x-x-"},
                     {"xxxxxxxxxxxxxxxx", "x---x---x---x---"}};
    s.compGate = 0.5;
    // Twelve semitones below the default of 62, which keeps the guitars an octave under the usual
    // chord range.
    s.compCenter = 50;
    s.pad = {48, 52, 90, 60, 0, -600};
    s.leadVerses = {{27, 90, 66, 45, 20}, {26, 88, 66, 45, 20}};
    s.leadChoruses = {{30, 76, 52, 40, 0}, {29, 80, 52, 40, 0}};
    s.counters = {{16, 62, 84, 40, 0}, {49, 66, 90, 50, 0, -600}};
    s.leadVerseCenter = 69;
    s.leadChorusCenter = 71;
    s.verseCells = {"x...", "x.x.", "x---", "..x.", "x-x.", "x.x."};
    s.chorusCells = {"x---", "x.x.", "x-x-", "x..x", "x.x."};
    s.major = {{kI_V_vi_IV, kI_V_IV_IV, kI_IV_I_V}, {kIV_I_V_vi, kIV_V_I_I, kvi_IV_I_V}, {kI_I_IV_IV}};
    s.minor = {{ki_VI_III_VII, ki_VII_VI_VII}, {kVI_VII_i_i, kVI_III_VII_i}, {ki_i_VI_VII}};
    s.reverbRoom = 0.45;
    styles.push_back(s);
  }
  {
    Style s;
    s.name = "bossa";
    s.drumKit = 40;
    s.intro = {{kKick, "X..xX..xX..xX..x"}, {kClosedHat, "xgggxgggxgggxggg"}};
    s.breakdown = {{kKick, "X...X...X...X..."}, {kMaracas, "xoooxoooxoooxooo"}};
    // The side stick of the first feel strikes on steps 0, 3, 6, 10 and 13. The gaps of 3, 3, 4, 3
    // and 3 steps add up to 16, so the figure fits one bar and repeats evenly.
    s.grooves = {
        {{{kKick, "X..xX..xX..xX..x"}, {kSideStick, "x..x..x...x..x.."}, {kClosedHat, "xgggxgggxgggxggg"}},
         {{kKick, "X..xX..xX..xX..x"}, {kSideStick, "x..x..x...x..x.."}, {kRide, "x.x.x.x.x.x.x.x."}}},
        {{{kKick, "X...X..xX...X..x"}, {kSideStick, "..x..x...x..x..."}, {kShaker, "xoxoxoxoxoxoxoxo"}},
         {{kKick, "X...X..xX...X..x"}, {kSideStick, "..x..x...x..x..."}, {kClosedHat, "x.x.x.x.x.x.x.x."},
          {kTambourine, "....x.......x..."}}},
        {{{kKick, "X...x...X...x..."}, {kSideStick, "....x.......x..."}, {kClosedHat, "x.xxx.xxx.xxx.xx"}},
         {{kKick, "X...X..xX...X..x"}, {kSideStick, "x..x..x...x..x.."}, {kRide, "x.oxx.oxx.oxx.ox"}}},
    };
    s.drums = {0, 104, 64, 40, 0};
    s.basses = {{32, 104, 64, 12, 0}, {33, 100, 64, 12, 0}};
    s.bassFigures = {{"R-----5-R-----5-", "R-----5-R---3-5-"},
                     {"R--5--R-5--R--5-", "R--5--R-5--3--5-"},
                     {"R---5---R---5---", "R---5---3---5--A"}};
    s.bassGate = 0.9;
    s.comps = {{24, 92, 46, 45, 0}, {0, 84, 46, 45, 0}};
    // The first figure follows the side stick of the first feel, steps 0, 3, 6, 10 and 13. Verse
    // and chorus are written out alike because an omitted chorus would be an empty view, not a
    // copy of the verse.
    s.compFigures = {{"x--x--x---x--x--", "x--x--x---x--x--"},
                     {"..x..x...x..x...", "x.x..x...x..x.x."},
                     {"x-.x-.x-.x-.x-.x", "x--x--x-x--x--x-"}};
    s.compGate = 0.8;
    s.compCenter = 60;
    s.sevenths = true;
    s.pad = {48, 50, 86, 70, 0, -600};
    s.leadVerses = {{73, 92, 76, 60, 0}, {65, 86, 76, 60, 0}};
    s.leadChoruses = {{11, 90, 56, 60, 0}, {22, 80, 56, 55, 0}};
    s.counters = {{48, 62, 90, 60, 0, -600}, {71, 68, 90, 55, 0}};
    s.leadVerseCenter = 76;
    s.leadChorusCenter = 76;
    s.verseCells = {"x...", "x--x", "..x.", "x-x.", ".x..", "x---"};
    s.chorusCells = {"x.x.", "x..x", "x-x.", ".x.x", "x---", "x.x."};
    // The first verse choice has eight chords and so lasts eight bars, while the others have four.
    // Take the length from the vector rather than assuming four.
    s.major = {{kI_I_ii_V_iii_vi_ii_V, kI_vi_ii_V}, {kIV_IV_iii_vi, kii_V_I_vi}, {kIV_ii_V_I}};
    s.minor = {{ki_iv_VII_III, ki_i_iv_iv}, {kiv_VII_III_VI, kVI_VII_i_i}, {kiv_v_i_i}};
    s.reverbRoom = 0.55;
    s.reverbLevel = 0.65;
    styles.push_back(s);
  }
  {
    Style s;
    s.name = "electro";
    s.drumKit = 25;
    // The beat leads even where the hats run: a closed hat on every beat with the kick, the
    // off-beat hats softer, so the pulse stays clear on speakers that lose the kick's low end.
    s.intro = {{kKick, "X...X...X...X..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}, {kClap, "....x.......x..."}};
    s.breakdown = {
        {kKick, "X.......X......."}, {kClosedHat, "x...x...x...x..."}, {kClap, "....x.......x..."}};
    // The clap stands in for the snare, with accents on steps 4 and 12 in every feel. Where the
    // kick leaves beats two and four empty, as in the second feel, the clap alone carries them.
    s.grooves = {
        {{{kKick, "X...X...X...X..."}, {kClap, "....X.......X..."}, {kOpenHat, "..x...x...x...x."}},
         {{kKick, "X...X...X...X..."}, {kClap, "....X.......X..."}, {kOpenHat, "..X...X...X...X."},
          {kShaker, ".x...x...x...x.."}}},
        {{{kKick, "X.....x.X.x....."}, {kClap, "....X.......X..."}, {kClosedHat, "xxxxxxxxxxxxxxxx"}},
         {{kKick, "X.....x.X.x...x."}, {kClap, "....X.......X..."}, {kClosedHat, "xxxxxxxxxxxxxxxx"},
          {kTambourine, ".x.x.x.x.x.x.x.x"}}},
        {{{kKick, "X..x..x.X..x..x."}, {kClap, "....X.......X..."}, {kClosedHat, "...x...x...x...x"}},
         {{kKick, "X..x..x.X..x..x."}, {kClap, "....X.......X..."}, {kClosedHat, "...x...x...x...x"},
          {kCowbell, ".x..x..x.x..x..x"}}},
        {{{kKick, "X...X...X...X..o"}, {kClap, "....X.......X..."}, {kRide, "x.o.x.o.x.o.x.o."}},
         {{kKick, "X...X...X...X.o."}, {kClap, "....X..o....X..."}, {kRide, "x.x.x.x.x.x.x.x."},
          {kShaker, "xoxoxoxoxoxoxoxo"}}},
        {{{kKick, "X..x....X.x....x"}, {kClap, "....X.......X..."}, {kClosedHat, "x.ox.xo.x.ox.xo."}},
         {{kKick, "X..x....X.x..x.x"}, {kClap, "....X.......X..."}, {kClosedHat, "x.ox.xo.x.ox.xo."},
          {kOpenHat, "......o.......o."}}},
    };
    s.drums = {0, 108, 64, 25, 0};
    s.basses = {{39, 100, 64, 5, 0}, {38, 100, 64, 5, 0}, {87, 80, 64, 5, 0}};
    // The first verse figure plays on steps 2, 6, 10 and 14 only, so it falls between the kicks of
    // a four-on-the-floor feel instead of covering them.
    s.bassFigures = {{"..R...R...R...R.", "..R.R.R...R.R.RO"},
                     {"R.RRR.RRR.RRR.RR", "RRORRRORRRORRROR"},
                     {"R--.R..RR--.R.5.", "R-R.R.ORR-R.R.5O"},
                     {"R...O...R...O...", "R.O.R.O.R.O.5.O."},
                     {"R..R..R.R..R..R.", "R..R..R.R..R..5A"}};
    s.bassGate = 0.6;
    s.comps = {{63, 70, 44, 45, 30}, {62, 66, 44, 45, 30}, {90, 64, 44, 45, 30}};
    s.compFigures = {{"..x...x...x...x.", "..x..x..x.x..x.x"},
                     {"x..x..x...x..x..", "x..x..x.x..x..x."},
                     {"x-------x-------", "x---x---x---x---"},
                     {".x..x..x.x..x..x", ".x..x..x.x..x.xx"},
                     {"x.x...x.x.x...x.", "x.x.x.x.x.x...x."}};
    s.compGate = 0.4;
    s.compCenter = 62;
    s.pad = {89, 62, 84, 70, 0, -1200};
    s.arp = {81, 50, 100, 50, 0};
    // One tone on each sixteenth: 0, 1, 2, 1 on every beat, twice as dense as pop's eighth notes.
    s.arpSteps = "0121012101210121";
    s.arpCenter = 72;
    s.leadVerses = {{81, 78, 72, 50, 30}, {80, 74, 72, 50, 30}, {98, 80, 72, 55, 0}};
    s.leadChoruses = {{87, 76, 56, 45, 0}, {84, 74, 56, 45, 0}, {81, 76, 56, 45, 20}};
    s.counters = {{91, 62, 90, 60, 0, -1200}, {95, 62, 40, 60, 0, -1200}};
    s.leadVerseCenter = 74;
    s.leadChorusCenter = 74;
    s.leadGate = 0.8;
    s.verseCells = {"x...", "x.x.", "..x.", "x-x.", "x---", "x..x"};
    s.chorusCells = {"x.x.", "x.xx", "x..x", "xx.x", "x-x-", "x.x."};
    s.major = {{kvi_IV_I_V, kI_V_vi_IV}, {kIV_V_iii_vi, kIV_I_V_vi}, {kIV_V_I_I}};
    s.minor = {{ki_VI_III_VII, ki_i_VI_VII}, {kVI_III_VII_i, ki_iv_VII_III}, {kVI_VI_VII_VII}};
    s.reverbRoom = 0.55;
    styles.push_back(s);
  }
  {
    Style s;
    s.name = "reggae";
    s.acousticKit = "Black_Pearl_4_LV2.sf2";
    s.drumKit = 0;
    s.swing = 0.2;
    // Steppers: a kick on every beat under the rim on two and four; the guitar's skank on the off-beats.
    s.intro = {{kKick, "X...x...X...x..."}, {kSideStick, "....x.......x..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}};
    s.breakdown = {{kKick, "X...x...X...x..."}, {kSideStick, "....x.......x..."}, {kShaker, "x.o.x.o.x.o.x.o."}};
    s.grooves = {
        {{{kKick, "X...X...X...X..."}, {kSideStick, "....X.......X..."}, {kClosedHat, "x.xox.xox.xox.xo"}},
         {{kKick, "X...X...X...X..."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.xox.xox.xox.xo"},
          {kOpenHat, "..............o."}}},
        {{{kKick, "X.......X...X..."}, {kSideStick, "....X..o....X..."}, {kClosedHat, "xoxoxoxoxoxoxoxo"}},
         {{kKick, "X...X...X...X..."}, {kSnare, "....X..o....X..o"}, {kRide, "x.x.x.x.x.x.x.x."}}},
    };
    s.drums = {0, 106, 64, 40, 0};
    s.basses = {{33, 110, 64, 10, 0}, {38, 100, 64, 10, 0}};
    s.bassFigures = {{"R---..5-R-..O-5-", "R---..5-R-.RO-5A"}, {"R-.R..R-5-.5..A-", "R-.R..R-5-.5O.A-"}};
    s.bassGate = 0.8;
    s.comps = {{27, 78, 50, 35, 0}, {17, 70, 50, 35, 0}};
    // Swing delays odd steps only. The skank on steps 2, 6, 10 and 14 therefore stays exactly on
    // the off-beat, and just the extra stroke on step 15 of the first chorus figure comes late.
    s.compFigures = {{"..x...x...x...x.", "..x...x...x...xx"}, {"..x.x.x...x.x.x.", "..x...x.x.x...x."}};
    // A chord of one step sounds for 0.3 of a sixteenth, about 56 ms at 80 beats per minute, which
    // makes the chop.
    s.compGate = 0.3;
    s.compCenter = 64;
    s.pad = {16, 52, 84, 50, 0};
    s.padCenter = 60;
    s.leadVerses = {{22, 84, 72, 55, 0}, {21, 82, 72, 55, 0}};
    s.leadChoruses = {{56, 86, 56, 55, 0}, {65, 84, 56, 55, 0}};
    s.counters = {{61, 64, 84, 50, 0}, {11, 70, 84, 55, 0}};
    s.leadVerseCenter = 72;
    s.leadChorusCenter = 74;
    s.verseCells = {"x...", "x.x.", "..x.", "x--.", "x-x.", "...."};
    s.chorusCells = {"x.x.", "x..x", "x-x.", ".x.x", "x---"};
    s.major = {{kI_IV_I_V, kI_I_IV_IV}, {kIV_V_I_I, kI_V_IV_IV}, {kIV_ii_V_I}};
    s.minor = {{ki_i_iv_iv, ki_VII_i_iv}, {kVI_VII_i_i, kiv_v_i_i}, {kiv_iv_i_i}};
    s.reverbRoom = 0.6;
    s.reverbLevel = 0.7;
    styles.push_back(s);
  }
  {
    Style s;
    s.name = "disco";
    s.acousticKit = "Black_Pearl_4_LV2.sf2";
    s.drumKit = 0;
    // Four on the floor; the open hat between the beats is kept under the closed hat on them.
    s.intro = {{kKick, "X...X...X...X..."}, {kClosedHat, "x...x...x...x..."}, {kOpenHat, "..o...o...o...o."}};
    s.breakdown = {{kKick, "X...x...X...x..."}, {kClap, "....x.......x..."}, {kTambourine, "x.x.x.x.x.x.x.x."}};
    s.grooves = {
        {{{kKick, "X...X...X...X..."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}},
         {{kKick, "X...X...X...X..."}, {kClap, "....X.......X..."}, {kClosedHat, "x...x...x...x..."},
          {kOpenHat, "..o...o...o...o."}, {kTambourine, "xoxoxoxoxoxoxoxo"}}},
        {{{kKick, "X...X...X...X..."}, {kSnare, "....X.......X..."}, {kClosedHat, "xoxoxoxoxoxoxoxo"}},
         {{kKick, "X...X...X...X..."}, {kSnare, "....X..o....X..."}, {kOpenHat, "..x...x...x...x."},
          {kCowbell, "x..x..x...x..x.."}}},
    };
    s.drums = {0, 108, 64, 35, 0};
    s.basses = {{36, 104, 64, 10, 0}, {38, 100, 64, 10, 0}};
    // The first figure puts the root on each beat and its octave halfway to the next, on the same
    // steps as the open hat of the first chorus groove.
    s.bassFigures = {{"R.O.R.O.R.O.R.O.", "R.O.R.O.R.O.5.O."}, {"ROR.ROR.ROR.RO5.", "RORORORORORO5O5A"}};
    s.bassGate = 0.55;
    s.comps = {{28, 78, 40, 30, 20}, {4, 80, 44, 40, 20}};
    s.compFigures = {{".x.x.x.x.x.x.x.x", "xx.xxx.xxx.xxx.x"}, {"..x...x...x...x.", "x.x.x.x.x.x.x.x."}};
    s.compGate = 0.35;
    s.compCenter = 64;
    s.sevenths = true;
    s.pad = {48, 64, 84, 70, 0, -600};
    s.padCenter = 67;
    s.leadVerses = {{61, 86, 72, 50, 0}, {73, 88, 72, 55, 0}};
    s.leadChoruses = {{49, 88, 56, 60, 0, -600}, {62, 84, 56, 50, 20}};
    s.counters = {{61, 66, 90, 50, 0}, {48, 64, 90, 60, 0, -600}};
    s.leadVerseCenter = 72;
    s.leadChorusCenter = 76;
    s.verseCells = {"x.x.", "x...", "x-x.", "..x.", "x.xx", "x---"};
    s.chorusCells = {"x.x.", "x.xx", "x-x-", "x..x", "x---", "xx.x"};
    s.major = {{kI_vi_ii_V, kIV_V_iii_vi}, {kii_V_I_vi, kIV_I_V_vi}, {kii_iii_IV_V}};
    s.minor = {{ki_iv_VII_III, kVI_VII_i_i}, {ki_VI_iv_v, kVI_iv_i_VII}, {kiv_v_i_i}};
    s.reverbRoom = 0.5;
    styles.push_back(s);
  }
  {
    Style s;
    s.name = "swing";
    s.drumKit = 32;
    // Delays the second eighth of each beat by a third of an eighth, from 0.5 to about 0.67 of the
    // beat, which is the last note of a triplet. The ride and ghost snare strokes on steps 6 and
    // 14 move together. The sixteenth swing stays at 0.
    s.swingEighths = 0.33;
    // The ride's ding, ding-a on every beat, the hat's foot on two and four, the kick feathered on
    // every beat; the walking bass names each beat again.
    s.intro = {{kKick, "x...x...x...x..."}, {kRide, "X...X.x.X...X.x."}, {kPedalHat, "....x.......x..."}};
    s.breakdown = {{kKick, "x...o...x...o..."}, {kRide, "X...X...X...X..."}, {kPedalHat, "....x.......x..."}};
    s.grooves = {
        {{{kKick, "x...o...x...o..."}, {kRide, "X...X.x.X...X.x."}, {kPedalHat, "....x.......x..."},
          {kSnare, "......g.......g."}},
         {{kKick, "x...o...x...o..."}, {kRide, "X...X.x.X...X.x."}, {kPedalHat, "....x.......x..."},
          {kSnare, "..g...g...g..o.."}}},
        {{{kKick, "x...o...x...o..."}, {kRide, "X.x.X.x.X.x.X.x."}, {kSideStick, "....x.......x..."}},
         {{kKick, "x...o..ox...o..."}, {kRide, "X...X.x.X...X.x."}, {kSnare, "....x..g....x..g"},
          {kPedalHat, "....x.......x..."}}},
    };
    s.drums = {0, 106, 64, 45, 0};
    s.basses = {{32, 112, 64, 14, 0}, {33, 106, 64, 14, 0}};
    // One note per beat. In a bar of C before a bar of G the first figure plays C, E, G and F
    // sharp, the last leading up by a semitone. The 'A' step depends on the next bar's chord, so a
    // bar can't be worked out alone.
    s.bassFigures = {{"R...3...5...A...", "R...3...5...A..."}, {"R...5...O...A...", "R...3...5...O.A."}};
    s.bassGate = 0.85;
    // Roots fall between 31 and 42. An 'A' step before a root of 31 goes one lower, to 30.
    s.bassLow = 31;
    s.comps = {{0, 80, 48, 45, 0}, {26, 78, 48, 40, 0}};
    s.compFigures = {{"x.....x.........", "x.....x.....x..."}, {"....x.......x...", "..x.....x.....x."}};
    s.compGate = 0.5;
    s.compCenter = 60;
    s.sevenths = true;
    s.leadVerses = {{66, 86, 76, 55, 0}, {11, 90, 76, 55, 0}};
    s.leadChoruses = {{56, 84, 56, 55, 0}, {65, 86, 56, 55, 0}};
    s.counters = {{57, 64, 84, 50, 0}, {66, 62, 84, 50, 0}};
    s.leadVerseCenter = 72;
    s.leadChorusCenter = 74;
    s.verseCells = {"x...", "x.x.", "..x.", "x---", "x-x.", "x.x."};
    s.chorusCells = {"x.x.", "x-x.", "x...", "..x.", "x.xx", "x---"};
    s.major = {{kI_vi_ii_V, kI_I_ii_V_iii_vi_ii_V}, {kii_V_I_vi, kIV_IV_iii_vi}, {kIV_ii_V_I}};
    s.minor = {{ki_iv_VII_III, ki_VI_iv_v}, {kiv_VII_III_VI, kiv_v_i_i}, {kiv_iv_i_i}};
    s.reverbRoom = 0.5;
    s.reverbLevel = 0.6;
    styles.push_back(s);
  }
  {
    Style s;
    s.name = "breakbeat";
    s.drumKit = 25;
    // Fast two-step: kick on one and three, snare on two and four, running hats between them.
    s.intro = {{kKick, "X.......X......."}, {kClosedHat, "x.o.x.o.x.o.x.o."}, {kSnare, "....x.......x..."}};
    s.breakdown = {{kKick, "X.......x......."}, {kRide, "x.x.x.x.x.x.x.x."}, {kClap, "....x.......x..."}};
    s.grooves = {
        {{{kKick, "X.......X.x....."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.x.x.x.x.x.x.x."}},
         {{kKick, "X.x.....X.x....."}, {kSnare, "....X..o....X..."}, {kClosedHat, "xoxoxoxoxoxoxoxo"},
          {kRide, "x...x...x...x..."}}},
        {{{kKick, "X.....x.X......."}, {kSnare, "....X.......X..o"}, {kShaker, "xoxoxoxoxoxoxoxo"}},
         {{kKick, "X.....x.X..x...."}, {kSnare, "....X..g.g..X..o"}, {kClosedHat, "x.x.x.x.x.x.x.x."},
          {kTambourine, "..x...x...x...x."}}},
    };
    s.drums = {0, 110, 64, 25, 0};
    s.basses = {{38, 100, 64, 5, 0}, {39, 100, 64, 5, 0}};
    s.bassFigures = {{"R-------R-----5-", "R-------R---O-5-"}, {"R-----R---R-----", "R-----R---R---5A"}};
    s.bassGate = 0.9;
    // This style has no pad, and these chords do that work: they are held for half a bar or a
    // whole bar, with the release cut to half so that changes stay distinct.
    s.comps = {{89, 58, 44, 60, 0, -1200}, {88, 58, 44, 60, 0, -1200}};
    s.compFigures = {{"x---------------", "x-------x-------"}, {"x-------x-------", "x---------------"}};
    s.compGate = 1.0;
    s.compCenter = 60;
    s.sevenths = true;
    s.arp = {11, 54, 96, 55, 0};
    // Eighth notes that skip through the chord instead of climbing it. Tone 3 is the seventh,
    // which is there because sevenths is on.
    s.arpSteps = "0.2.1.3.0.2.1.3.";
    s.arpCenter = 76;
    s.leadVerses = {{81, 72, 72, 50, 30}, {73, 80, 72, 55, 0}};
    s.leadChoruses = {{87, 74, 56, 45, 0}, {85, 72, 56, 45, 0}};
    s.counters = {{49, 62, 90, 60, 0, -600}, {91, 60, 90, 60, 0, -1200}};
    s.leadVerseCenter = 74;
    s.leadChorusCenter = 76;
    s.leadGate = 0.85;
    s.verseCells = {"x---", "x...", "x-x.", "..x.", "x---"};
    s.chorusCells = {"x.x.", "x---", "x-x-", "x..x", "x.xx"};
    s.major = {{kvi_IV_I_V, kIV_I_V_vi}, {kIV_V_iii_vi, kI_V_vi_IV}, {kIV_V_I_I}};
    s.minor = {{ki_VI_III_VII, ki_iv_VII_III}, {kVI_VII_i_i, kVI_III_VII_i}, {kVI_VI_VII_VII}};
    s.reverbRoom = 0.6;
    styles.push_back(s);
  }
  return styles;
}

}  // namespace

// The static is built on the first call, and the language guarantees that this happens once even
// if several threads arrive together. The table is const and never grows, so references and
// pointers into it stay valid until the program shuts down.
const std::vector<Style>& AllStyles() {
  static const std::vector<Style> styles = MakeStyles();
  return styles;
}

// Compares names exactly, including case, and returns null for an unknown or empty name, so
// callers must check before use. The caller doesn't own the result and must not delete it.
const Style* FindStyle(std::string_view name) {
  // The loop variable has to be a reference because its address is returned; the address of a copy
  // would dangle as soon as the function ends.
  for (const Style& s : AllStyles()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Returns a new vector in table order on each call. The views point at the literals behind the
// style names, so they stay valid after the vector is gone, and each of them can be passed to
// FindStyle.
std::vector<std::string_view> StyleNames() {
  std::vector<std::string_view> names;
  for (const Style& s : AllStyles()) names.push_back(s.name);
  return names;
}

}  // namespace tt::music
