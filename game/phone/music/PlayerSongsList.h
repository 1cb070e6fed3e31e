#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/phone/music/FillTabs.h"

namespace tt::ui {
class Text;
}

namespace tt::game {

class ButtonsContainerHeight;
class SongsTabManager;
struct TrackSO;

// The "My music" page's list: the player's own songs, in rows like the shipped tracks' (the same
// sorting, previews and personal bests), filled when the scene comes alive and grown as songs are
// imported while it runs.
class PlayerSongsList : public Component {
 public:
  // The content's player songs; never null once the scene is built.
  const std::vector<std::unique_ptr<TrackSO>>* tracks = nullptr;
  std::function<FillTabs::Row(TrackSO*)> createTrackButton;
  SongsTabManager* songsTabManager = nullptr;
  ButtonsContainerHeight* buttonsContainerHeight = nullptr;
  // Shown while the list is empty: how to add songs.
  GameObject* emptyPage = nullptr;
  ui::Text* missingLabel = nullptr;  // the library's songs whose files are gone; may be null

  void Awake() override { Fill(); }
  // A song imported since (already a track of the content): listed in the present order.
  void AddTrack(TrackSO* _track);
  int Listed() const { return listed; }

 private:
  // Lists every track at once, the first time (the page may be switched off until it is shown).
  void Fill();
  void ShowEmpty();
  bool filled = false;
  int listed = 0;
};

}  // namespace tt::game
