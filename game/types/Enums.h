/*
 * Fixes the integer behind each of the game's choices, with int32_t underneath so that casts to
 * and from stored numbers keep their width. The numbers are written out, and changing one would
 * give data already stored another meaning. The ToString overloads index their tables by them, so
 * a new value in a named enumeration needs its name at the same position.
 */
#pragma once
#include <cstdint>

// The game's enumerations; the values are the integers stored in the save file and the content.
namespace tt::game {

enum class EnumGameModes : int32_t { Normal = 0, Double = 1, Wind = 2, Dark = 3, Hidden = 4, Split = 5 };
enum class EnumGameState : int32_t { FreePlay = 0, StoryMode = 1, Tutorial = 2 };
enum class EnumHitGrade : int32_t { Perfect = 0, Great = 1, Good = 2, RetryHit = 3 };
// Two kinds share this type: Bottom and Top are the players' rows, Left, Center and Right the
// zones. HitboxInfo keeps one of each, and VoiceSupport has words for the zones only.
enum class EnumHitboxSide : int32_t { Bottom = 0, Top = 1, Left = 2, Center = 3, Right = 4 };
enum class EnumLanguages : int32_t {
  English = 0,
  Russian = 1,
  German = 2,
  Turkish = 3,
  Spanish = 4,
  French = 5,
  Polish = 6,
  Portuguese = 7,
  Norwegian = 8,
  Czech = 9,
  Chinese = 10,
  ChineseTr = 11,
  Japanese = 12,
  Korean = 13
};
enum class EnumLevels : int32_t { Stadium = 0, Yard = 1, Gym = 2, Playground = 3, Factory = 4, Beach = 5, Attic = 6 };
enum class EnumMobileBG : int32_t { Field = 0, Lamp = 1, Roof = 2, Hill = 3 };
enum class EnumMobileTabs : int32_t {
  HomeScreen = 0,
  MusicPlayer = 1,
  LevelChoose = 2,
  WinScreen = 3,
  Settings = 4,
  InfoScreen = 5,
  MessagesScreen = 6,
  ChatScreen = 7,
  BGChoose = 8
};
enum class EnumOrientations : int32_t { Auto = 0, Vertical = 1, Horizontal = 2 };
enum class EnumPlatform : int32_t { Mobile = 0, Switch = 1 };
enum class EnumSortTracksBy : int32_t { Artist = 0, Track = 1, BPM = 2, Length = 3 };
enum class EnumTrackState : int32_t { Playing = 0, Paused = 1, Stopped = 2 };
enum class EnumFonts : int32_t { Pixel = 0, Chinese = 1, Dyslexic = 2 };

// The name of a value as the game writes it (logs, reports, command line).
const char* ToString(EnumGameModes v);
const char* ToString(EnumGameState v);
const char* ToString(EnumHitGrade v);
const char* ToString(EnumHitboxSide v);
const char* ToString(EnumLanguages v);
const char* ToString(EnumLevels v);

}  // namespace tt::game
