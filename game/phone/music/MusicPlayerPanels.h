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

  void Update() override;
  void GoIntoTracklist();
  void GoOutTracklist();
  void DropActivePanelButton();
};

// Keeps the rows of a list one under the other in sibling order, each `rowHeight` tall, and skips
// the work while the order is unchanged.
class StackRowsBySibling : public Component {
 public:
  float rowHeight = 110.0f;
  void LateUpdate() override;

 private:
  std::vector<const void*> placed_;
};

// Draws only the rows in view: each row carries its own canvas, switched off while it is out of
// the viewport, so a list of any length costs about as much per frame as a screenful of rows. The
// rows stay active, so focus navigation still walks the whole list.
class CullRowsOutsideView : public Component {
 public:
  ui::RectTransform* viewport = nullptr;
  float rowHeight = 110.0f;
  // Rows kept drawn beyond each edge, so a fast scroll never shows a gap.
  int margin = 1;
  void LateUpdate() override;
  int DrawnRows() const { return drawn_; }

 private:
  struct Row {
    const void* transform;
    Component* canvas;
  };
  std::vector<Row> rows_;
  int drawn_ = 0;
};

}  // namespace tt::game
