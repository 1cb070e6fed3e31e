#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/content/Records.h"
#include "game/types/Enums.h"

namespace tt {
class GameObject;
class Sprite;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace tt

namespace tt::game {

class BuildSettings;
class GameModeButton;
class LevelButton;
class StoryManager;

// The phone tab on which the level and the game mode of the next run are chosen. It keeps the two
// chosen records; the playfield takes them over on the next track change.
class LevelChooseTabManager : public Component {
 public:
  EnumGameModes gameMode = EnumGameModes::Normal;  // copy of gameModeSO->mode
  EnumLevels level = EnumLevels::Stadium;          // copy of levelSO->levelType
  LevelSO* levelSO = nullptr;                      // read by LevelManager
  GameModeSO* gameModeSO = nullptr;                // read by GameModeManager
  std::vector<GameModeButton*> modes;
  std::vector<LevelButton*> levels;
  BuildSettings* buildSettings = nullptr;
  StoryManager* storyManager = nullptr;
  // A run chosen on the command line keeps its level and mode instead of the first buttons'.
  bool startWithFirstButtons = true;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void SetNewGameMode(GameModeSO* _gameMode);
  void SetNewLevel(LevelSO* _level);
  void SetActiveModes(int _stage);
  void SetActiveLevels(int _stage);
};

// What a mode button and a level button share: the record's label, the two icons and the lock.
class LockableChoiceButton : public Component {
 public:
  static constexpr const char* kLockedLabel = "?????";
  TextSO* labelText = nullptr;
  std::shared_ptr<Sprite> iconSprite;
  std::shared_ptr<Sprite> iconDisabledSprite;
  int32_t activeAfterLvl = 0;
  LevelChooseTabManager* levelChooseManager = nullptr;
  ui::Image* icon = nullptr;
  ui::Text* labelTextUI = nullptr;

  bool Active() const { return active; }
  void SetButtonActive(bool _active);
  // Follows the language and the font in force while enabled.
  void OnEnable() override;
  void OnDisable() override;
  // An open button shows its name in that language; a locked one keeps "?????".
  void UpdateText(EnumLanguages _language);

 protected:
  bool active = false;
};

class GameModeButton : public LockableChoiceButton {
 public:
  EnumGameModes gameMode = EnumGameModes::Normal;
  GameModeSO* gameModeSO = nullptr;
  void SetNewMode();
  void SetToChosenMode();
  void SetNotChosenMode();

 private:
  Color chosenColor{1, 1, 1, 1};
  Color notChosenColor{1, 1, 1, 0.6f};
};

class LevelButton : public LockableChoiceButton {
 public:
  LevelSO* levelSO = nullptr;
  ui::Image* shadow = nullptr;
  GameObject* outline = nullptr;
  void SetNewLevel();
  void SetToChosenLevel();
  void SetNotChosenLevel();

 private:
  Color fullWhiteColor{1, 1, 1, 1};
  Color semiWhiteColor{1, 1, 1, 0.6f};
  Color fullBlackColor{0, 0, 0, 1};
  Color semiBlackColor{0, 0, 0, 0.6f};
};

}  // namespace tt::game
