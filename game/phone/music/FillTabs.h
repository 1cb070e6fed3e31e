#pragma once
#include <functional>
#include <utility>

#include "engine/core/Component.h"

namespace tt::game {

struct TracksContainerSO;
struct TrackSO;
class BuildSettings;
class ButtonsContainerHeight;
class OnTrackButtonClick;
class SongsTabManager;
class StoryManager;
class TrackInfo;

// Fills the music player's list once, when created, and adds the story track that a win opens.
class FillTabs : public Component {
 public:
  using Row = std::pair<TrackInfo*, OnTrackButtonClick*>;
  TracksContainerSO* tracksContainerSO = nullptr;
  // Makes one row for a track: from the row template as the container's last child, or an entry of
  // a row pool that shows it when it scrolls into view. Either part may be missing.
  std::function<Row(TrackSO*)> createTrackButton;
  BuildSettings* buildSettings = nullptr;
  StoryManager* storyManager = nullptr;
  SongsTabManager* songsTabManager = nullptr;
  ButtonsContainerHeight* buttonsContainerHeight = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OpenNextStoryTrack(int _stage);
};

// Keeps the rows' container as tall as its rows, so the scroll view knows how far it can go.
class ButtonsContainerHeight : public Component {
 public:
  float buttonHeight = 120.0f;
  int buttonsAmount = 0;
  // When the rows are pooled (a few row objects stand in for every listed track), the list it
  // holds counts the rows instead of the container's children.
  const SongsTabManager* listedRows = nullptr;
  void Start() override { ResizeContainer(); }
  void ResizeContainer();
};

}  // namespace tt::game
