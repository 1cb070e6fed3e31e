/*
 * Keeps the chosen mode and level, and paints the buttons from two independent facts: whether a
 * button is chosen, which sets its colours, and whether it is open, which sets its icon sprite and
 * text. Start settles the first choice and then the locks from the save; after that, while the
 * manager is enabled, the story's stage event renews the locks. A press on an open button goes
 * back to the manager, which stores the record and repaints its whole row of buttons.
 */
#include "game/phone/levels/LevelChooseTabManager.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/persistence/SaveData.h"
#include "game/platform/BuildSettings.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"
#include "game/story/StoryManager.h"

namespace tt::game {

void LevelChooseTabManager::Start() {
  // Records set beforehand survive only with startWithFirstButtons off, or when the list gives no
  // first button. A result that is still null is ignored by the setters below.
  GameModeSO* mode = gameModeSO;
  LevelSO* chosenLevel = levelSO;
  if (startWithFirstButtons || !mode)
    if (!modes.empty() && modes.front()) mode = modes.front()->gameModeSO;
  if (startWithFirstButtons || !chosenLevel)
    if (!levels.empty() && levels.front()) chosenLevel = levels.front()->levelSO;
  SetNewGameMode(mode);
  SetNewLevel(chosenLevel);
  // The stage event reports only later progress, so the locks for stages already opened must come
  // from the save.
  const int opened = SaveData::current().openedStages;
  SetActiveLevels(opened);
  SetActiveModes(opened);
}

void LevelChooseTabManager::OnEnable() {
  StoryManager::OnStageProceed.Add(this, [this](int stage) {
    SetActiveLevels(stage);
    SetActiveModes(stage);
  });
}

void LevelChooseTabManager::OnDisable() { StoryManager::OnStageProceed.Remove(this); }

void LevelChooseTabManager::SetNewGameMode(GameModeSO* _gameMode) {
  if (!_gameMode) return;
  gameModeSO = _gameMode;
  gameMode = _gameMode->mode;
  for (GameModeButton* b : modes) {
    if (!b) continue;
    // Matches on the enum value, not the record's address, so the choice also shows when the
    // caller's record is another object with the same mode.
    if (b->gameMode == _gameMode->mode)
      b->SetToChosenMode();
    else
      b->SetNotChosenMode();
  }
}

void LevelChooseTabManager::SetNewLevel(LevelSO* _level) {
  if (!_level) return;
  levelSO = _level;
  level = _level->levelType;
  for (LevelButton* b : levels) {
    if (!b) continue;
    if (b->levelSO && b->levelSO->levelType == _level->levelType)
      b->SetToChosenLevel();
    else
      b->SetNotChosenLevel();
  }
}

namespace {
// With everything open the player's stage is replaced by the story's last one, or by 15 without a
// story manager.
int Threshold(int _stage, bool _allOpen, const StoryManager* _story) {
  return _allOpen ? (_story ? _story->MaxStage() : 15) : _stage;
}
}  // namespace

void LevelChooseTabManager::SetActiveModes(int _stage) {
  const int t = Threshold(_stage, buildSettings && buildSettings->enableAllModes, storyManager);
  // Strictly less: at stage 3 a button with activeAfterLvl 2 is open, while one with 3 stays
  // locked until stage 4.
  for (GameModeButton* b : modes)
    if (b) b->SetButtonActive(b->activeAfterLvl < t);
}

void LevelChooseTabManager::SetActiveLevels(int _stage) {
  const int t = Threshold(_stage, buildSettings && buildSettings->enableAllLevels, storyManager);
  for (LevelButton* b : levels)
    if (b) b->SetButtonActive(b->activeAfterLvl < t);
}

void LockableChoiceButton::OnEnable() {
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages language) { UpdateText(language); });
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* font) {
    if (labelTextUI && font) labelTextUI->SetFont(font);
  });
}

void LockableChoiceButton::OnDisable() {
  LanguageSettings::OnLanguageChange.Remove(this);
  FontSettings::OnFontChange.Remove(this);
}

void LockableChoiceButton::SetButtonActive(bool _active) {
  if (icon) icon->sprite = _active ? iconSprite : iconDisabledSprite;
  // Must be set before UpdateText, which reads it to pick between the name and the locked label.
  active = _active;
  UpdateText(static_cast<EnumLanguages>(SaveData::current().language));
}

void LockableChoiceButton::UpdateText(EnumLanguages _language) {
  if (!labelTextUI) return;
  // An open button without a label record keeps whatever text it had.
  if (active && labelText)
    labelTextUI->SetText(labelText->GetText(_language));
  else if (!active)
    labelTextUI->SetText(kLockedLabel);
}

void GameModeButton::SetNewMode() {
  if (active && levelChooseManager) levelChooseManager->SetNewGameMode(gameModeSO);
}

void GameModeButton::SetToChosenMode() {
  if (icon) icon->color = chosenColor;
  if (labelTextUI) labelTextUI->color = chosenColor;
}

void GameModeButton::SetNotChosenMode() {
  if (icon) icon->color = notChosenColor;
  if (labelTextUI) labelTextUI->color = notChosenColor;
}

void LevelButton::SetNewLevel() {
  if (active && levelChooseManager) levelChooseManager->SetNewLevel(levelSO);
}

void LevelButton::SetToChosenLevel() {
  if (icon) icon->color = fullWhiteColor;
  if (labelTextUI) labelTextUI->color = fullWhiteColor;
  if (shadow) shadow->color = fullBlackColor;
  if (outline) outline->SetActive(true);
}

void LevelButton::SetNotChosenLevel() {
  if (icon) icon->color = semiWhiteColor;
  if (labelTextUI) labelTextUI->color = semiWhiteColor;
  if (shadow) shadow->color = semiBlackColor;
  if (outline) outline->SetActive(false);
}

}  // namespace tt::game
