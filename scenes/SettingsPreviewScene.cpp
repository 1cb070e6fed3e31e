#include "scenes/SettingsPreviewScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/persistence/SaveCommands.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"
#include "scenes/DebugTools.h"
#include "scenes/SettingsTab.h"

namespace tt::scenes {

void RegisterSettingsPreview(game::Content& content) {
  SceneManager::Instance().Register(kSettingsPreviewScene, "settings",
                                    [&content](Scene& scene) { BuildSettingsPreview(scene, content); });
}

void BuildSettingsPreview(Scene& scene, game::Content& content) {
  auto* camera = scene.CreateGameObject("Main Camera")->AddComponent<Camera>();
  camera->backgroundColor = {0.05f, 0.05f, 0.07f, 1};
  GameObject* platform = scene.CreateGameObject("Platform");
  auto* platformSettings = platform->AddComponent<game::PlatformSettings>();
  auto* nintendo = platform->AddComponent<game::NintendoInput>();
  // The game's own save file, so what is saved here is what the game loads.
  auto* save = scene.CreateGameObject("Save")->AddComponent<game::SaveLoadManager>(std::string(game::kSaveFileName));
  ui::EventSystem* events = ui::CreateEventSystem(scene);

  // The area the phone gives the tab: its screen is 720 x 1280 units, the tab's title and home key
  // take the top and bottom.
  ui::Canvas* canvas = ui::CreateCanvas(scene, "Settings Preview Canvas", {720, 1280}, 1.0f);
  ui::Image* screen = ui::CreateImage(scene, canvas->gameObject(), "Preview Screen", {0, 0, 0, 1});
  ui::RectOf(screen->gameObject())->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {672, 940});

  SettingsWiring wiring;
  wiring.content = &content;
  wiring.saveLoadManager = save;
  wiring.platformSettings = platformSettings;
  wiring.nintendo = nintendo;
  SettingsTabParts parts = BuildSettingsTab(scene, ui::RectOf(screen->gameObject()), wiring);
  events->SetSelectedGameObject(parts.pageButtons[0]->gameObject());
  // The colour filter the tab switches, so its choice shows here too.
  AddDebugTools(scene);
}

}  // namespace tt::scenes
