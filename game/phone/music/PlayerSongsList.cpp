#include "game/phone/music/PlayerSongsList.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/AudioClip.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/types/Enums.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/TrackInfo.h"

namespace tt::game {

void PlayerSongsList::Fill() {
  if (filled) return;
  filled = true;
  std::vector<TrackInfo*> rows;
  std::vector<OnTrackButtonClick*> handlers;
  if (tracks && createTrackButton)
    for (const auto& track : *tracks) {
      // A song whose file has gone since it was added is listed as missing instead (by the page).
      std::error_code ec;
      if (!track->clip || !std::filesystem::is_regular_file(track->clip->path(), ec)) continue;
      const FillTabs::Row row = createTrackButton(track.get());
      if (row.first) rows.push_back(row.first);
      if (row.second) handlers.push_back(row.second);
    }
  listed = static_cast<int>(rows.size());
  // In the shipped list's first order: by tempo.
  songsTabManager->FillTrackInfoList(rows, EnumSortTracksBy::BPM);
  songsTabManager->FillTrackButtonList(handlers);
  if (buttonsContainerHeight) buttonsContainerHeight->ResizeContainer();
  ShowEmpty();
}

void PlayerSongsList::AddTrack(TrackSO* _track) {
  // Not filled yet: the fill lists it with the others (it is the content's already).
  if (!filled) return Fill();
  for (const TrackInfo* row : songsTabManager->trackInfoList)
    if (row->trackSO == _track) return;  // a known song found again
  const FillTabs::Row row = createTrackButton(_track);
  if (row.first) songsTabManager->AddToTrackInfoList(row.first, songsTabManager->sortType);
  if (row.second) songsTabManager->AddToTrackButtonList(row.second);
  ++listed;
  if (buttonsContainerHeight) buttonsContainerHeight->ResizeContainer();
  ShowEmpty();
}

void PlayerSongsList::ShowEmpty() {
  if (emptyPage) emptyPage->SetActive(listed == 0);
}

}  // namespace tt::game
