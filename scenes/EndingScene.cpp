/*
 * Builds the ending film out of world sprites under a moving camera and a portrait UI canvas on
 * top. BuildEndingScene creates the room, the device, the players, the music source, the title
 * panel and the skip button, then hands pointers to them to one EndLevelController, which is wired
 * last because it needs the rest to exist. Art that fails to load is logged and replaced by a flat
 * shape, so the scene is still built. Registration stores a build function, and the scene is
 * assembled anew each time that function is called.
 */
#include "scenes/EndingScene.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/TextEngine.h"
#include "game/content/Content.h"
#include "game/persistence/ExtraSettings.h"
#include "game/persistence/SaveData.h"
#include "game/platform/PlatformSettings.h"
#include "game/settings/FontSettings.h"
#include "game/story/EndLevelController.h"
#include "game/story/LongClickButton.h"
#include "scenes/GameMixer.h"
#include "scenes/MainScene.h"
#include "scenes/StoryClips.h"

namespace tt::scenes {
namespace {

using namespace tt::game;

// Shared by the still sprites and the device's animation controller, so the idle picture and the
// animated frames are loaded at one scale.
constexpr float kPixelsPerUnit = 100.0f;
// Titles are looked up by number from 1 up to and including this value.
constexpr int kTitleCount = 8;

std::shared_ptr<Sprite> EndingArt(const std::string& name, float pixelsPerUnit = kPixelsPerUnit) {
  std::string error;
  auto sprite = Sprite::Load(Application::assetsPath + "/art/ending/" + name, pixelsPerUnit, &error);
  if (!sprite) {
    Log::Error(error);
    sprite = Sprite::Solid({0.4f, 0.4f});
  }
  return sprite;
}

// The position is local, so with a parent it is an offset from that parent. A null art name leaves
// the sprite empty for the caller to fill in, which the room strips and the black cover do.
SpriteRenderer* Place(Scene& scene, const char* name, const char* art, Vector3 at, int order,
                      GameObject* parent = nullptr) {
  GameObject* go = scene.CreateGameObject(name, parent);
  go->transform().localPosition = at;
  auto* r = go->AddComponent<SpriteRenderer>();
  r->sprite = art ? EndingArt(art) : nullptr;
  r->sortingOrder = order;
  return r;
}

// The titles come in the saved language and its font; the player's saved font choice holds here
// too, where the language can be drawn in it.
const ui::FontChain* TitleFont() {
  // Tries the chain for the saved language and font choice first, then the CJK chain if the
  // language needs one, and the pixel chain last. The CJK step must come before the pixel step,
  // which would otherwise be taken for those languages too.
  const auto language = static_cast<EnumLanguages>(SaveData::current().language);
  ui::TextEngine& engine = ui::TextEngine::Get();
  if (const ui::FontChain* chain = engine.Chain(FontSettings::ChainName(language, ExtraSettings::Load().font)))
    return chain;
  if (FontSettings::NeedsCjkFont(language))
    if (const ui::FontChain* chain = engine.Chain(ui::kCjkChain)) return chain;
  return engine.Chain(ui::kPixelChain);
}

}  // namespace

void BuildEndingScene(Scene& scene, const EndingSceneOptions& options) {
  // Works on a copy because the options are const and shared between builds. When a content source
  // is set, its answer replaces the plain content pointer, even if that answer is null.
  EndingSceneOptions o = options;
  if (o.contentSource) o.content = o.contentSource();
  GameObject* platform = scene.CreateGameObject("Platform");
  auto* platformSettings = platform->AddComponent<PlatformSettings>();

  GameObject* cameraObject = scene.CreateGameObject("Main Camera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographicSize = 5.0f;

  // The room is 16 units high: the pan rises from the side table with the bell-phone to the window.
  // Four strips of 4 units, 75 pixels each: the software renderer draws a quad that reaches far past
  // the view with a torn texture, so no piece of the room may be much taller than the view.
  for (int k = 0; k < 4; ++k) {
    const std::string strip = "room_" + std::to_string(k) + ".svg";
    // The strip centres fall at y 6, 2, -2 and -6. At 4 units each they meet edge to edge and
    // cover the room from 8 down to -8.
    Place(scene, ("Room " + std::to_string(k)).c_str(), nullptr, {0, 6.0f - 4.0f * static_cast<float>(k), 0}, -100)
        ->sprite = EndingArt(strip, 75.0f);
  }
  // The idle picture is set before the animator is added, so the device has a sprite of its own
  // even if the controller fails to load.
  SpriteRenderer* device = Place(scene, "Apparat", "device_idle.svg", {-1.7f, -4.35f, 0}, -40);
  auto* animator = device->gameObject()->AddComponent<Animator>();
  std::string error;
  animator->runtimeAnimatorController = AnimatorController::Load(
      Application::assetsPath + "/art/ending/device.controller.json", kPixelsPerUnit, &error);
  if (!animator->runtimeAnimatorController) Log::Error(error);
  Place(scene, "Players", "players.svg", {0.3f, -1.7f, 0}, -30);

  // The cover rides with the camera so it always fills the view.
  SpriteRenderer* black = Place(scene, "Black Sprite", nullptr, {0, 0, 10}, 1000, cameraObject);
  // The view is 10 units high, so 40 by 40 units covers it with plenty to spare, even in a very
  // wide window.
  black->sprite = Sprite::Solid({40.0f, 40.0f});

  GameObject* musicObject = scene.CreateGameObject("Ending Music");
  auto* music = musicObject->AddComponent<AudioSource>();
  music->outputAudioMixerGroup = GameMixer().music;
  if (o.storyClips) music->clip = o.storyClips->ending;

  ui::CreateEventSystem(scene);
  ui::Canvas* canvas = ui::CreateCanvas(scene, "Ending Canvas", {1080, 1920}, 0.0f);
  // Landscape windows too: the whole portrait layout fits inside the screen.
  canvas->scaleMode = ui::ScaleMode::Expand;
  GameObject* root = canvas->gameObject();
  const ui::FontChain* font = TitleFont();

  ui::Image* panel = ui::CreateImage(scene, root, "Title", Color::white(), EndingArt("title_panel.svg"));
  ui::Place(panel->gameObject(), {0.5f, 0.5f}, {0, 560}, {900, 260});
  panel->raycastTarget = false;
  ui::Text* titleText = ui::CreateText(scene, panel->gameObject(), "Title Text", "", font, 54.0f, Color::white());
  // The text box is shorter than the panel and raised by 30, so it spans -45 to 105 inside a panel
  // that spans -130 to 130.
  ui::Place(titleText->gameObject(), {0.5f, 0.5f}, {0, 30}, {820, 150});
  titleText->alignment = ui::TextAlign::Center;
  titleText->verticalAlignment = ui::VerticalAlign::Middle;

  // The skip: a round button in the corner whose bar fills while it is held.
  ui::Button* skip = ui::CreateButton(scene, root, "Skip Button", ">>", font, 56.0f);
  ui::Place(skip->gameObject(), {1.0f, 0.0f}, {-40, 60}, {200, 110});
  if (auto* image = skip->gameObject()->GetComponent<ui::Image>()) image->color = {0.11f, 0.36f, 0.22f, 0.85f};
  if (auto* label = skip->gameObject()->GetComponentInChildren<ui::Text>()) label->color = Color::white();
  ui::Image* fill = ui::CreateImage(scene, skip->gameObject(), "Fill", {1.0f, 0.82f, 0.4f, 1.0f});
  fill->raycastTarget = false;
  ui::RectTransform* fillRect = ui::RectOf(fill->gameObject());
  // Anchored along the button's bottom edge, 12 high, with its pivot at the left. Scaling x from 0
  // to 1 therefore grows the bar rightwards from the left edge.
  fillRect->Set({0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 12});
  auto* hold = skip->gameObject()->AddComponent<LongClickButton>();

  GameObject* controllerObject = scene.CreateGameObject("End Level Controller");
  auto* controller = controllerObject->AddComponent<EndLevelController>();
  controller->myCamera = cameraObject;
  // The view reaches 5 units above and below the camera. At y -3 it shows -8 to 2 and at 2.1 it
  // shows -2.9 to 7.1, both within the room's -8 to 8; a lower start would show past the room's
  // bottom edge.
  controller->camBotPosition = {0.0f, -3.0f, -10.0f};
  controller->camCenterPosition = {0.0f, 2.1f, -10.0f};
  controller->blackSprite = black;
  controller->audioSource = music;
  controller->apparat = animator;
  // A title that is not found is skipped and the list closes up: without number 3, title 4 lands
  // at index 2. With no content the list stays empty.
  if (o.content) {
    for (int i = 1; i <= kTitleCount; ++i)
      if (const TextSO* t = o.content->FindText("ending.title." + std::to_string(i))) controller->titles.push_back(t);
  }
  controller->titleUI = panel->gameObject();
  controller->skipButton = skip->gameObject();
  controller->titleTextUI = titleText;
  controller->platformSettings = platformSettings;
  controller->overlay = {panel, titleText, fill};
  // The skip's image and label are added only when found, which keeps null pointers from these
  // lookups out of the list.
  if (auto* image = skip->gameObject()->GetComponent<ui::Image>()) controller->overlay.push_back(image);
  if (auto* label = skip->gameObject()->GetComponentInChildren<ui::Text>()) controller->overlay.push_back(label);

  hold->holdTime = 1.0f;
  hold->fillImage = fillRect;
  hold->endLevelController = controller;
  // Starts the hold bar empty. Only x is zeroed, so the bar keeps its height as it grows.
  fillRect->transform().localScale = {0.0f, 1.0f, 1.0f};
}

// The options are captured by value, so the caller's struct may go away after this call. The
// pointers inside it are copied as they are, and what they point to must still exist whenever the
// scene is built.
void RegisterEndingScene(const EndingSceneOptions& options) {
  SceneManager::Instance().Register(kEndingScene, "Ending",
                                    [options](Scene& scene) { BuildEndingScene(scene, options); });
}

}  // namespace tt::scenes
