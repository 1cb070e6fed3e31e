/*
 * Prints the free-play tracks as tab-separated text. ParseSortKey turns a word into an optional
 * sort key, LoadProgressForListing fills a SaveData from the save file, and PrintFreePlayList uses
 * that progress to pick the tracks and a SongsTabManager to order them. Failures of the file reach
 * the caller as false plus a message on the error stream.
 */
#include "game/phone/music/TracksCommand.h"

#include <memory>
#include <vector>

#include "game/content/Content.h"
#include "game/persistence/SaveCommands.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"
#include "game/phone/music/FreePlayList.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/TrackInfo.h"
#include "game/story/StoryManager.h"

namespace tt::game {

std::optional<EnumSortTracksBy> ParseSortKey(const std::string& _word) {
  if (_word == "artist") return EnumSortTracksBy::Artist;
  if (_word == "track") return EnumSortTracksBy::Track;
  if (_word == "bpm") return EnumSortTracksBy::BPM;
  if (_word == "length") return EnumSortTracksBy::Length;
  return std::nullopt;
}

void PrintFreePlayList(const Content& _content, const SaveData& _progress, std::optional<EnumSortTracksBy> _key,
                       bool _descending, std::ostream& _out) {
  // ClampProgress changes its argument, so it works on a copy and the caller's record stays as it
  // was.
  SaveData progress = _progress;
  StoryManager::ClampProgress(progress);
  // Owns the rows; `list` and the manager hold bare pointers to them, so this vector must live
  // until the printing ends. The unique_ptr keeps each address fixed while the vector grows.
  std::vector<std::unique_ptr<TrackInfo>> rows;
  std::vector<TrackInfo*> list;
  for (TrackSO* track : FreePlayTracks(_content.tracksContainer, progress.openedStages, false)) {
    rows.push_back(std::make_unique<TrackInfo>());
    rows.back()->SetParameters(track);
    list.push_back(rows.back().get());
  }
  SongsTabManager songs;
  songs.FillTrackInfoList(std::move(list), EnumSortTracksBy::BPM);
  // Descending without a key still re-sorts, by BPM; with neither, the order from
  // FillTrackInfoList stands.
  if (_key || _descending) {
    songs.ascending = !_descending;
    songs.ResortList(static_cast<int>(_key.value_or(EnumSortTracksBy::BPM)));
  }
  for (const TrackInfo* row : songs.trackInfoList)
    _out << row->artist << '\t' << row->track << '\t' << TrackInfo::BpmLabel(row->bpm) << '\t'
         << TrackInfo::LengthLabel(row->Length()) << '\n';
}

bool LoadProgressForListing(SaveData& _into, std::ostream& _err) {
  const std::string path = SerializationManager::SavePath(std::string(kSaveFileName));
  auto read = SerializationManager::ReadFile(path);
  switch (read.status) {
    case SerializationManager::FileStatus::NoFile:
      _into = SaveData();
      break;
    case SerializationManager::FileStatus::Record:
      _into = *read.record;
      break;
    case SerializationManager::FileStatus::OtherRoot:
      // Both failing cases return before the clamp and leave `_into` untouched.
      _err << "tempo-table: " << path << " holds no save record\n";
      return false;
    case SerializationManager::FileStatus::Unreadable:
      _err << "tempo-table: cannot read " << path << ": " << read.problem << '\n';
      return false;
  }
  StoryManager::ClampProgress(_into);
  return true;
}

}  // namespace tt::game
