/*
 * Flattens the id constants into one list, built on the first call and shared by later ones; an id
 * added to the header joins it only when named here too.
 */
#include "game/content/TextIds.h"

#include <vector>

namespace tt::game::text_ids {

std::span<const char* const> All() {
  // Static because the returned span owns nothing: a local vector would leave the caller with a
  // dangling view.
  static const std::vector<const char*> all = [] {
    std::vector<const char*> v = {
        kGradePerfect,    kGradeGreat,     kGradeGood,     kGradeRetryHit,    kOverallPerfect, kOverallGreat,
        kOverallGood,     kWinAccuracy,    kWinLength,     kWinBpm,           kWinPoints,      kWinGrade,
        kWinNowAvailable, kMusicEnterList, kMusicExitList, kWinNewBest,       kColorFilterLabel, kInfoAbout,
        kInfoKeyboard,    kInfoTouch,      kInfoController, kInfoCredits,     kInfoFonts,      kInfoMusic,
        kInfoArt,         kNoticeNotSaved};
    // By reference, since an array passed by value decays to a pointer, which std::begin rejects.
    auto add = [&v](const auto& list) { v.insert(v.end(), std::begin(list), std::end(list)); };
    add(kModeNames);
    add(kLevelNames);
    add(kTutorialTouch);
    add(kTutorialPress);
    add(kLanguageNames);
    add(kOrientationNames);
    add(kSortNames);
    add(kSortOrderNames);
    add(kEndingTitles);
    add(kUiLabels);
    add(kQuitLabels);
    add(kSettingsPages);
    add(kFontNames);
    add(kColorFilterNames);
    add(kTimingAndKeys);
    add(kNoticeReasons);
    return v;
  }();
  return all;
}

}  // namespace tt::game::text_ids
