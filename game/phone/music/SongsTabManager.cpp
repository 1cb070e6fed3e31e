/*
 * Keeps the track rows in display order and marks the chosen one. Filling, adding and re-sorting
 * go through Sort, which stores the list, key and direction together so that they agree. SortList
 * computes the order, but it also changes the rows themselves: their place among their siblings
 * and their up and down links. The lists hold plain pointers and nothing here deletes a row.
 */
#include "game/phone/music/SongsTabManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/phone/music/OnTrackButtonClick.h"
#include "game/phone/music/TrackInfo.h"
#include "game/phone/music/TrackOrder.h"
#include "game/phone/shell/MobileAudio.h"

namespace tt::game {

namespace {

// ResortList casts a plain number to the enum, so values outside 0 to 3 can arrive.
bool KnownKey(EnumSortTracksBy key) {
  const int v = static_cast<int>(key);
  return v >= 0 && v <= 3;
}

// Three-way comparison of two rows by one key, ascending.
int CompareBy(const CultureCompare& text, EnumSortTracksBy key, const TrackInfo& a, const TrackInfo& b) {
  auto num = [](float x, float y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (key) {
    case EnumSortTracksBy::Artist: {
      // Songs by one artist follow each other by title.
      const int c = text.Compare(a.artist, b.artist);
      return c != 0 ? c : text.Compare(a.track, b.track);
    }
    case EnumSortTracksBy::Track:
      return text.Compare(a.track, b.track);
    case EnumSortTracksBy::BPM: {
      // Equal tempos fall back to the artist. Equal lengths, below, have no second key and keep
      // their earlier order.
      const int c = num(a.bpm, b.bpm);
      return c != 0 ? c : text.Compare(a.artist, b.artist);
    }
    case EnumSortTracksBy::Length:
      return num(a.Length(), b.Length());
  }
  return 0;
}

}  // namespace

std::vector<TrackInfo*> SongsTabManager::SortList(const std::vector<TrackInfo*>& _list, EnumSortTracksBy _sortType,
                                                  bool _ascending, const CultureCompare* _culture) {
  if (!KnownKey(_sortType)) return {};
  const CultureCompare& culture = _culture ? *_culture : CultureCompare::Default();
  std::vector<TrackInfo*> sorted = _list;
  // Descending reverses the keys, not the ties: equal rows keep the order they had before.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const TrackInfo* a, const TrackInfo* b) {
    const int c = CompareBy(culture, _sortType, *a, *b);
    // Both tests are strict, as stable_sort requires: equal rows must answer false in either
    // direction.
    return _ascending ? c < 0 : c > 0;
  });
  const size_t n = sorted.size();
  for (size_t p = 0; p < n; ++p) {
    TrackInfo* row = sorted[p];
    if (row->gameObject()) row->gameObject()->transform().SetSiblingIndex(static_cast<int>(p));
    if (ui::Selectable* button = row->Button()) {
      // Adding n first keeps the unsigned p - 1 from wrapping at zero. With 3 rows, row 0 leads up
      // to row 2 and row 2 down to row 0; a lone row links to itself.
      ui::Selectable* up = sorted[(p + n - 1) % n]->Button();
      ui::Selectable* down = sorted[(p + 1) % n]->Button();
      button->navigation.selectOnUp = up;
      button->navigation.selectOnDown = down;
    }
  }
  return sorted;
}

void SongsTabManager::Sort(std::vector<TrackInfo*> _list, EnumSortTracksBy _sortType, bool _ascending) {
  // An unknown key would empty the list the player is looking at; keep what is shown instead.
  if (!KnownKey(_sortType)) return;
  trackInfoList = SortList(_list, _sortType, _ascending);
  sortType = _sortType;
  ascending = _ascending;
}

void SongsTabManager::FillTrackInfoList(std::vector<TrackInfo*> _trackList, EnumSortTracksBy _sortType) {
  Sort(std::move(_trackList), _sortType, ascending);
}

void SongsTabManager::FillTrackButtonList(std::vector<OnTrackButtonClick*> _trackList) {
  trackButtonList = std::move(_trackList);
}

void SongsTabManager::AddToTrackInfoList(TrackInfo* _track, EnumSortTracksBy _sortType) {
  std::vector<TrackInfo*> list = trackInfoList;
  list.push_back(_track);
  // Sort would return without storing the list and the new row would be lost, so it goes to the
  // end, unsorted.
  if (!KnownKey(_sortType)) {
    trackInfoList = std::move(list);
    return;
  }
  Sort(std::move(list), _sortType, ascending);
}

void SongsTabManager::AddToTrackButtonList(OnTrackButtonClick* _track) { trackButtonList.push_back(_track); }

void SongsTabManager::ResortList(int _sortType) {
  Sort(trackInfoList, static_cast<EnumSortTracksBy>(_sortType), ascending);
}

void SongsTabManager::ResortListAscending(bool _ascending) { Sort(trackInfoList, sortType, _ascending); }

// The previous row loses its mark only when it is a different one, so choosing the same row twice
// leaves it marked and just refreshes its paused state.
void SongsTabManager::SelectThisButton(OnTrackButtonClick* _track) {
  auto it = std::find(trackButtonList.begin(), trackButtonList.end(), _track);
  if (it != trackButtonList.end()) {
    const bool paused = mobileAudio ? mobileAudio->trackIsPaused : false;
    (*it)->MakeSelectedButton(paused);
  }
  if (selectedButton && selectedButton != _track) selectedButton->MakeDeselectedButton();
  selectedButton = _track;
}

}  // namespace tt::game
