#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tt {
class GameObject;
class Scene;
class Sprite;
namespace ui {
class FontChain;
class RectTransform;
class ScrollRect;
}  // namespace ui
}  // namespace tt

namespace tt::game {

struct TracksContainerSO;
struct TextSO;
class BuildSettings;
class ButtonsManager;
class ContinueTrackButton;
class FillTabs;
class GameStateManager;
class MobileAudio;
class MobileSFX;
class MusicPlayerTopPanelController;
class NintendoInput;
class PanelButtonMusicPlayer;
class PlayTrackButton;
class PlayerSongsList;
class PracticeSpeedControl;
class Content;
struct TrackSO;
class ScoresManager;
class SongsTabManager;
class SortPanel;
class StoryManager;
class SwitchTrack;
class TrackRowPool;

// What the music player's contents need from the rest of the phone and the game.
struct MusicPlayerWiring {
  TracksContainerSO* tracks = nullptr;
  BuildSettings* buildSettings = nullptr;
  StoryManager* storyManager = nullptr;
  SwitchTrack* switchTrack = nullptr;
  MobileAudio* mobileAudio = nullptr;
  MobileSFX* mobileSFX = nullptr;
  GameStateManager* gameStateManager = nullptr;
  ButtonsManager* buttonsManager = nullptr;
  NintendoInput* nintendo = nullptr;
  const ui::FontChain* font = nullptr;
  // The game's texts by id (English until the language settings follow the player's choice).
  std::function<const TextSO*(const char*)> text;
  // A picture of the assets folder; never null (a stand-in on failure).
  std::function<std::shared_ptr<Sprite>(const std::string&)> art;
  // The phone's play button: the selected track becomes the current one and the run starts.
  std::function<void()> play;
  // The console's panel button that enters and leaves the list is built only for the console.
  bool console = false;
  float rowHeight = 112.0f;
  // The personal bests: each row shows its track's best grade over every mode. None: no grades.
  const ScoresManager* scores = nullptr;
  // The player's own songs (the content's), listed on the "My music" page; none: no such page list.
  const std::vector<std::unique_ptr<TrackSO>>* playerTracks = nullptr;
  // The catalogue the practice speed adds its slowed copies to; none: no practice speed key.
  Content* content = nullptr;
  // Where songs put beside the save are imported from, shown on the empty page.
  std::string musicFolder;
  // The library's songs whose files are not where they were ("title - artist"): listed as missing
  // on the page until found again.
  std::vector<std::string> missingSongs;
};

struct MusicPlayerTab {
  SongsTabManager* songs = nullptr;
  FillTabs* fill = nullptr;
  SortPanel* sortPanel = nullptr;
  MusicPlayerTopPanelController* subTabs = nullptr;
  ui::ScrollRect* scroll = nullptr;
  TrackRowPool* rowPool = nullptr;
  PlayTrackButton* playPanel = nullptr;
  ContinueTrackButton* continuePanel = nullptr;
  PanelButtonMusicPlayer* panelButton = nullptr;  // console only
  PanelButtonMusicPlayer* myMusicPanelButton = nullptr;  // console only, with the player's songs listed
  GameObject* favouritesPage = nullptr;
  GameObject* myMusicPage = nullptr;
  PlayerSongsList* myMusic = nullptr;
  PracticeSpeedControl* practice = nullptr;
};

// Builds the music player's contents under `mount` (the tab's frame: its title sits above, the
// home and continue keys below): the sub-tab bar, the sort panel, the track list and the play and
// continue panels. The list is filled at once from the saved progress.
MusicPlayerTab BuildMusicPlayerTab(Scene& scene, ui::RectTransform* mount, const MusicPlayerWiring& w);

}  // namespace tt::game
