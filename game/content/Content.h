#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/Records.h"

namespace tt::game {

// Every record of the designers' catalogue, owned in one place. Components keep plain pointers to
// the records, so a Content must outlive every scene built from it; the records never move.
class Content {
 public:
  Content() = default;
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  // The two catalogues and the build flags, wired to the records below.
  TracksContainerSO tracksContainer;
  StageContainerSO stageContainer;
  BuildSO build;

  const std::vector<std::unique_ptr<TrackSO>>& tracks() const { return tracks_; }
  const std::vector<std::unique_ptr<LevelSO>>& levels() const { return levels_; }
  const std::vector<std::unique_ptr<GameModeSO>>& modes() const { return modes_; }
  const std::vector<std::unique_ptr<StageSO>>& stages() const { return stages_; }
  const std::map<std::string, std::unique_ptr<TextSO>, std::less<>>& texts() const { return texts_; }

  // Exact look-ups by id; null when there is none.
  TrackSO* FindTrack(std::string_view id) const;
  LevelSO* FindLevel(std::string_view id) const;
  GameModeSO* FindMode(std::string_view id) const;
  TextSO* FindText(std::string_view id) const;
  // The first record of that kind, in file order.
  LevelSO* FindLevel(EnumLevels type) const;
  GameModeSO* FindMode(EnumGameModes type) const;

  // For the command line (--track, --level, --mode): an exact id first, then an id that differs only
  // in letter case. On failure returns null and puts into *error a message that lists the known ids.
  TrackSO* ResolveTrack(std::string_view id, std::string* error) const;
  LevelSO* ResolveLevel(std::string_view name, std::string* error) const;
  GameModeSO* ResolveMode(std::string_view name, std::string* error) const;

  // The player's own songs, added while the game runs. Never removed, so pointers to them stay good;
  // FindTrack and ResolveTrack find them by their exact id, the listings of shipped ids do not.
  TrackSO* AddPlayerTrack(std::unique_ptr<TrackSO> track);
  const std::vector<std::unique_ptr<TrackSO>>& playerTracks() const { return playerTracks_; }
  // Practice copies of tracks (slower, same id): never found by id nor listed, only played.
  TrackSO* AddPracticeTrack(std::unique_ptr<TrackSO> track);

  // Ids in file order (for listings).
  std::vector<std::string> TrackIds() const;
  std::vector<std::string> LevelIds() const;
  std::vector<std::string> ModeIds() const;

 private:
  friend class ContentBuilder;

  std::vector<std::unique_ptr<TrackSO>> tracks_;
  std::vector<std::unique_ptr<TrackSO>> playerTracks_;
  std::vector<std::unique_ptr<TrackSO>> practiceTracks_;
  std::vector<std::unique_ptr<LevelSO>> levels_;
  std::vector<std::unique_ptr<GameModeSO>> modes_;
  std::vector<std::unique_ptr<StageSO>> stages_;
  std::map<std::string, std::unique_ptr<TextSO>, std::less<>> texts_;
};

}  // namespace tt::game
