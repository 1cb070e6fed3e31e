#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::game {

class CultureCompare;
class TrackInfo;
class OnTrackButtonClick;
class MobileAudio;

// The music player's list: the rows in display order, their sorting, and the one selected row.
class SongsTabManager : public Component {
 public:
  std::vector<TrackInfo*> trackInfoList;             // display order
  std::vector<OnTrackButtonClick*> trackButtonList;  // creation order, only to find a row
  OnTrackButtonClick* selectedButton = nullptr;
  MobileAudio* mobileAudio = nullptr;
  EnumSortTracksBy sortType = EnumSortTracksBy::Artist;
  bool ascending = true;

  int TracklistLength() const { return static_cast<int>(trackInfoList.size()); }
  TrackInfo* FirstButton() const { return trackInfoList.empty() ? nullptr : trackInfoList.front(); }

  void FillTrackInfoList(std::vector<TrackInfo*> _trackList, EnumSortTracksBy _sortType);
  void FillTrackButtonList(std::vector<OnTrackButtonClick*> _trackList);
  void AddToTrackInfoList(TrackInfo* _track, EnumSortTracksBy _sortType);
  void AddToTrackButtonList(OnTrackButtonClick* _track);
  // Bound to the sort buttons (the number is an EnumSortTracksBy value) and the direction control.
  void ResortList(int _sortType);
  void ResortListAscending(bool _ascending);
  void SelectThisButton(OnTrackButtonClick* _track);

  // The ordering on its own: stable, culture-sensitive on the texts. A key outside the four gives an
  // empty list. Also places the rows (sibling order, wrapping up/down focus) when they have objects.
  // The texts compare in `_culture`, the player's default culture when null.
  static std::vector<TrackInfo*> SortList(const std::vector<TrackInfo*>& _list, EnumSortTracksBy _sortType,
                                          bool _ascending, const CultureCompare* _culture = nullptr);

 private:
  void Sort(std::vector<TrackInfo*> _list, EnumSortTracksBy _sortType, bool _ascending);
};

}  // namespace tt::game
