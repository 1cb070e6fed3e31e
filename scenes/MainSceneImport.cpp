/*
 * Adds the song importer to a scene and gives it the content, the game state, a way to look up
 * texts and, if there is one, the player's song list. It then builds a panel with a progress ring
 * and a caption and hands those over last. Without a font the importer is returned earlier, with
 * no panel at all.
 */
#include "scenes/MainSceneImport.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/TextEngine.h"
#include "game/content/Content.h"
#include "game/import/SongImporter.h"
#include "game/phone/music/PlayerSongsList.h"
#include "game/persistence/SaveData.h"
#include "game/settings/UpdateInactiveText.h"

namespace tt::scenes {

// The importer belongs to the scene's "Song Import" object. It keeps the address of the content,
// which must therefore outlive it. The song list may be null: imported tracks are then not passed
// to a list.
game::SongImporter* MountSongImport(Scene& scene, game::Content& content, game::PlayerSongsList* myMusic,
                                    const game::GameStateManager* state) {
  using namespace ui;
  GameObject* holder = scene.CreateGameObject("Song Import");
  auto* importer = holder->AddComponent<game::SongImporter>();
  importer->content = &content;
  if (myMusic) importer->OnImported.Add(myMusic, [myMusic](game::TrackSO* track) { myMusic->AddTrack(track); });
  importer->gameStateManager = state;
  game::Content* texts = &content;
  // The language is read at each call, so a change applies to the next text asked for. An id with
  // no text comes back as itself.
  importer->say = [texts](const char* id) {
    const game::TextSO* t = texts->FindText(id);
    return t ? t->GetText(static_cast<game::EnumLanguages>(game::SaveData::current().language)) : std::string(id);
  };
  const FontChain* font = TextEngine::Get().Chain(kPixelChain);
  if (!font) return importer;  // a bare test scene: the import runs without its ring

  // Over everything but the debug labels, at the window's top: the phone may be open or closed.
  Canvas* canvas = CreateCanvas(scene, "Import Canvas");
  canvas->sortingOrder = 900;
  GameObject* ring = CreateImage(scene, canvas->gameObject(), "Import Ring Panel", {0.08f, 0.09f, 0.12f, 0.88f})
                         ->gameObject();
  RectOf(ring)->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {1000, 112});
  // The panel and the ring take no raycasts, so taps go through to what lies under them.
  ring->GetComponent<Image>()->raycastTarget = false;
  std::string why;
  std::shared_ptr<Sprite> circle = Sprite::Load(Application::assetsPath + "/art/phone/import_ring.svg", 100.0f, &why);
  if (!circle) {
    Log::Error(why);
    // A plain sprite stands in when the picture fails to load, so track and fill still have
    // something to draw.
    circle = Sprite::Solid({0.4f, 0.4f});
  }
  Image* track = CreateImage(scene, ring, "Ring Track", {1, 1, 1, 0.2f}, circle);
  track->raycastTarget = false;
  RectOf(track->gameObject())->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {84, 84});
  Image* fill = CreateImage(scene, ring, "Ring Fill", {1.0f, 0.69f, 0.23f, 1}, circle);
  fill->raycastTarget = false;
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Radial360;
  fill->fillOrigin = FillOrigin::Top;
  // Must match the track's rectangle exactly, as the fill is drawn as a growing part of the same
  // circle.
  RectOf(fill->gameObject())->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {84, 84});
  Text* caption = CreateText(scene, ring, "Import Caption", "", font, 30, {0.96f, 0.96f, 0.98f, 1});
  caption->wrap = true;
  caption->autoSize = true;
  caption->minSize = 18;
  caption->maxSize = 30;
  caption->verticalAlignment = VerticalAlign::Middle;
  // The ring ends at 16 + 84 = 100 and the caption starts at 116. Its width is 1000 - 132 = 868,
  // so it ends at 984, 16 short of the panel's edge.
  RectOf(caption->gameObject())->Set({0, 0}, {1, 1}, {0, 0.5f}, {116, 0}, {-132, -12});
  // The caption names files in any script: it takes the font in force.
  holder->AddComponent<game::UpdateInactiveText>()->texts.push_back(caption);
  importer->ring = ring;
  importer->ringFill = fill;
  importer->caption = caption;
  return importer;
}

}  // namespace tt::scenes
