/*
 * Builds two overlay canvases for a scene: debug labels in the bottom-left corner and a notice bar
 * across the top. Both functions ask the text engine for the pixel font chain and stop before
 * making a canvas when there is none. The texts are created empty, and the components attached
 * afterwards receive pointers to them and to the panels. The notice canvas sorts one step above
 * the debug canvas, 1001 over 1000, so the bar covers the labels where they meet.
 */
#include "scenes/DebugTools.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/debug/ColorblindEffect.h"
#include "game/debug/DebugOverlay.h"
#include "game/debug/ShowFPS.h"
#include "game/persistence/ExtraSettings.h"
#include "game/presentation/WriteFailureNotice.h"
#include "engine/ui/Image.h"

namespace tt::scenes {

using namespace tt::ui;

void AddDebugTools(Scene& scene) {
  GameObject* filterObject = scene.CreateGameObject("Colorblind Effect");
  auto* filter = filterObject->AddComponent<game::ColorblindEffect>();
  // An override, when set, wins over the settings file, which is then not loaded here at all. This
  // stays ahead of the font check below, so a scene without fonts still gets the filter.
  filter->UseSetting(game::ColorblindEffect::overrideSetting ? *game::ColorblindEffect::overrideSetting
                                                              : game::ExtraSettings::Load().colorFilter);

  const FontChain* font = TextEngine::Get().Chain(kPixelChain);
  if (!font) return;  // no fonts loaded (a bare test scene): no labels to show
  Canvas* canvas = CreateCanvas(scene, "Debug Canvas");
  canvas->sortingOrder = 1000;
  GameObject* panel = CreateUiObject(scene, "Debug Labels", canvas->gameObject());
  RectOf(panel)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // In the bottom-left corner, on a dark band: clear of the playfield's top bar and retry icons and
  // of the phone's back and home keys, and legible over whatever is under them.
  Image* backing = CreateImage(scene, panel, "Debug Backing", {0.0f, 0.0f, 0.0f, 0.6f});
  // The band is 560 by 128 and holds two 56-high rows: Resolution from y 8 to 64 and FPS from 68
  // to 124.
  RectOf(backing->gameObject())->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {560, 128});
  backing->raycastTarget = false;
  auto label = [&](const char* name, float y) {
    Text* t = CreateText(scene, panel, name, "", font, 40, {1.0f, 1.0f, 0.3f, 1.0f});
    RectOf(t->gameObject())->Set({0, 0}, {0, 0}, {0, 0}, {16, y}, {540, 56});
    t->wrap = false;
    return t;
  };
  auto* fps = panel->AddComponent<game::ShowFPS>();
  fps->fpsText = label("FPS", 68);
  auto* resolution = panel->AddComponent<game::DebugShowResolution>();
  resolution->text = label("Resolution", 8);
  auto* overlay = canvas->gameObject()->AddComponent<game::DebugOverlay>();
  overlay->panel = panel;
}

void AddWriteFailureNotice(Scene& scene, const game::Content* content) {
  const FontChain* font = TextEngine::Get().Chain(kPixelChain);
  if (!font) return;
  Canvas* canvas = CreateCanvas(scene, "Notice Canvas");
  canvas->sortingOrder = 1001;  // over everything, the debug labels too
  Image* bar = CreateImage(scene, canvas->gameObject(), "Write Failure Notice", {0.08f, 0.08f, 0.1f, 0.92f});
  bar->raycastTarget = false;  // the game beneath stays playable
  // Anchored to the whole top edge with the pivot at its top centre: the bar hangs 40 below the
  // edge and is 48 narrower than its parent, so a 1080-wide parent gives 1032.
  RectOf(bar->gameObject())->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-48, 150});
  Text* text = CreateText(scene, bar->gameObject(), "Text", "", font, 40, {1.0f, 0.85f, 0.4f, 1.0f});
  // The negative size insets the text box from the bar, 20 at each side and 10 above and below.
  RectOf(text->gameObject())->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20});
  text->alignment = TextAlign::Center;
  auto* notice = canvas->gameObject()->AddComponent<game::WriteFailureNotice>();
  notice->panel = bar->gameObject();
  notice->text = text;
  notice->texts.content = content;
}

}  // namespace tt::scenes
