/*
 * Works out which tracks are listed from the number of opened stages, without touching any state.
 */
#include "game/phone/music/FreePlayList.h"

#include <algorithm>

#include "game/content/Records.h"

namespace tt::game {

std::vector<TrackSO*> FreePlayTracks(const TracksContainerSO& _tracks, int _openedStages, bool _enableAllTracks) {
  // The newest opened stage is still to be won: 5 opened lists 4 story tracks. Clamping before the
  // cast keeps a negative count from becoming huge.
  const int wanted = _enableAllTracks ? static_cast<int>(_tracks.tracksStory.size()) : _openedStages - 1;
  const size_t story = std::min(static_cast<size_t>(std::clamp(wanted, 0, 15)), _tracks.tracksStory.size());
  std::vector<TrackSO*> list(_tracks.tracksStory.begin(), _tracks.tracksStory.begin() + story);
  list.insert(list.end(), _tracks.tracksFree.begin(), _tracks.tracksFree.end());
  return list;
}

std::optional<size_t> NextStoryTrackIndex(int _openedStages, size_t _storyCount, bool _storyIsCompleted) {
  // With 5 opened this is index 3, the fourth track.
  const int index = _openedStages - 2;
  if (index < 1 || static_cast<size_t>(index) >= _storyCount || _storyIsCompleted) return std::nullopt;
  return static_cast<size_t>(index);
}

}  // namespace tt::game
