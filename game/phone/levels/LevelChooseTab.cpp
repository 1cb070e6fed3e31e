/*
 * Builds the tiles from which the next run's mode and level are picked, as two headed grids filled
 * from the content lists. Each tile gets its record, label, icons and unlock stage, points back to
 * the manager and is appended to the manager's list. Tiles start locked; the manager opens them in
 * its Start and whenever the story moves on. They keep raw pointers to the records, so the content
 * must outlive them.
 */
#include "game/phone/levels/LevelChooseTab.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/content/Content.h"
#include "game/phone/levels/LevelChooseTabManager.h"
#include "game/phone/shell/MobileAudio.h"

namespace tt::game {

namespace {
constexpr Color kInk{0.96f, 0.96f, 0.98f, 1};
constexpr Color kTile{0.16f, 0.18f, 0.24f, 0.92f};

// Lowercases an id for use in text keys and art paths, so "Abc" gives "mode.abc". The lambda takes
// unsigned char because tolower is undefined for negative char values.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

// The manager opens a button when this value is below the stage reached. First use in stage 5
// gives 4, which opens at 5 (4 < 5) but not at 4. A first stage of 0 means no stage uses the
// content and gives 15, which opens at 16.
int ActiveAfterForFirstUse(int _firstStage) { return _firstStage > 0 ? _firstStage - 1 : 15; }

void BuildLevelChooseTab(Scene& scene, ui::RectTransform* mount, const LevelChooseWiring& w) {
  if (!w.content || !w.manager) return;
  const Content& content = *w.content;
  GameObject* root = ui::CreateUiObject(scene, "Level Choose Contents", mount->gameObject());
  ui::RectOf(root)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  ui::RectOf(root)->SetOffsetMin({20, 150});
  ui::RectOf(root)->SetOffsetMax({-20, -184});

  // Takes the first match in list order, not the lowest number, so the stages are expected in
  // story order. Tutorial stages do not count, and 0 means that no stage matched.
  auto firstStage = [&](auto pick) {
    for (const auto& s : content.stages())
      if (!s->isTutorial && pick(*s)) return static_cast<int>(s->stageNumber);
    return 0;
  };
  auto heading = [&](const char* id, float y) {
    const TextSO* t = content.FindText(id);
    // A missing text shows its id instead, so a gap in the content stays visible on screen.
    ui::Text* label = ui::CreateText(scene, root, "Heading", t ? t->GetText(EnumLanguages::English) : id, w.font, 40, kInk);
    label->alignment = ui::TextAlign::Left;
    label->verticalAlignment = ui::VerticalAlign::Middle;
    label->raycastTarget = false;
    ui::RectOf(label->gameObject())->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-20, 56});
  };
  // The art function must be set by the caller: calling an empty std::function throws.
  std::shared_ptr<Sprite> lockIcon = w.art("art/phone/icon_lock.svg");
  MobileSFX* sfx = w.mobileSFX;

  // A tile: the button, its icon and its name; three to a row.
  auto tile = [&](const std::string& name, int index, float top, float height) {
    // A third of a 680-wide row less the 12 gap, about 214.7. Columns then start at 6, 232.7 and
    // 459.3, and the last ends at 674, which leaves 6 free on both sides.
    const float width = 680.0f / 3.0f - 12.0f;
    ui::Button* b = ui::CreateButton(scene, root, name, "", w.font, 30);
    static_cast<ui::Image*>(b->targetGraphic)->color = kTile;
    const int col = index % 3, row = index / 3;
    // Rows go downwards, so y falls by height + 12. Index 4 with top -66 and height 150 is column
    // 1, row 1, at y -228.
    ui::RectOf(b->gameObject())->Set({0, 1}, {0, 1}, {0, 1}, {6.0f + static_cast<float>(col) * (width + 12.0f),
                                                               top - static_cast<float>(row) * (height + 12.0f)},
                                     {width, height});
    // Hides the button's built-in text, as the callers add a label of their own. This has to
    // happen before that label exists, or the search could find the wrong one.
    if (ui::Text* t = b->gameObject()->GetComponentInChildren<ui::Text>()) t->gameObject()->SetActive(false);
    return b;
  };

  heading("ui.modes", -4);
  int i = 0;
  for (const auto& mode : content.modes()) {
    ui::Button* b = tile("Mode " + mode->id, i++, -66, 150);
    auto* button = b->gameObject()->AddComponent<GameModeButton>();
    button->gameMode = mode->mode;
    button->gameModeSO = mode.get();
    button->labelText = content.FindText("mode." + Lower(mode->id));
    button->iconSprite = w.art("art/modes/icon_" + Lower(mode->id) + ".svg");
    button->iconDisabledSprite = lockIcon;
    // Stages without a mode are passed over. The comparison is by mode value, so a stage may point
    // to a different record of the same mode.
    button->activeAfterLvl = ActiveAfterForFirstUse(
        firstStage([&](const StageSO& s) { return s.gameMode && s.gameMode->mode == mode->mode; }));
    button->levelChooseManager = w.manager;
    button->icon = ui::CreateImage(scene, b->gameObject(), "Icon", {1, 1, 1, 1}, lockIcon);
    button->icon->raycastTarget = false;
    ui::RectOf(button->icon->gameObject())->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {88, 88});
    button->labelTextUI = ui::CreateText(scene, b->gameObject(), "Label", "?????", w.font, 30, kInk);
    button->labelTextUI->alignment = ui::TextAlign::Center;
    button->labelTextUI->raycastTarget = false;
    ui::RectOf(button->labelTextUI->gameObject())->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 6}, {0, 40});
    // The lambda copies both pointers because it runs long after this function's locals are gone.
    // SetNewMode itself ignores a locked button.
    b->onClick.Add(button, [button, sfx] {
      button->SetNewMode();
      if (sfx) sfx->PlaySFX();
    });
    // Order matters: the manager's Start may take the front button's record as the first choice,
    // so the lists must be filled before it runs.
    w.manager->modes.push_back(button);
  }

  // Two rows of mode tiles end at -378, above this heading. A third row would start at -390 and
  // run into it, so more than six modes need a lower start here.
  heading("ui.levels", -400);
  i = 0;
  for (const auto& level : content.levels()) {
    ui::Button* b = tile("Level " + level->id, i++, -462, 150);
    auto* button = b->gameObject()->AddComponent<LevelButton>();
    button->levelSO = level.get();
    button->labelText = content.FindText("level." + Lower(level->id));
    button->iconSprite = level->background;
    button->iconDisabledSprite = lockIcon;
    button->activeAfterLvl = ActiveAfterForFirstUse(
        firstStage([&](const StageSO& s) { return s.level && s.level->levelType == level->levelType; }));
    button->levelChooseManager = w.manager;
    button->shadow = ui::CreateImage(scene, b->gameObject(), "Shadow", {0, 0, 0, 0.6f});
    button->shadow->raycastTarget = false;
    // As large as the icon but moved 4 right and 4 down, so that it shows along two edges.
    ui::RectOf(button->shadow->gameObject())->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {4, -14}, {130, 88});
    button->icon = ui::CreateImage(scene, b->gameObject(), "Icon", {1, 1, 1, 1}, lockIcon);
    button->icon->raycastTarget = false;
    ui::RectOf(button->icon->gameObject())->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {130, 88});
    GameObject* outline = ui::CreateImage(scene, b->gameObject(), "Outline", {1.0f, 0.69f, 0.23f, 0.9f})->gameObject();
    outline->GetComponent<ui::Image>()->raycastTarget = false;
    // A bar 6 high along the tile's bottom edge, shown only on the chosen level. The label below
    // starts at 8 to stay clear of it.
    ui::RectOf(outline)->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 6});
    button->outline = outline;
    button->labelTextUI = ui::CreateText(scene, b->gameObject(), "Label", "?????", w.font, 30, kInk);
    button->labelTextUI->alignment = ui::TextAlign::Center;
    button->labelTextUI->raycastTarget = false;
    ui::RectOf(button->labelTextUI->gameObject())->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 40});
    b->onClick.Add(button, [button, sfx] {
      button->SetNewLevel();
      if (sfx) sfx->PlaySFX();
    });
    w.manager->levels.push_back(button);
  }
}

}  // namespace tt::game
