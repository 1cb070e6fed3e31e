#pragma once
#include <optional>
#include <vector>

namespace tt::game {

struct TracksContainerSO;
struct TrackSO;

// Which tracks the free-play list holds, apart from any window: the story tracks the player has
// opened (all with the build flag, never more than fifteen) in story order, then every free track.
std::vector<TrackSO*> FreePlayTracks(const TracksContainerSO& _tracks, int _openedStages, bool _enableAllTracks);

// The story track that a win with `_openedStages` now open adds to a list already shown, if any.
// The first and the fifteenth story tracks only join at the next fill, as the list is rebuilt.
std::optional<size_t> NextStoryTrackIndex(int _openedStages, size_t _storyCount, bool _storyIsCompleted);

}  // namespace tt::game
