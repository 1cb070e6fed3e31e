/*
 * Fills two of the phone's tabs, the music player and the level chooser, by collecting scene
 * components, phone parts and content into a wiring struct and passing it to that tab's builder.
 * The phone's tab roots must exist beforehand, and so must the components looked up in the scene,
 * since each lookup happens once, here. The two tabs are independent: one whose root or content is
 * absent is skipped without an error. Captions are hooked to the language last, once the builder
 * has created the labels.
 */
#include "scenes/MainSceneStoryTabs.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/content/Content.h"
#include "game/core/GameStateManager.h"
#include "game/flow/WinGame.h"
#include "game/types/Enums.h"
#include "game/phone/levels/LevelChooseTab.h"
#include "game/phone/levels/LevelChooseTabManager.h"
#include "game/import/PlayerSongs.h"
#include "game/import/SongImporter.h"
#include "game/phone/music/MusicPlayerTab.h"
#include "game/phone/music/SwitchTrack.h"
#include "game/persistence/ScoresManager.h"
#include "game/phone/shell/MobileState.h"
#include "game/phone/shell/PlayButton.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"
#include "game/settings/TextLanguage.h"
#include "game/story/StoryManager.h"
#include "engine/ui/Text.h"
#include <utility>
#include <vector>
#include "scenes/MainScene.h"
#include "scenes/MainSceneImport.h"
#include "scenes/MainScenePhone.h"

namespace tt::scenes {

namespace {
// A picture that fails to load is logged and replaced by a solid sprite, so the tab is still built
// with something in its place.
std::shared_ptr<Sprite> TabArt(const std::string& rel) {
  std::string error;
  auto sprite = Sprite::Load(Application::assetsPath + "/" + rel, 100.0f, &error);
  if (!sprite) {
    Log::Error(error);
    sprite = Sprite::Solid({0.4f, 0.4f});
  }
  return sprite;
}

// The tabs' static captions follow the language and font in force, as the phone's own do.
void FollowLanguage(GameObject* root, const game::Content& content) {
  static constexpr const char* kCaptions[] = {"ui.playlist", "ui.sortBy", "sort.artist", "sort.track", "sort.bpm",
                                              "sort.length", "ui.play",   "ui.modes",    "ui.levels",  "ui.leaveList",
                                              "ui.myMusic", "ui.myMusicEmpty"};
  // Each label matched to one of these text ids gets its own TextLanguage holding that record; a
  // new static caption needs its id in the list above to be included.
  ForEachEnglishCaption(root, content, kCaptions, [](ui::Text& label, game::TextSO* record) {
    label.gameObject()->AddComponent<game::TextLanguage>()->text = record;
  });
}

}  // namespace

void MountMusicAndLevelTabs(Scene& scene, const PhoneParts& phone, const MainSceneOptions& o) {
  using namespace game;
  const ui::FontChain* font = ui::TextEngine::Get().Chain(ui::kPixelChain);
  Content* content = o.content;
  // Set ahead of the content checks, so the chosen start tab applies even when neither tab gets
  // filled.
  if (phone.mobileState) phone.mobileState->tabToStart = o.phoneTab;

  GameObject* musicRoot = phone.tabRoots[static_cast<int>(EnumMobileTabs::MusicPlayer)];
  if (musicRoot && content) {
    MusicPlayerWiring w;
    w.tracks = &content->tracksContainer;
    w.buildSettings = scene.FindObjectOfType<BuildSettings>();
    w.storyManager = scene.FindObjectOfType<StoryManager>();
    w.switchTrack = phone.switchTrack;
    // A tapped row previews on the phone's own player.
    if (phone.switchTrack) phone.switchTrack->mobileAudio = phone.mobileAudio;
    w.mobileAudio = phone.mobileAudio;
    w.mobileSFX = phone.mobileSFX;
    w.gameStateManager = scene.FindObjectOfType<GameStateManager>();
    w.buttonsManager = phone.buttonsManager;
    w.nintendo = scene.FindObjectOfType<NintendoInput>();
    w.font = font;
    // Captures the content pointer, not a copy, so the content has to outlive the tab that keeps
    // this lookup.
    w.text = [content](const char* id) -> const TextSO* { return content->FindText(id); };
    w.art = TabArt;
    PlayButton* play = phone.playButton;
    // The pointer is captured by value because a press can come long after this function's locals
    // are gone; without a play button the press does nothing.
    w.play = [play] {
      if (play) play->OnFreePlayClick();
    };
    w.console = PlatformSettings::requestedPlatform == EnumPlatform::Switch;
    w.scores = scene.FindObjectOfType<ScoresManager>();
    // The player's songs whose files are there (a window started through the logo gets its
    // content only now), and the songs imported while the game runs.
    {
      // The library is merged into the content before the tab is built below, so its tracks are
      // already there for the builder.
      SongLibrary library;
      library.Load();
      AddLibraryTracks(*content, library);
      for (const LibrarySong& song : library.songs())
        if (song.missing) w.missingSongs.push_back(song.title + (song.artist.empty() ? "" : " - " + song.artist));
    }
    w.playerTracks = &content->playerTracks();
    w.content = content;
    w.musicFolder = SongImporter::MusicFolder();
    // The built tab's parts are needed next: its myMusic part for the import, its continue panel
    // for the win.
    const MusicPlayerTab tab = BuildMusicPlayerTab(scene, ui::RectOf(musicRoot), w);
    MountSongImport(scene, *content, tab.myMusic, w.gameStateManager);
    // A win hides the finished run's panel, so the player is not offered a track that is over.
    if (auto* win = scene.FindObjectOfType<WinGame>()) win->continueTrackButton = tab.continuePanel;
    FollowLanguage(musicRoot, *content);
  }

  GameObject* levelRoot = phone.tabRoots[static_cast<int>(EnumMobileTabs::LevelChoose)];
  auto* manager = scene.FindObjectOfType<LevelChooseTabManager>();
  // The manager must already be in the scene; it is looked up here, not created.
  if (levelRoot && content && manager) {
    manager->buildSettings = scene.FindObjectOfType<BuildSettings>();
    manager->storyManager = scene.FindObjectOfType<StoryManager>();
    // True only when the options name neither a level nor a mode; either one alone turns it off.
    manager->startWithFirstButtons = !o.level && !o.mode;
    LevelChooseWiring w;
    w.content = content;
    w.manager = manager;
    w.mobileSFX = phone.mobileSFX;
    w.font = font;
    w.art = TabArt;
    BuildLevelChooseTab(scene, ui::RectOf(levelRoot), w);
    FollowLanguage(levelRoot, *content);
  }
}

}  // namespace tt::scenes
