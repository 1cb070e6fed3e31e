/*
 * Fills the song list with the tracks open at the start and adds one more when the story moves on.
 * Each track goes through createTrackButton, whose two parts are handed to the songs tab as
 * separate lists. The container's height is then set from the row count.
 */
#include "game/phone/music/FillTabs.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/phone/music/FreePlayList.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/platform/BuildSettings.h"
#include "game/story/StoryManager.h"

namespace tt::game {

void FillTabs::Awake() {
  // The links must be set before Awake runs, as the full fill is not tried again here.
  if (!tracksContainerSO || !songsTabManager || !createTrackButton) return;
  const bool all = buildSettings && buildSettings->enableAllTracks;
  std::vector<TrackInfo*> infos;
  std::vector<OnTrackButtonClick*> handlers;
  for (TrackSO* track : FreePlayTracks(*tracksContainerSO, SaveData::current().openedStages, all)) {
    const Row row = createTrackButton(track);
    if (row.first) infos.push_back(row.first);
    if (row.second) handlers.push_back(row.second);
  }
  songsTabManager->FillTrackInfoList(std::move(infos), EnumSortTracksBy::BPM);
  songsTabManager->FillTrackButtonList(std::move(handlers));
}

void FillTabs::OnEnable() {
  StoryManager::OnStageProceed.Add(this, [this](int stage) { OpenNextStoryTrack(stage); });
}

void FillTabs::OnDisable() { StoryManager::OnStageProceed.Remove(this); }

void FillTabs::OpenNextStoryTrack(int _stage) {
  if (!tracksContainerSO || !songsTabManager || !createTrackButton) return;
  const bool completed = storyManager && storyManager->StoryIsCompleted();
  const auto index = NextStoryTrackIndex(_stage, tracksContainerSO->tracksStory.size(), completed);
  // No index means this stage adds nothing to the list on show.
  if (!index) return;
  const Row row = createTrackButton(tracksContainerSO->tracksStory[*index]);
  if (row.first) songsTabManager->AddToTrackInfoList(row.first, EnumSortTracksBy::Artist);
  if (row.second) songsTabManager->AddToTrackButtonList(row.second);
  // Comes after the additions, because the row count may be read from the songs tab's list.
  if (buttonsContainerHeight) buttonsContainerHeight->ResizeContainer();
}

void ButtonsContainerHeight::ResizeContainer() {
  ui::RectTransform* rect = ui::RectOf(gameObject());
  if (listedRows)
    buttonsAmount = listedRows->TracklistLength();
  else
    buttonsAmount = gameObject() ? gameObject()->transform().childCount() : 0;
  // The count is updated even when there is no rectangle to resize.
  if (!rect) return;
  Vector2 size = rect->sizeDelta();
  // Ten rows of 120 give 1200; the width is kept.
  size.y = buttonHeight * static_cast<float>(buttonsAmount);
  rect->SetSizeDelta(size);
}

}  // namespace tt::game
