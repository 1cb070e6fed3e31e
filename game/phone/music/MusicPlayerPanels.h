#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class GameObject;
class Sprite;
namespace ui {
class Button;
class Image;
class RectTransform;
class Scrollbar;
class Text;
}  // namespace ui
}  // namespace tt

namespace tt::game {

class ButtonsManager;
class NintendoInput;
class SongsTabManager;
class TrackRowPool;
struct TextSO;

// The bar of sub-tabs at the top of the music player; the last sub-tab is the favourites page.
class MusicPlayerTopPanelController : public Component {
 public:
  std::vector<ui::RectTransform*> musicPlayerTabs;
  int activeTabNumber = 0;
  std::vector<ui::Text*> tabsLabels;
  ui::Image* tabFavourite = nullptr;
  Color chosenLabel = Color::white();
  Color unchosenLabel{1, 1, 1, 0.5f};
  ui::RectTransform* underline = nullptr;
  // The page shown now (the designer's number is not read).
  int shownTab = 0;
  // Pages that are switched off while another is chosen, besides being moved away: a page full of
  // its own keys would otherwise show through where the phone's screen is drawn at another scale.
  std::vector<GameObject*> inactiveWhenHidden;

  void Start() override { ChooseNewMusicPlayerTab(0); }
  void ChooseNewMusicPlayerTab(int _num);
};

// On the console: the button that takes the focus into the track list and out again, with the
// list's scroll bar following the focused row.
class PanelButtonMusicPlayer : public Component {
 public:
  ButtonsManager* buttonsManager = nullptr;
  SongsTabManager* songsTabManager = nullptr;
  GameObject* panelButtonGO = nullptr;
  ui::Button* panelButton = nullptr;
  ui::Scrollbar* scrollbar = nullptr;
  NintendoInput* nintendo = nullptr;
  ui::Text* textLabel = nullptr;
  ui::Image* imageLabel = nullptr;
  Color showColor = Color::white();
  Color hideColor{1, 1, 1, 0.0f};
  TextSO* enterText = nullptr;
  TextSO* exitText = nullptr;
  std::shared_ptr<Sprite> enterImage;
  std::shared_ptr<Sprite> exitImage;
  bool isInPlaylist = false;
  bool resetPlaylistToZero = true;
  int currentTrack = 0;
  // With pooled rows the focused row's index is the list position it shows (its sibling index says
  // nothing), and the top row is brought into view before it takes the focus.
  TrackRowPool* rowPool = nullptr;

  // While enabled, the label takes the font in force.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void GoIntoTracklist();
  void GoOutTracklist();
  void DropActivePanelButton();
};

}  // namespace tt::game
