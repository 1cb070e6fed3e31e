#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/types/Enums.h"

namespace tt {
class AudioClip;
class Sprite;
}  // namespace tt

// The designers' records. Loaded once at start by the content loader and never created or deleted
// while the game runs; components hold plain pointers to them.
namespace tt::game {

struct TrackSO {
  std::string id;  // content key, used by --track and by the save-independent references
  std::shared_ptr<AudioClip> clip;
  float bpm = 0.0f;
  std::string artist;
  std::string track;
  std::shared_ptr<Sprite> cover;  // may be null
  bool isFavorite = false;
  // Where in the clip the first beat falls, seconds: the beat grid's origin. The shipped tracks
  // start on a beat (0); a player's own song rarely does.
  float firstBeatSeconds = 0.0f;
  // One of the player's own songs (from the song library), not the designers'.
  bool isPlayerSong = false;
  // A practice copy plays its track at this share of its speed (its clip slowed with the pitch
  // kept, its tempo and first beat to match); 100 for every track itself. A practice run records
  // no personal best.
  int speedPercent = 100;
};

using TrackChangeDelegate = void();

struct TracksContainerSO {
  // One list of handlers for the whole game, raised by every SetCurrentTrack.
  static inline Event<> OnTrackChange;

  TrackSO* currentTrack = nullptr;
  std::vector<TrackSO*> tracksStory;
  std::vector<TrackSO*> tracksFree;

  void SetCurrentTrack(TrackSO* _track) {
    currentTrack = _track;
    if (OnTrackChange.HasHandlers()) OnTrackChange.Raise();
  }
};

struct TextSO {
  std::string id;
  // Returns the text in that language; an empty one falls back to English.
  const std::string& GetText(EnumLanguages _language) const;
  // The stored string of that language as it is, without the fallback (the loader and tests).
  std::string& Slot(EnumLanguages _language);
  const std::string& Slot(EnumLanguages _language) const;

  // Loader access; the order is the declaration order of the designers' record.
  std::string english, russian, german, turkish, spanish, french, polish, chinese, norwegian, czech,
      portuguese, chineseTr, japanese, korean;
};

struct LevelSO {
  std::string id;
  EnumLevels levelType = EnumLevels::Stadium;
  std::shared_ptr<Sprite> background;
  std::shared_ptr<Sprite> foreground;  // may be null
  std::shared_ptr<Sprite> table;
  Color ballColor = Color::white();
  Color ballSecondColor = Color::white();
  std::vector<Color> particlesColor;  // at least two
};

struct GameModeSO {
  std::string id;
  EnumGameModes mode = EnumGameModes::Normal;
  float pointsMultiplier = 1.0f;
};

struct StageSO {
  int32_t stageNumber = 0;
  TrackSO* track = nullptr;
  LevelSO* level = nullptr;
  GameModeSO* gameMode = nullptr;
  TextSO* phrase = nullptr;
  std::shared_ptr<Sprite> avatar;
  bool isTutorial = false;
};

struct StageContainerSO {
  StageSO* currentStage = nullptr;
  std::vector<StageSO*> stages;  // [0] is the tutorial, [n] stage n
};

struct BuildSO {
  bool isNintendoAsiaBuild = false;
};

}  // namespace tt::game
