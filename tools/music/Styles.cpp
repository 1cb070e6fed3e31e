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

std::vector<Style> MakeStyles() {
  std::vector<Style> styles;

  {
    Style s;
    s.name = "pop";
    s.drumKit = 0;
    s.intro = {
        {kKick, "X.......x......."}, {kSideStick, "....x.......x..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}};
    s.verse = {{kKick, "X.....x.x......."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}};
    s.chorus = {{kKick, "X.....x.X.x....."},
                {kSnare, "....X.......X..."},
                {kClosedHat, "x.x.x.x.x.x.x..."},
                {kOpenHat, "..............o."},
                {kTambourine, "....x.......x..."}};
    s.breakdown = {
        {kKick, "X.......X......."}, {kClosedHat, "x.o.x.o.x.o.x.o."}, {kClap, "....o.......o..."}};
    s.bass = {33, 100, 64, 10, 0};
    s.bassVerse = "R-----R-R-----5-";
    s.bassChorus = "R-R-R-R-R-R-O-5-";
    s.bassGate = 0.85;
    s.comp = {0, 84, 48, 40, 0};
    s.compVerse = "x---x---x---x---";
    s.compChorus = "x-x-x-x-x-x-x-x-";
    s.compGate = 0.9;
    s.compCenter = 62;
    s.pad = {48, 66, 84, 70, 0, -600};
    s.padCenter = 67;
    s.arp = {8, 58, 96, 50, 0};
    s.arpSteps = "0.1.2.1.0.1.2.1.";
    s.arpCenter = 79;
    s.leadVerse = {73, 96, 70, 55, 0};
    s.leadChorus = {81, 76, 58, 50, 40};
    s.leadVerseCenter = 74;
    s.leadChorusCenter = 76;
    s.verseCells = {"x...", "x.x.", "x-x.", "x---", "..x.", "x.x.", "x..."};
    s.chorusCells = {"x.x.", "x.xx", "x-x-", "x..x", "x.x.", "x---"};
    s.major = {{kI_V_vi_IV, kI_vi_IV_V, kI_IV_vi_V},
               {kvi_IV_I_V, kIV_I_V_vi, kIV_V_iii_vi},
               {kIV_V_I_I, kii_iii_IV_V}};
    s.minor = {{ki_VI_III_VII, ki_iv_VII_III}, {kVI_VII_i_i, kVI_iv_i_VII}, {ki_iv_v_i, kiv_iv_i_i}};
    s.reverbRoom = 0.5;
    styles.push_back(s);
  }
  {
    Style s;
    s.name = "funk";
    s.drumKit = 8;
    s.swing = 0.14;
    s.intro = {{kKick, "X.........X....."}, {kSnare, "....X.......X..."}, {kClosedHat, "XgxgXgxgXgxgXgxg"}};
    s.verse = {{kKick, "X..x..x...X..x.."}, {kSnare, "....X..g.g..X..g"}, {kClosedHat, "XgxgXgxgXgxgXgxg"}};
    s.chorus = {{kKick, "X..x..x.X.X..x.."},
                {kSnare, "....X..g.g..X..g"},
                {kClosedHat, "XgxgXgxgXgxgXgx."},
                {kOpenHat, "...............x"},
                {kTambourine, "....x.......x..."}};
    s.breakdown = {
        {kKick, "X..............."}, {kClosedHat, "XgxgXgxgXgxgXgxg"}, {kClap, "....X.......X..."}};
    s.bass = {36, 100, 64, 8, 0};
    s.bassVerse = "R..R..O...R.5.A.";
    s.bassChorus = "R..RO.R.R..O5.A.";
    s.bassGate = 0.5;
    s.comp = {28, 82, 40, 30, 20};
    s.compVerse = "..x..x....x..x..";
    s.compChorus = "x.x..x.xx.x..x.x";
    s.compGate = 0.35;
    s.compCenter = 64;
    s.sevenths = true;
    s.pad = {16, 58, 92, 50, 30};
    s.padCenter = 64;
    s.leadVerse = {65, 92, 74, 45, 0};
    s.leadChorus = {61, 90, 54, 45, 0};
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
    s.drumKit = 24;
    s.intro = {{kKick, "X...x...X...x..."}, {kClosedHat, "..x...x...x...x."}};
    s.verse = {{kKick, "X.....x.X......."}, {kSnare2, "....X.......X..."}, {kClosedHat, "x.x.x.x.x.x.x.x."}};
    s.chorus = {{kKick, "X...X...X...X..."}, {kSnare2, "....X.......X..."}, {kClosedHat, "xoooxoooxoooxooo"}};
    s.breakdown = {{kKick, "X.......X......."}, {kClosedHat, "x.x.x.x.x.x.x.x."}};
    s.drums = {0, 104, 64, 10, 0};
    s.bass = {80, 74, 64, 5, 0};
    s.bassVerse = "R.O.R.O.R.O.R.O.";
    s.bassChorus = "R.O.R.O.5.O.R.O.";
    s.bassGate = 0.6;
    s.bassLow = 40;
    s.comp = {80, 50, 36, 15, 0};
    s.compMode = CompMode::Arp;
    s.compVerse = "0.1.2.1.0.1.2.1.";
    s.compChorus = "0120012001200120";
    s.compGate = 0.7;
    s.compCenter = 64;
    s.leadVerse = {80, 80, 72, 15, 0};
    s.leadChorus = {81, 74, 56, 20, 30};
    s.leadVerseCenter = 76;
    s.leadChorusCenter = 79;
    s.leadGate = 0.75;
    s.verseCells = {"x.x.", "xxx.", "x...", "x.xx", "x-x-", "x.x."};
    s.chorusCells = {"xxxx", "x.xx", "xx.x", "x.x.", "xxx.", "x.x."};
    s.major = {{kI_vi_IV_V, kI_V_vi_IV}, {kIV_V_I_I, kIV_V_iii_vi}, {kI_iii_IV_V}};
    s.minor = {{ki_VI_III_VII, ki_VII_VI_VII}, {kVI_VII_i_i, ki_iv_VII_III}, {kVI_iv_i_VII}};
    s.reverbRoom = 0.2;
    s.reverbLevel = 0.3;
    styles.push_back(s);
  }
  {
    Style s;
    s.name = "lofi";
    s.drumKit = 8;
    s.swing = 0.3;
    s.intro = {
        {kKick, "X.........x....."}, {kSideStick, "....x.......x..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}};
    s.verse = {{kKick, "X......x..X....."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}};
    s.chorus = {{kKick, "X......x.xX....."},
                {kSnare, "....X.......X..g"},
                {kClosedHat, "x.oox.o.x.oox.o."},
                {kMaracas, "..o...o...o...o."}};
    s.breakdown = {
        {kKick, "X..............."}, {kClosedHat, "x.o.x.o.x.o.x.o."}, {kSideStick, "....o.......o..."}};
    s.drums = {0, 104, 64, 35, 0};
    s.bass = {32, 108, 64, 10, 0};
    s.bassVerse = "R-------5-----A-";
    s.bassChorus = "R-----R-5---O-A-";
    s.bassGate = 0.9;
    s.comp = {4, 86, 44, 60, 30};
    s.compVerse = "x---------x-----";
    s.compChorus = "x-----x---x-----";
    s.compGate = 1.0;
    s.compCenter = 62;
    s.sevenths = true;
    s.pad = {89, 58, 88, 70, 0, -1200};
    s.leadVerse = {11, 90, 80, 60, 0};
    s.leadChorus = {59, 84, 52, 55, 0};
    s.leadVerseCenter = 74;
    s.leadChorusCenter = 72;
    s.verseCells = {"x...", "x--.", "..x.", "x..x", "....", "x---"};
    s.chorusCells = {"x.x.", "x..x", "x---", ".x.x", "x-x.", "x..."};
    s.major = {{kii_V_I_vi, kI_vi_ii_V, kIV_iii_ii_I}, {kIV_V_iii_vi, kIV_IV_iii_vi}, {kIV_ii_V_I}};
    s.minor = {{ki_iv_VII_III, ki_VI_iv_v}, {kVI_VII_i_i, kiv_VII_III_VI}, {kiv_iv_i_i}};
    s.lowpassHz = 5200.0;
    s.reverbRoom = 0.6;
    s.reverbDamp = 0.6;
    s.reverbLevel = 0.7;
    styles.push_back(s);
  }
  {
    Style s;
    s.name = "rock";
    s.drumKit = 16;
    s.intro = {{kKick, "X.......X......."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.x.x.x.x.x.x.x."}};
    s.verse = {{kKick, "X.......X.X....."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.x.x.x.x.x.x.x."}};
    s.chorus = {{kKick, "X.x.....X.X....."}, {kSnare, "....X.......X..."}, {kRide, "x.x.x.x.x.x.x.x."}};
    s.breakdown = {
        {kKick, "X...X...X...X..."}, {kLowTom, "..x...x...x...x."}, {kClosedHat, "o.o.o.o.o.o.o.o."}};
    s.bass = {34, 104, 64, 8, 0};
    s.bassVerse = "R.R.R.R.R.R.R.R.";
    s.bassChorus = "R.R.R.R.R.R.5.A.";
    s.bassGate = 0.8;
    s.comp = {29, 80, 44, 30, 0};
    s.compMode = CompMode::Power;
    s.compVerse = "x.x.x.x.x.x.x.x.";
    s.compChorus = "x-------x-----x-";
    s.compGate = 0.5;
    s.compCenter = 50;
    s.pad = {48, 52, 90, 60, 0, -600};
    s.leadVerse = {27, 90, 78, 45, 20};
    s.leadChorus = {30, 76, 52, 40, 0};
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
    s.verse = {
        {kKick, "X..xX..xX..xX..x"}, {kSideStick, "x..x..x...x..x.."}, {kClosedHat, "xgggxgggxgggxggg"}};
    s.chorus = {{kKick, "X..xX..xX..xX..x"}, {kSideStick, "x..x..x...x..x.."}, {kRide, "x.x.x.x.x.x.x.x."}};
    s.breakdown = {{kKick, "X...X...X...X..."}, {kMaracas, "xoooxoooxoooxooo"}};
    s.drums = {0, 104, 64, 40, 0};
    s.bass = {32, 104, 64, 12, 0};
    s.bassVerse = "R-----5-R-----5-";
    s.bassChorus = "R-----5-R---3-5-";
    s.comp = {24, 92, 46, 45, 0};
    s.compVerse = "x--x--x---x--x--";
    s.compChorus = "x--x--x---x--x--";
    s.compGate = 0.8;
    s.compCenter = 60;
    s.sevenths = true;
    s.pad = {48, 50, 86, 70, 0, -600};
    s.leadVerse = {73, 92, 76, 60, 0};
    s.leadChorus = {11, 90, 56, 60, 0};
    s.leadVerseCenter = 76;
    s.leadChorusCenter = 76;
    s.verseCells = {"x...", "x--x", "..x.", "x-x.", ".x..", "x---"};
    s.chorusCells = {"x.x.", "x..x", "x-x.", ".x.x", "x---", "x.x."};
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
    s.intro = {{kKick, "X...X...X...X..."}, {kClosedHat, "..x...x...x...x."}};
    s.verse = {{kKick, "X...X...X...X..."}, {kClap, "....X.......X..."}, {kClosedHat, "o.x.o.x.o.x.o.x."}};
    s.chorus = {{kKick, "X...X...X...X..."},
                {kClap, "....X.......X..."},
                {kOpenHat, "..x...x...x...x."},
                {kClosedHat, "xo.oxo.oxo.oxo.o"}};
    s.breakdown = {
        {kKick, "X..............."}, {kClosedHat, "x...x...x...x..."}, {kClap, "....o.......o..."}};
    s.drums = {0, 108, 64, 25, 0};
    s.bass = {39, 100, 64, 5, 0};
    s.bassVerse = "..R...R...R...R.";
    s.bassChorus = "..R.R.R...R.R.RO";
    s.bassGate = 0.6;
    s.comp = {63, 70, 44, 45, 30};
    s.compVerse = "..x...x...x...x.";
    s.compChorus = "..x..x..x.x..x.x";
    s.compGate = 0.4;
    s.compCenter = 62;
    s.pad = {89, 62, 84, 70, 0, -1200};
    s.arp = {81, 50, 100, 50, 0};
    s.arpSteps = "0121012101210121";
    s.arpCenter = 72;
    s.leadVerse = {81, 78, 72, 50, 30};
    s.leadChorus = {87, 76, 56, 45, 0};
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
  return styles;
}

}  // namespace

const std::vector<Style>& AllStyles() {
  static const std::vector<Style> styles = MakeStyles();
  return styles;
}

const Style* FindStyle(std::string_view name) {
  for (const Style& s : AllStyles()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::vector<std::string_view> StyleNames() {
  std::vector<std::string_view> names;
  for (const Style& s : AllStyles()) names.push_back(s.name);
  return names;
}

}  // namespace tt::music
