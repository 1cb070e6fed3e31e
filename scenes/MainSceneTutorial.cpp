#include "scenes/MainSceneTutorial.h"

#include <array>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/TextEngine.h"
#include "game/content/Content.h"
#include "game/core/GameStateManager.h"
#include "game/flow/WinGame.h"
#include "game/persistence/SaveData.h"
#include "game/story/TutorialManager.h"
#include "game/story/TutorialPanelController.h"
#include "game/settings/KeyCapLabels.h"
#include "game/settings/TextLanguage.h"

namespace tt::scenes {
namespace {

using namespace tt::game;

// Returns null after logging a failed load, with no substitute picture, so the images and key caps
// built from it may be left without a sprite.
std::shared_ptr<Sprite> TutorialArt(const std::string& name) {
  std::string error;
  auto sprite = Sprite::Load(Application::assetsPath + "/art/tutorial/" + name, 100.0f, &error);
  if (!sprite) Log::Error(error);
  return sprite;
}

// A command-line run of the tutorial stage's track is the tutorial while it is still to pass: it
// chooses the tutorial state before the play button, pressed at start, makes it the run's.
struct TutorialStart : Component {
  GameStateManager* state = nullptr;
  TracksContainerSO* tracks = nullptr;
  const TrackSO* tutorialTrack = nullptr;
  void Start() override {
    // The null check on `tutorialTrack` matters: without it, content that has no tutorial stage
    // would match a run with no current track, null against null. The comparison is by address, so
    // both pointers have to come from the same loaded content.
    if (!tracks || !tutorialTrack || tracks->currentTrack != tutorialTrack) return;
    if (SaveData::current().TutorialPassed()) return;
    state->SetGameStatePreChosen(EnumGameState::Tutorial);
  }
};

// Demonstration play: each panel gets its direction once its text has faded in.
struct TutorialAutoplay : Component {
  TutorialManager* manager = nullptr;
  // No panel has the number -1 (they run from 1 to 3), so the first update with the tutorial on
  // counts as a new panel and starts the wait.
  int shown = -1;
  double since = 0.0;
  void Update() override {
    if (!manager->tutorialIsOn) return;
    if (manager->panelNum != shown) {
      shown = manager->panelNum;
      since = Time::time;
    } else if (Time::time - since >= 0.6) {
      // A panel first seen at 2.0 s is answered in the first frame from about 2.6 s on. If the
      // call changes `panelNum`, the next update restarts the wait; if it does not, the call is
      // repeated every frame until it does or the tutorial ends.
      manager->ProceedTutorial();
    }
  }
};

// The height of the HUD's top band on the shared 1080 x 1920 reference layout, menu button included.
constexpr float kHudTopBand = 160.0f;

struct PanelLook {
  const char* name;
  const char* touchText;
  const char* pressText;
  const char* consoleArt;
  const char* keyboardArt;
  float keyboardWidth;
  float anchorX;  // where the hand points: the third of the screen a tap there would hit
};

}  // namespace

TutorialManager* BuildTutorial(Scene& scene, const TutorialWiring& w) {
  GameObject* managerObject = scene.CreateGameObject("Tutorial Manager");
  auto* manager = managerObject->AddComponent<TutorialManager>();
  manager->gameStateManager = w.state;
  manager->saveLoadManager = w.saveLoadManager;
  if (w.winGame) w.winGame->tutorialManager = manager;

  if (!scene.FindObjectOfType<ui::EventSystem>()) ui::CreateEventSystem(scene);
  ui::Canvas* canvas = ui::CreateCanvas(scene, "Tutorial Canvas", {1080, 1920}, 0.0f);
  // Landscape windows too: the whole portrait layout fits inside the screen.
  canvas->scaleMode = ui::ScaleMode::Expand;
  canvas->sortingOrder = w.canvasOrder;
  GameObject* root = canvas->gameObject();
  const ui::FontChain* font = ui::TextEngine::Get().Chain(ui::kPixelChain);

  const PanelLook looks[3] = {
      {"Left", "tutorial.left.touch", "tutorial.left.press", "console_left.svg", "key_left.svg", 132, 1.0f / 6},
      {"Center", "tutorial.center.touch", "tutorial.center.press", "console_center.svg", "key_updown.svg", 272,
       0.5f},
      {"Right", "tutorial.right.touch", "tutorial.right.press", "console_right.svg", "key_right.svg", 132, 5.0f / 6},
  };
  auto hand = TutorialArt("hand.svg");
  for (int i = 0; i < 3; ++i) {
    const PanelLook& look = looks[i];
    GameObject* panelObject = ui::CreateUiObject(scene, std::string("Tutorial Panel ") + look.name, root);
    ui::RectOf(panelObject)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* panel = panelObject->AddComponent<TutorialPanelController>();
    panel->panelNumber = i + 1;

    ui::Image* background = ui::CreateImage(scene, panelObject, "Background", {0.05f, 0.05f, 0.12f, 1.0f});
    ui::RectOf(background->gameObject())->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    background->raycastTarget = false;

    // The tap that gives this direction on a touch screen: the button over its third of the screen.
    ui::Button* button = ui::CreateButton(scene, panelObject, "Button", "", font);
    ui::RectOf(button->gameObject())
        ->Set({look.anchorX - 1.0f / 6, 0}, {look.anchorX + 1.0f / 6, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Down to the HUD's top band only: the menu button up there (at the right third's top) still
    // pauses while a panel waits.
    ui::RectOf(button->gameObject())->SetOffsetMax({0, -kHudTopBand});
    if (auto* img = button->gameObject()->GetComponent<ui::Image>()) img->color = {1, 1, 1, 0.06f};
    button->onClick.Add(panel, [manager] { manager->ProceedTutorial(); });

    ui::Text* text = ui::CreateText(scene, panelObject, "Text", "", font, 72.0f, Color::white());
    // Above the countdown's picture (on the boy's half, up to 400 units over the middle), which would
    // show through the words while the panel waits.
    ui::Place(text->gameObject(), {0.5f, 0.5f}, {0, 600}, {960, 360});
    text->alignment = ui::TextAlign::Center;
    text->verticalAlignment = ui::VerticalAlign::Middle;
    text->raycastTarget = false;

    ui::Image* handImage = ui::CreateImage(scene, panelObject, "Hand", Color::white(), hand);
    ui::Place(handImage->gameObject(), {look.anchorX, 0.5f}, {0, -120}, {160, 200});
    handImage->raycastTarget = false;
    ui::Image* keyImage = ui::CreateImage(scene, panelObject, "Key", Color::white(), TutorialArt(look.consoleArt));
    ui::Place(keyImage->gameObject(), {0.5f, 0.5f}, {0, -120}, {300, 160});
    keyImage->raycastTarget = false;
    ui::Image* capImage =
        ui::CreateImage(scene, panelObject, "Keyboard Key", Color::white(), TutorialArt(look.keyboardArt));
    ui::Place(capImage->gameObject(), {0.5f, 0.5f}, {0, -380}, {look.keyboardWidth, 140});
    capImage->raycastTarget = false;
    // The caps name the keys the player bound when those are not the arrows drawn on them.
    {
      auto* caps = capImage->gameObject()->AddComponent<KeyCapLabels>();
      caps->image = capImage;
      caps->defaultArt = capImage->sprite;
      const bool pair = i == 1;
      caps->blankArt = TutorialArt(pair ? "key_blank_pair.svg" : "key_blank.svg");
      caps->count = pair ? 2 : 1;
      caps->actions = i == 0   ? std::array{KeyAction::HitLeft, KeyAction::HitLeft}
                      : pair   ? std::array{KeyAction::HitCenter, KeyAction::HitCenterSecond}
                               : std::array{KeyAction::HitRight, KeyAction::HitRight};
      const float width = pair ? 272.0f : 132.0f;
      for (int k = 0; k < caps->count; ++k) {
        const float middle = (pair && k == 1 ? 206.0f : 66.0f) / width;
        const float half = 50.0f / width;
        ui::Text* name = ui::CreateText(scene, capImage->gameObject(), "Key Name", "", font, 80.0f, {0.133f, 0.133f, 0.231f, 1});
        ui::RectOf(name->gameObject())->Set({middle - half, 30.0f / 140}, {middle + half, 130.0f / 140}, {0.5f, 0.5f},
                                            {0, 0}, {0, 0});
        name->alignment = ui::TextAlign::Center;
        name->verticalAlignment = ui::VerticalAlign::Middle;
        name->autoSize = true;
        name->minSize = 14;
        name->maxSize = 80;
        name->raycastTarget = false;
        name->gameObject()->AddComponent<TextLanguage>();  // follows the font
        caps->labels[static_cast<std::size_t>(k)] = name;
      }
    }

    panel->background = background;
    panel->text = text;
    panel->hand = ui::RectOf(handImage->gameObject());
    panel->handImage = handImage;
    panel->key = ui::RectOf(keyImage->gameObject());
    panel->keyImage = keyImage;
    panel->keyboardKey = ui::RectOf(capImage->gameObject());
    panel->keyboardKeyImage = capImage;
    panel->button = button->gameObject();
    panel->touchText = w.content ? w.content->FindText(look.touchText) : nullptr;
    panel->pressText = w.content ? w.content->FindText(look.pressText) : nullptr;
    panel->platformSettings = w.platformSettings;
    panel->tutorialManager = manager;
    panel->nintendo = w.nintendo;
    manager->panels[static_cast<std::size_t>(i)] = panel;
  }

  const TrackSO* tutorialTrack = nullptr;
  if (w.content)
    for (const auto& stage : w.content->stages())
      if (stage->isTutorial) tutorialTrack = stage->track;
  if (w.commandLineRun) {
    auto* start = managerObject->AddComponent<TutorialStart>();
    start->state = w.state;
    start->tracks = w.tracks;
    start->tutorialTrack = tutorialTrack;
  }
  if (w.autoplay) managerObject->AddComponent<TutorialAutoplay>()->manager = manager;
  return manager;
}

}  // namespace tt::scenes
