#pragma once
#include <span>

// Ids of the texts that the game's own code and scenes show. The loader checks that each is present
// in English, so a catalogue that lost one stops at launch instead of showing an empty label. The
// stage phrases are not here: they are named by the stage records and checked through them.
namespace tt::game::text_ids {

// Hit grades (playfield) and the overall grade of a run (win screen).
inline constexpr const char* kGradePerfect = "grade.perfect";
inline constexpr const char* kGradeGreat = "grade.great";
inline constexpr const char* kGradeGood = "grade.good";
inline constexpr const char* kGradeRetryHit = "grade.retryHit";
inline constexpr const char* kOverallPerfect = "grade.overall.perfect";
inline constexpr const char* kOverallGreat = "grade.overall.great";
inline constexpr const char* kOverallGood = "grade.overall.good";

// Mode and level names (level choose tab), in EnumGameModes and EnumLevels order.
inline constexpr const char* kModeNames[] = {"mode.normal", "mode.double", "mode.wind",
                                             "mode.dark",   "mode.hidden", "mode.split"};
inline constexpr const char* kLevelNames[] = {"level.stadium",    "level.yard",    "level.gym",
                                              "level.playground", "level.factory", "level.beach",
                                              "level.attic"};

// Tutorial panels: for touch screens and for the console, left, centre and right.
inline constexpr const char* kTutorialTouch[] = {"tutorial.left.touch", "tutorial.center.touch",
                                                 "tutorial.right.touch"};
inline constexpr const char* kTutorialPress[] = {"tutorial.left.press", "tutorial.center.press",
                                                 "tutorial.right.press"};

// Win screen captions and the story's note on newly opened content.
inline constexpr const char* kWinAccuracy = "win.accuracy";
inline constexpr const char* kWinLength = "win.length";
inline constexpr const char* kWinBpm = "win.bpm";
inline constexpr const char* kWinPoints = "win.points";
inline constexpr const char* kWinGrade = "win.grade";
inline constexpr const char* kWinNowAvailable = "win.nowAvailable";
// The win screen's line for a run that beat the player's best on its track and mode.
inline constexpr const char* kWinNewBest = "win.newBest";

// The console's track list panel button.
inline constexpr const char* kMusicEnterList = "music.enterList";
inline constexpr const char* kMusicExitList = "music.exitList";

// The language list, in EnumLanguages order; each name is written in its own language.
inline constexpr const char* kLanguageNames[] = {
    "language.english", "language.russian",   "language.german",     "language.turkish",   "language.spanish",
    "language.french",  "language.polish",    "language.portuguese", "language.norwegian", "language.czech",
    "language.chinese", "language.chineseTr", "language.japanese",   "language.korean"};

// The orientation list, in EnumOrientations order.
inline constexpr const char* kOrientationNames[] = {"orientation.auto", "orientation.vertical",
                                                    "orientation.horizontal"};

// The track list's sort keys, in EnumSortTracksBy order.
inline constexpr const char* kSortNames[] = {"sort.artist", "sort.track", "sort.bpm", "sort.length"};
// The sort direction key's words for each key, in EnumSortTracksBy order, ascending then descending:
// "A-Z" fits names, not tempo or length.
inline constexpr const char* kSortOrderNames[] = {
    "sort.order.artist.up", "sort.order.artist.down", "sort.order.track.up",  "sort.order.track.down",
    "sort.order.bpm.up",    "sort.order.bpm.down",    "sort.order.length.up", "sort.order.length.down"};

// The ending's titles, in the order they are shown.
inline constexpr const char* kEndingTitles[] = {"ending.title.1", "ending.title.2", "ending.title.3",
                                                "ending.title.4", "ending.title.5", "ending.title.6",
                                                "ending.title.7", "ending.title.8"};

// Static labels of the phone.
inline constexpr const char* kUiLabels[] = {"ui.play",       "ui.continue",
                                            "ui.replay",     "ui.playlist",
                                            "ui.next",       "ui.home",
                                            "ui.music",      "ui.levels",
                                            "ui.modes",      "ui.settings",
                                            "ui.info",       "ui.messages",
                                            "ui.wallpapers", "ui.story",
                                            "ui.tutorial",   "ui.skipTutorial", "ui.language",
                                            "ui.font",       "ui.orientation",
                                            "ui.vibration",  "ui.cameraMovement",
                                            "ui.cameraZoom", "ui.musicVolume",
                                            "ui.sfxVolume",  "ui.voiceVolume",
                                            "ui.showGirl",   "ui.interpolateBall",
                                            "ui.save",       "ui.sortBy",
                                            "ui.favorites",  "ui.paused"};

// The desktop's way out on the home screen, and the question its first press asks.
inline constexpr const char* kQuitLabels[] = {"ui.quit", "ui.quitConfirm"};

// The settings screen's page titles and the font choices, in EnumFonts order without the CJK font
// (the language picks that one by itself).
inline constexpr const char* kSettingsPages[] = {"settings.page.sound", "settings.page.game",
                                                 "settings.page.language"};
inline constexpr const char* kFontNames[] = {"font.pixel", "font.dyslexic"};

// The colour filter's row and its choices, in ColorVision order.
inline constexpr const char* kColorFilterLabel = "ui.colorFilter";
inline constexpr const char* kColorFilterNames[] = {"colorFilter.off", "colorFilter.protan",
                                                    "colorFilter.deutan"};

// The info screen's paragraphs, in the order shown. "{fonts}" in the fonts paragraph stands for the
// fonts' own names and licences, which are not translated.
inline constexpr const char* kInfoAbout = "info.about";
inline constexpr const char* kInfoKeyboard = "info.keyboard";
inline constexpr const char* kInfoTouch = "info.touch";
inline constexpr const char* kInfoController = "info.controller";
inline constexpr const char* kInfoCredits = "info.credits";
inline constexpr const char* kInfoFonts = "info.fonts";
inline constexpr const char* kInfoMusic = "info.music";
inline constexpr const char* kInfoArt = "info.art";

// Every id above, in one list.
std::span<const char* const> All();

// The latency offsets, their calibration screen and the key rebinding screen.
inline constexpr const char* kTimingAndKeys[] = {
    "ui.audioOffset",
    "ui.visualOffset",
    "ui.calibration",
    "ui.calibrate",
    "ui.keys",
    "ui.changeKeys",
    "unit.ms",
    "calib.title",
    "calib.intro",
    "calib.tapping",
    "calib.taps",
    "calib.discarded",
    "calib.result",
    "calib.resultEarly",
    "calib.notEnough",
    "calib.start",
    "calib.again",
    "calib.accept",
    "calib.cancel",
    "calib.pad",
    "controls.title",
    "controls.hitLeft",
    "controls.hitCenter",
    "controls.hitCenterSecond",
    "controls.hitRight",
    "controls.pause",
    "controls.restart",
    "controls.press",
    "controls.hint",
    "controls.refused",
    "controls.defaults",
    "controls.done"};

// The notice a player sees when progress could not be written; "{0}" stands for one of the
// reasons, in WriteFailureReason order.
inline constexpr const char* kNoticeNotSaved = "notice.notSaved";
inline constexpr const char* kNoticeReasons[] = {"notice.reason.noSpace", "notice.reason.readOnly",
                                                 "notice.reason.notAllowed", "notice.reason.diskError",
                                                 "notice.reason.other"};

}  // namespace tt::game::text_ids
