#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/content/Content.h"

namespace tt {
class AudioClip;
class Sprite;
}  // namespace tt

// Reads the designers' catalogue (assets/content/*.json and one text file per language) and checks
// all of it before the game starts, so a broken catalogue stops at launch with one clear message
// instead of misbehaving in the middle of a run.
//
// Files, relative to the assets folder:
//   content/tracks.json   {"currentTrack": id, "tracksStory": [id...], "tracksFree": [id...],
//                          "tracks": [{"id", "clip", "bpm", "artist", "track", "cover"?, "isFavorite"?}]}
//   content/levels.json   {"levels": [{"id", "levelType", "background", "foreground"?, "table",
//                                      "ballColor", "ballSecondColor", "particlesColor": [colour...]}]}
//   content/modes.json    {"modes": [{"id", "mode", "pointsMultiplier"}]}
//   content/stages.json   {"stages": [{"stageNumber", "track", "level", "gameMode", "phrase", "avatar",
//                                      "isTutorial"?}]}   (exactly 16: 0 the tutorial, then 1..15)
//   content/build.json    {"isNintendoAsiaBuild": bool}
//   content/texts/<language>.json   {id: string}; en.json is required and complete, the others may
//                                   leave any entry out or empty, which falls back to English.
// Pictures and clips are paths relative to the assets folder ("art/...", "audio/<id>.ogg").
// A colour is "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] in 0..1. Keys starting with "_"
// are notes for the designers and are skipped; any other unknown key is an error (it is a typo).
namespace tt::game {

// What went wrong, and where: the file, the entry in it and the field of that entry.
struct ContentError {
  std::string file;   // as opened, e.g. "<assets>/content/tracks.json"
  std::string entry;  // e.g. tracks[3] "intro"; empty when the fault concerns the file as a whole
  std::string field;  // e.g. bpm; empty when the fault is not one field's
  std::string reason;
  std::string message() const;  // "file: entry: field "bpm": reason"
};

// Where the loader gets its files. FromFolder reads a real assets folder; tests and the fuzz target
// give files from memory.
struct ContentSource {
  // Shown in messages in front of each relative path.
  std::string root;
  // Reads one file; false with *error set when it cannot be read, and *missing set if it is absent.
  std::function<bool(const std::string& rel, std::string* contents, bool* missing, std::string* error)>
      readFile;
  // Opens a clip (header only) or a picture; null with *error set when it cannot be used.
  std::function<std::shared_ptr<AudioClip>(const std::string& rel, std::string* error)> openClip;
  std::function<std::shared_ptr<Sprite>(const std::string& rel, std::string* error)> loadSprite;

  static ContentSource FromFolder(const std::string& assetsDir);
};

struct ContentLoadOptions {
  // Text ids the code shows by id; each must be present in English. Defaults to the game's own list.
  std::vector<std::string> requiredTextIds;
  bool useGameTextIds = true;
};

struct ContentLoadResult {
  std::unique_ptr<Content> content;  // set exactly when error is empty
  std::optional<ContentError> error;
  explicit operator bool() const { return content != nullptr; }
};

// Loads and validates everything; never throws.
ContentLoadResult LoadContent(const ContentSource& source, const ContentLoadOptions& options = {});
ContentLoadResult LoadContent(const std::string& assetsDir, const ContentLoadOptions& options = {});

// File names of the language files, by EnumLanguages value ("en", "ru", ...).
const char* LanguageFileStem(EnumLanguages language);

}  // namespace tt::game
