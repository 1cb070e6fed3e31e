#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt::ui {
class RectTransform;
class Selectable;
class Text;
}  // namespace tt::ui

namespace tt::game {

class NintendoInput;
class SongsTabManager;
struct TextSO;

// The drop-down with the sort buttons. Its highlight follows only the player's choice, so after an
// unlocked track re-sorts the list by artist it still marks the key the player chose.
class SortPanel : public Component {
 public:
  ui::RectTransform* sortPanelRect = nullptr;
  std::vector<ui::Text*> sortButtonsLabels;
  Color selectedColor = Color::white();
  Color unselectedColor{1, 1, 1, 0.6f};
  bool sortPanelIsActive = false;
  Vector2 showPosition{};
  // The label last highlighted; -1 before any choice.
  int highlighted = -1;
  // Escape, or the console's B, closes the open panel and gives the focus back to the key that
  // opened it.
  ui::Selectable* sortKey = nullptr;
  NintendoInput* nintendo = nullptr;

  void Start() override;
  void Update() override;
  void ToggleSortPanel();
  void DropActiveSortPanel();
  void ChooseThisSortButton(int _num);

 private:
  void Show(bool _show);
};

// The sort direction key's label: the direction named in words that fit the key the list is sorted
// by ("A-Z" for names, slow to fast for tempo, short to long for length), in the language in force.
class SortDirectionLabel : public Component {
 public:
  SongsTabManager* songs = nullptr;
  ui::Text* label = nullptr;
  // Per key in EnumSortTracksBy order: ascending, then descending.
  std::vector<const TextSO*> texts;

  // While enabled, it follows the language and the font in force.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  int language_ = -1;  // the saved one until a choice is heard
  int shown_ = -1;     // the key, direction and language last written
};

}  // namespace tt::game
