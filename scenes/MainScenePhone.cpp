#include "scenes/MainScenePhone.h"

#include "game/core/Conductor.h"
#include "game/platform/NintendoInput.h"
#include "game/presentation/GirlAlpha.h"
#include "game/settings/CameraSettings.h"
#include "game/settings/FitWords.h"
#include "game/settings/InactiveTextLanguage.h"
#include "game/settings/TextLanguage.h"
#include "game/settings/TextLanguageParts.h"
#include "game/settings/UpdateInactiveText.h"
#include "game/settings/VibrationSettings.h"
#include "scenes/GameMixer.h"
#include "scenes/MainSceneChat.h"
#include "scenes/PhoneUiKit.h"
#include "scenes/SettingsTab.h"

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/content/Content.h"
#include "game/content/TextIds.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/GameStateManager.h"
#include "game/flow/PauseGame.h"
#include "game/flow/RestartGame.h"
#include "game/flow/WinGame.h"
#include "game/phone/music/SwitchTrack.h"
#include "game/phone/shell/FocusNavigation.h"
#include "game/phone/shell/HomeScreen.h"
#include "game/platform/BuildSettings.h"
#include "game/phone/shell/Mobile3DController.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/phone/shell/MobileState.h"
#include "game/phone/shell/NintendoUIControls.h"
#include "game/platform/PlatformSettings.h"
#include "game/phone/shell/PlayButton.h"
#include "game/phone/shell/HitTimingGraph.h"
#include "game/phone/shell/StatisticsManager.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/phone/shell/DisableStuffOnPlatform.h"
#include "game/presentation/GameCanvas.h"
#include "game/settings/KeyNamesInText.h"

namespace tt::scenes {
namespace {

using namespace tt::game;


// The phone's screen texture, in texels: one canvas unit each in portrait.
constexpr int kScreenW = 720, kScreenH = 1280;
// Used for the art and for the phone's canvas alike, so sprites and screen keep one scale: 720 x
// 1280 texels come to 7.2 x 12.8 units before the phone object is scaled.
constexpr float kPixelsPerUnit = 100.0f;

using namespace phone_ui;
constexpr Color kDark = Hex(0x1c1f2a);

// Holds plain pointers into the scene built last, so what it holds is good only while that scene
// lives. Each BuildPhone overwrites it.
PhoneParts g_lastPhone;
bool g_havePhone = false;

// Loads a sprite from the assets folder. A file that fails to load is logged and replaced by a
// plain solid sprite, so the phone is still built and the gap shows on screen.
std::shared_ptr<Sprite> Art(const std::string& rel) {
  std::string error;
  auto sprite = Sprite::Load(Application::assetsPath + "/" + rel, kPixelsPerUnit, &error);
  if (!sprite) {
    Log::Error(error);
    sprite = Sprite::Solid({0.4f, 0.4f});
  }
  return sprite;
}

// Returns the pixel font chain, loading the chains on the first miss and asking again. The result
// can still be null when loading fails; the error is then logged and the build goes on without
// words.
const ui::FontChain* Font() {
  ui::TextEngine& engine = ui::TextEngine::Get();
  if (const ui::FontChain* chain = engine.Chain(ui::kPixelChain)) return chain;
  std::string error;
  if (!ui::LoadFontChains(engine, Application::assetsPath, &error)) Log::Error(error + " (the phone's words are not drawn)");
  return engine.Chain(ui::kPixelChain);
}

// Shows its target while a started run is held in the phone: the continue buttons.
class ShowWhilePaused : public Component {
 public:
  // Must be set before the first update, since Update reads it unchecked; a null play merely keeps
  // the target hidden.
  GameStateManager* state = nullptr;
  PlayButton* play = nullptr;
  GameObject* target = nullptr;
  void Update() override {
    if (!target) return;
    // The count of started runs tells a held run from a game that has not begun: paused with
    // runsStarted 0 stays hidden, paused with 1 shows, and a won run hides the button again
    // because there is nothing to resume.
    const bool show = state->gameIsPaused && !state->gameIsWon && play && play->runsStarted > 0;
    if (target->activeSelf() != show) target->SetActive(show);
  }
};

// Shows its target only while `other` is hidden: the win screen's own Home key makes way for the
// story arrangement's Home beside Next, so a story win does not offer two.
class ShowWhileOtherHidden : public Component {
 public:
  GameObject* other = nullptr;
  GameObject* target = nullptr;
  // Runs in the late pass so that a change made to `other` during the same frame's updates is
  // already seen, and the two Home keys do not swap a frame apart.
  void LateUpdate() override {
    if (!target || !other) return;
    const bool show = !other->activeSelf();
    if (target->activeSelf() != show) target->SetActive(show);
  }
};

// Presses the play button once the scene has started, as the player would.
class PressPlayOnStart : public Component {
 public:
  PlayButton* play = nullptr;
  void Start() override {
    if (!play) return;
    // No click at launch (and no draw from the random numbers that place the balls).
    MobileSFX* click = play->mobileSFX;
    // The sound is taken away just for the length of the call and put back afterwards, so later
    // presses of the same button click as usual.
    play->mobileSFX = nullptr;
    play->OnButtonClick();
    play->mobileSFX = click;
  }
};

struct Builder : Kit {
  const PhoneWiring& w;
  PhoneParts& out;
  // Buttons that play hides and shows again: their captions follow the language while hidden.
  std::vector<ui::Button*> shownByPlay;
  // Labels of data (track names, the clock) that no language changes but whose font follows the
  // player's choice.
  std::vector<ui::Text*> fontOnly;

  // Makes a button that opens a tab with a click sound. It copies out.switchTabs, out.mobileSFX
  // and the tab's info pointer at once, so all three must exist before the call; setting them
  // later would not reach buttons already made.
  ui::Button* TabKey(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor,
                     Vector2 at, Vector2 size, EnumMobileTabs tab, MobileTabInfo* const* infos) {
    ui::Button* b = Key(parent, name, text, anchor, at, size);
    auto* sw = b->gameObject()->AddComponent<SwitchToTabButton>();
    sw->switchTabs = out.switchTabs;
    sw->whereToSwitch = infos[static_cast<int>(tab)];
    MobileSFX* sfx = out.mobileSFX;
    b->onClick.Add(sw, [sw, sfx] {
      sw->SwitchTabTo();
      sfx->PlaySFX();
    });
    return b;
  }

  ui::Button* ContinueKey(GameObject* parent, Vector2 at, float height = 100) {
    ui::Button* b = Key(parent, "Continue Button", Say("ui.continue"), {0.5f, 0}, at, {420, height}, 44, kAccent);
    PauseGame* pause = w.pauseGame;
    MobileSFX* sfx = out.mobileSFX;
    b->onClick.Add(pause, [pause, sfx] {
      sfx->PlaySFX();
      pause->TogglePause();
    });
    auto* show = scene.CreateGameObject("Continue Visibility")->AddComponent<ShowWhilePaused>();
    show->state = w.state;
    show->play = out.playButton;
    show->target = b->gameObject();
    b->gameObject()->SetActive(false);
    shownByPlay.push_back(b);
    return b;
  }
};

// The win screen's picture of the run's timing, in the panel's two top corners beside the cover:
// the histogram on the right, the calibration offer (when there is one) on the left.
HitTimingGraph* BuildHitTimingGraph(Builder& b, GameObject* panel, const TimingParts& timing) {
  Scene& scene = b.scene;
  auto* graph = panel->AddComponent<HitTimingGraph>();
  graph->accuracyManager = b.w.accuracy;
  graph->conductor = scene.FindObjectOfType<Conductor>();
  graph->inputSettings = timing.inputSettings;
  graph->calibration = timing.calibration;
  graph->switchTabs = b.out.switchTabs;
  graph->texts.content = b.content;

  GameObject* box = ui::CreateUiObject(scene, "Timing", panel);
  ui::RectOf(box)->Set({1, 1}, {1, 1}, {1, 1}, {-12, -30}, {176, 260});
  ui::Image* plot = ui::CreateImage(scene, box, "Timing Plot", Hex(0x11131a));
  ui::RectOf(plot->gameObject())->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150});
  plot->raycastTarget = false;
  graph->plot = ui::RectOf(plot->gameObject());
  ui::Image* window = ui::CreateImage(scene, plot->gameObject(), "Judging Window", Hex(0x2e3446));
  window->raycastTarget = false;
  graph->windowBand = ui::RectOf(window->gameObject());
  ui::Image* perfect = ui::CreateImage(scene, plot->gameObject(), "Perfect Band", Hex(0x414a63));
  perfect->raycastTarget = false;
  graph->perfectBand = ui::RectOf(perfect->gameObject());
  ui::Image* beat = ui::CreateImage(scene, plot->gameObject(), "Beat Line", kInk);
  ui::RectOf(beat->gameObject())->Set({0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {2, 0});
  beat->raycastTarget = false;
  GameObject* barsArea = ui::CreateUiObject(scene, "Timing Bars", plot->gameObject());
  ui::RectOf(barsArea)->Stretch();
  for (int i = 0; i < HitTimingGraph::kBins; ++i) {
    ui::Image* bar = ui::CreateImage(scene, barsArea, "Bar " + std::to_string(i), kAccent);
    bar->raycastTarget = false;
    graph->bars.push_back(bar);
  }
  auto small = [&](const char* name, Vector2 anchor, Vector2 at, Vector2 size, float fontSize, ui::TextAlign align,
                   Color color) {
    ui::Text* t = b.Label(box, name, "", anchor, at, size, fontSize, color, align);
    t->autoSize = true;
    t->minSize = 12.0f;
    t->maxSize = fontSize;
    t->raycastTarget = false;
    return t;
  };
  graph->earlyText = small("Early", {0, 1}, {44, -168}, {88, 30}, 22, ui::TextAlign::Left, Hex(0xb8bdcc));
  graph->lateText = small("Late", {1, 1}, {-44, -168}, {88, 30}, 22, ui::TextAlign::Right, Hex(0xb8bdcc));
  graph->meanText = small("Mean Offset", {0.5f, 1}, {0, -224}, {176, 72}, 26, ui::TextAlign::Center, kInk);

  ui::Button* offer = b.Key(panel, "Calibrate Offer Button", "", {0, 1}, {100, -110}, {176, 150}, 24, kAccent);
  graph->offerButton = offer;
  graph->offerText = offer->gameObject()->GetComponentInChildren<ui::Text>();
  graph->offerText->color = Hex(0x1a1c24);
  graph->offerText->autoSize = true;
  graph->offerText->minSize = 12.0f;
  graph->offerText->maxSize = 24.0f;
  MobileSFX* sfx = b.out.mobileSFX;
  offer->onClick.Add(graph, [graph, sfx] {
    if (sfx) sfx->PlaySFX();
    graph->OpenCalibration();
  });
  offer->gameObject()->SetActive(false);
  return graph;
}

}  // namespace

// Walks the tree under root, root included, and calls found for each label whose text equals the
// English wording of one of the ids. Matching is exact, so it must run while the labels still
// carry their English text. Hidden objects are visited too, since the walk follows transforms and
// does not ask whether they are active.
void ForEachEnglishCaption(GameObject* root, const game::Content& content, std::span<const char* const> ids,
                           const std::function<void(ui::Text&, game::TextSO*)>& found) {
  // The English wordings are gathered once, before the walk; an id without a record is left out
  // and so matches nothing.
  std::vector<std::pair<std::string, game::TextSO*>> captions;
  for (const char* id : ids)
    if (game::TextSO* t = content.FindText(id)) captions.emplace_back(t->GetText(game::EnumLanguages::English), t);
  // An explicit stack replaces recursion. The last child is taken first: with children A and B, B
  // and everything under it come before A.
  std::vector<Transform*> stack{&root->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    // Children are pushed before the label test, so the `continue` below skips one label and not
    // the branch under it.
    for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
    auto* label = t->gameObject()->GetComponent<ui::Text>();
    // A label that already has a TextLanguage is left alone, so a second walk, or one over a panel
    // that tied its own captions, does not add another.
    if (!label || t->gameObject()->GetComponent<game::TextLanguage>()) continue;
    for (const auto& [english, record] : captions)
      if (label->text() == english) {
        found(*label, record);
        // One record per label: when two ids share the same English wording, the one earlier in
        // ids wins.
        break;
      }
  }
}

// Null until a phone has been built. Afterwards the address stays the same and its contents change
// with the next build, so copy the struct to keep an older phone's parts.
const PhoneParts* LastPhone() { return g_havePhone ? &g_lastPhone : nullptr; }

PhoneParts BuildPhone(Scene& scene, const PhoneWiring& w) {
  PhoneParts out;
  Builder b{{scene, w.content, Font()}, w, out};
  if (!scene.FindObjectOfType<ui::EventSystem>()) ui::CreateEventSystem(scene);
  auto* camera = w.camera ? w.camera->GetComponent<Camera>() : nullptr;
  GameCanvas* gameCanvas = scene.FindObjectOfType<GameCanvas>();

  // The phone object: it grows and turns; its body is authored lying down, as the end pose expects,
  // so the body and its screen face the camera once the phone is open.
  out.phone = scene.CreateGameObject("Mobile 3D");
  out.phone->transform().localPosition = {0, -0.1f, -5.0f};
  out.body = scene.CreateGameObject("Mobile Body", out.phone);
  out.body->transform().localEulerAngles = {90, 0, 180};
  auto* bodyRenderer = out.body->AddComponent<SpriteRenderer>();
  bodyRenderer->sprite = Art("art/phone/body.svg");
  bodyRenderer->sortingOrder = w.sortingOrder;
  GameObject* screenObject = scene.CreateGameObject("Mobile Screen", out.body);
  screenObject->transform().localPosition = {0, 0, -0.01f};
  out.screen = screenObject->AddComponent<SpriteRenderer>();
  out.screen->sortingOrder = w.sortingOrder + 1;

  // The phone's screen: a canvas drawn into the texture the screen quad shows.
  out.canvas = ui::CreateCanvas(scene, "Mobile Canvas", {static_cast<float>(kScreenW), static_cast<float>(kScreenH)}, 1.0f);
  out.canvas->renderMode = ui::RenderMode::RenderTexture;
  out.canvas->textureWidth = kScreenW;
  out.canvas->textureHeight = kScreenH;
  out.canvas->pixelsPerUnit = kPixelsPerUnit;
  out.canvas->targetRenderer = out.screen;
  out.canvas->clearColor = Hex(0x050507);
  GameObject* root = out.canvas->gameObject();

  // Audio: the phone's player with its two filters, and the click. Everything the player plays (its
  // own music, a previewed row, the lo-fi copy of the paused track) is music to the settings'
  // sliders, and the click an effect: with a slider at 0 the phone is as silent as the table.
  GameObject* audioObject = scene.CreateGameObject("Mobile Audio");
  auto* source = audioObject->AddComponent<AudioSource>();
  source->outputAudioMixerGroup = GameMixer().music;
  source->volume = 0.8f;
  source->loop = true;
  auto* reverb = audioObject->AddComponent<AudioReverbFilter>();
  // A small dark room: its tail must not bring back the highs the low-pass takes away.
  reverb->dryLevel = -200.0f;
  reverb->room = -1200.0f;
  reverb->decayTime = 1.2f;
  reverb->decayHFRatio = 0.1f;
  auto* lowPass = audioObject->AddComponent<AudioLowPassFilter>();
  lowPass->cutoffFrequency = 1200.0f;
  out.mobileAudio = audioObject->AddComponent<MobileAudio>();
  out.mobileAudio->audioSource = source;
  out.mobileAudio->audioReverb = reverb;
  out.mobileAudio->audioLowPass = lowPass;
  out.mobileBGAudio = audioObject->AddComponent<MobileBGAudio>();
  out.mobileBGAudio->mobileAudio = out.mobileAudio;
  out.mobileBGAudio->tracksContainer = w.tracks;
  // A run started from the command line has no menu music to begin with.
  out.mobileBGAudio->playTrackOnGameStart = !w.startRunAtOnce;
  GameObject* clickObject = scene.CreateGameObject("Mobile SFX");
  auto* click = clickObject->AddComponent<AudioSource>();
  click->outputAudioMixerGroup = GameMixer().sfx;
  std::string clipError;
  click->clip = AudioClip::Open(Application::assetsPath + "/audio/click.ogg", &clipError);
  if (!click->clip) Log::Error(clipError);
  click->volume = 0.7f;
  out.mobileSFX = clickObject->AddComponent<MobileSFX>();
  out.mobileSFX->audioSource = click;

  // Shell components.
  GameObject* shell = scene.CreateGameObject("Mobile Shell");
  out.switchTabs = shell->AddComponent<SwitchTabs>();
  out.mobileState = shell->AddComponent<MobileState>();
  out.mobileState->mobileCanvas = out.canvas;
  out.mobileState->switchTabs = out.switchTabs;
  out.mobileState->mobileBGAudio = out.mobileBGAudio;
  out.mobileState->tabToStart = EnumMobileTabs::HomeScreen;
  out.mobileState->mobileIsActive = !w.startRunAtOnce;
  out.mobile3D = out.phone->AddComponent<Mobile3DController>();
  out.mobile3D->mobileState = out.mobileState;
  out.mobile3D->gameStateManager = w.state;
  out.mobile3D->gameCanvas = gameCanvas;
  out.mobile3D->myCam = camera;
  out.mobile3D->maxVertScale = 0.62f;
  // The tabs are laid out for a portrait screen: on a landscape screen the phone stays upright (no
  // quarter turn) and, with the screen's height to itself, is a little larger.
  out.mobile3D->maxHorizScale = 0.66f;
  out.mobile3D->endHorizRotation = out.mobile3D->endVertRotation;
  out.mobile3D->speed = 2.0f;
  out.mobile3D->openPhone = !w.startRunAtOnce;
  out.switchTrack = shell->AddComponent<SwitchTrack>();
  out.switchTrack->tracksContainer = w.tracks;
  out.switchTrack->selectedTrack = w.tracks ? w.tracks->currentTrack : nullptr;
  out.playButton = shell->AddComponent<PlayButton>();
  out.playButton->gameStateManager = w.state;
  out.playButton->switchTrack = out.switchTrack;
  out.playButton->mobile3d = out.mobile3D;
  out.playButton->mobileAudio = out.mobileAudio;
  out.playButton->mobileSFX = out.mobileSFX;
  out.backButton = shell->AddComponent<BackButton>();
  out.backButton->switchTabs = out.switchTabs;
  out.backButton->mobileSFX = out.mobileSFX;
  out.backButton->gameStateManager = w.state;
  out.backButton->platformSettings = w.platformSettings;

  // The run's calls into the phone.
  w.state->mobileIsOn = !w.startRunAtOnce;
  w.pauseGame->mobileState = out.mobileState;
  w.pauseGame->mobile3D = out.mobile3D;
  w.pauseGame->mobileAudio = out.mobileAudio;
  w.pauseGame->launchOnStart = false;
  w.restart->mobileState = out.mobileState;
  w.restart->mobile3D = out.mobile3D;
  w.restart->mobileAudio = out.mobileAudio;
  w.winGame->mobile3D = out.mobile3D;
  // Waiting in the phone, the playfield's HUD is off until a run starts.
  if (gameCanvas && !w.startRunAtOnce) gameCanvas->DisableGameCanvas();

  // Wallpaper, under every tab.
  GameObject* area = ui::CreateImage(scene, root, "Wallpaper Area", {0, 0, 0, 0})->gameObject();
  ui::RectOf(area)->Stretch();
  ui::Image* wallpaper = ui::CreateImage(scene, area, "Wallpaper", {1, 1, 1, 1});
  wallpaper->raycastTarget = false;
  ui::RectOf(wallpaper->gameObject())->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {1000, 1500});
  out.backgroundChange = area->AddComponent<BackgroundChange>();
  out.backgroundChange->wallpaper = wallpaper;
  const char* wallpaperFiles[4] = {"field", "lamp", "roof", "hill"};
  for (int i = 0; i < 4; ++i)
    out.backgroundChange->wallpapers[i] = Art(std::string("art/phone/wallpaper_") + wallpaperFiles[i] + ".svg");
  out.backgroundChange->saveLoadManager = w.saveLoadManager;
  ui::Image* hand = ui::CreateImage(scene, area, "Move Hand", {1, 1, 1, 0.9f}, Art("art/phone/hand.svg"));
  hand->raycastTarget = false;
  ui::RectOf(hand->gameObject())->Set({1, 0}, {1, 0}, {0.5f, 0.5f}, {-70, 540}, {96, 96});
  out.backgroundMover = area->AddComponent<BackgroundMover>();
  out.backgroundMover->background = ui::RectOf(wallpaper->gameObject());
  out.backgroundMover->mobileCanvas = ui::RectOf(area);
  out.backgroundMover->saveLoadManager = w.saveLoadManager;
  out.backgroundMover->moveHand = hand->gameObject();
  out.backgroundMover->platformSettings = w.platformSettings;
  ui::Image* fade = ui::CreateImage(scene, root, "Wallpaper Fade", Hex(0x0a0b10, 0.72f));
  fade->raycastTarget = false;
  ui::RectOf(fade->gameObject())->Stretch();
  auto* fader = fade->gameObject()->AddComponent<BackgroundFade>();
  fader->fadeImage = fade;
  fader->switchTabs = out.switchTabs;

  // The nine tabs, in EnumMobileTabs order.
  const char* tabNames[9] = {"Home Screen", "Music Player", "Level Choose", "Win Screen", "Settings",
                             "Info Screen", "Messages Screen", "Chat Screen", "BG Choose"};
  MobileTabInfo* infos[9] = {};
  GameObject* tabs[9] = {};
  for (int i = 0; i < 9; ++i) {
    GameObject* tab = ui::CreateUiObject(scene, tabNames[i], root);
    ui::RectOf(tab)->Stretch();
    auto* tabCanvas = tab->AddComponent<ui::Canvas>();
    infos[i] = tab->AddComponent<MobileTabInfo>();
    infos[i]->tab = static_cast<EnumMobileTabs>(i);
    infos[i]->buttonGroup = tab->AddComponent<ButtonGroup>();
    out.switchTabs->tabs.push_back(infos[i]);
    out.switchTabs->tabsRect.push_back(ui::RectOf(tab));
    out.switchTabs->tabsCanvas.push_back(tabCanvas);
    tabs[i] = out.tabRoots[i] = tab;
  }
  auto group = [&](EnumMobileTabs t) { return infos[static_cast<int>(t)]->buttonGroup; };
  auto tabRoot = [&](EnumMobileTabs t) { return tabs[static_cast<int>(t)]; };
  auto title = [&](EnumMobileTabs t, const std::string& text) {
    GameObject* bar = ui::CreateImage(scene, tabRoot(t), "Title Bar", kPanel)->gameObject();
    ui::RectOf(bar)->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -64}, {0, 110});
    b.Label(bar, "Title", text, {0.5f, 0.5f}, {0, 0}, {640, 100}, 52);
  };
  auto homeKey = [&](EnumMobileTabs t) {
    return b.TabKey(tabRoot(t), "Home Button", b.Say("ui.home"), {0.5f, 0}, {0, 80}, {300, 90},
                    EnumMobileTabs::HomeScreen, infos);
  };

  // Home screen: the apps, the play button with the selected track, and continue while paused.
  {
    GameObject* home = tabRoot(EnumMobileTabs::HomeScreen);
    struct App {
      const char* text;
      EnumMobileTabs tab;
      Color color;
    } apps[6] = {{"ui.music", EnumMobileTabs::MusicPlayer, Hex(0xff7a59)},
                 {"ui.levels", EnumMobileTabs::LevelChoose, Hex(0x59b7ff)},
                 {"ui.settings", EnumMobileTabs::Settings, Hex(0xa0a8b8)},
                 {"ui.messages", EnumMobileTabs::MessagesScreen, Hex(0x6ddc7a)},
                 {"ui.wallpapers", EnumMobileTabs::BGChoose, Hex(0xc58bff)},
                 {"ui.info", EnumMobileTabs::InfoScreen, Hex(0xffd44f)}};
    std::vector<GameObject*> firstButtons;
    for (int i = 0; i < 6; ++i) {
      const float x = -220.0f + 220.0f * static_cast<float>(i % 3);
      const float y = -260.0f - 230.0f * static_cast<float>(i / 3);
      ui::Button* app = b.TabKey(home, b.Say(apps[i].text) + " App", b.Say(apps[i].text), {0.5f, 1}, {x, y},
                                 {190, 190}, apps[i].tab, infos);
      static_cast<ui::Image*>(app->targetGraphic)->color = apps[i].color;
      ui::Text* label = app->gameObject()->GetComponentInChildren<ui::Text>();
      label->fontSize = 32;
      // A long word in some languages ("Einstellungen") would break in two on the small key.
      label->gameObject()->AddComponent<FitWords>()->maxSize = 32;
      firstButtons.push_back(app->gameObject());
    }
    GameObject* trackPanel = ui::CreateImage(scene, home, "Selected Track", kPanel)->gameObject();
    ui::RectOf(trackPanel)->Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 420}, {640, 90});
    auto* trackLabel = trackPanel->AddComponent<HomePlayOffer>();
    trackLabel->switchTrack = out.switchTrack;
    trackLabel->tracksContainer = w.tracks;
    trackLabel->buildSettings = scene.FindObjectOfType<BuildSettings>();
    trackLabel->playButton = out.playButton;
    trackLabel->text = b.Label(trackPanel, "Track", "", {0.5f, 0.5f}, {0, 0}, {620, 80}, 34);
    b.fontOnly.push_back(trackLabel->text);
    // Long names and their artists take two lines: smaller, inside the panel rather than past it.
    trackLabel->text->autoSize = true;
    trackLabel->text->minSize = 20.0f;
    trackLabel->text->maxSize = 34.0f;
    ui::Button* play = b.Key(home, "Play Button", b.Say("ui.play"), {0.5f, 0}, {0, 300}, {420, 120}, 56, kAccent);
    play->onClick.Add(trackLabel, [trackLabel] { trackLabel->Play(); });
    trackLabel->tutorialText = w.content ? w.content->FindText("ui.tutorial") : nullptr;
    // Beside Play while it teaches first; where Continue stands during a run, which the tutorial's
    // first Play is before.
    ui::Button* skip = b.Key(home, "Skip Tutorial Button", b.Say("ui.skipTutorial"), {0.5f, 0}, {0, 160}, {420, 90}, 36);
    skip->onClick.Add(trackLabel, [trackLabel] { trackLabel->SkipTutorial(); });
    trackLabel->skipButton = skip->gameObject();
    ui::Button* cont = b.ContinueKey(home, {0, 160});
    // On the desktop the game is an application among others: a way out that asks once. (A
    // phone's or a console's own system closes apps.)
    if (Application::platform == RuntimePlatform::Desktop) {
      ui::Button* quit = b.Key(home, "Quit Button", b.Say(text_ids::kQuitLabels[0]), {0.5f, 0}, {0, 56}, {380, 76}, 30,
                               Hex(0x3a3f4c));
      auto* asks = quit->gameObject()->AddComponent<QuitButton>();
      asks->button = quit;
      asks->label = quit->gameObject()->GetComponentInChildren<ui::Text>();
      asks->label->color = Hex(0xf4f4f8);
      asks->label->autoSize = true;
      asks->label->minSize = 16.0f;
      asks->label->maxSize = 30.0f;
      asks->quitText = w.content->FindText(text_ids::kQuitLabels[0]);
      asks->confirmText = w.content->FindText(text_ids::kQuitLabels[1]);
      MobileSFX* sfx = out.mobileSFX;
      quit->onClick.Add(asks, [asks, sfx] {
        asks->Press();
        if (sfx) sfx->PlaySFX();
      });
    }
    group(EnumMobileTabs::HomeScreen)->firstButton = {cont->gameObject(), play->gameObject(), skip->gameObject()};
    for (GameObject* go : firstButtons) group(EnumMobileTabs::HomeScreen)->firstButton.push_back(go);
  }

  // Tabs that other parts of the game fill: their title, the way home and, where a pause lands,
  // the way back into the run.
  ui::Button* settingsHome = nullptr;
  for (EnumMobileTabs t : {EnumMobileTabs::MusicPlayer, EnumMobileTabs::LevelChoose, EnumMobileTabs::Settings}) {
    const char* names[9] = {"", "ui.music", "ui.levels", "", "ui.settings", "", "ui.messages", "ui.messages", ""};
    title(t, b.Say(names[static_cast<int>(t)]));
    ui::Button* home = homeKey(t);
    if (t == EnumMobileTabs::Settings) settingsHome = home;
    group(t)->firstButton = {home->gameObject()};
    if (t == EnumMobileTabs::MusicPlayer) {
      // Under the list's continue panel, clear of Home (35..125) below it.
      ui::Button* cont = b.ContinueKey(tabRoot(t), {0, 196}, 88);
      group(t)->firstButton.insert(group(t)->firstButton.begin(), cont->gameObject());
    }
  }
  UpdateInactiveText* fontFollowers = nullptr;
  TimingParts settingsTiming;  // the win screen's timing offer opens the calibration
  {
    GameObject* content = ui::CreateUiObject(scene, "Settings Content", tabRoot(EnumMobileTabs::Settings));
    ui::RectOf(content)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ui::RectOf(content)->SetOffsetMin({24, 150});
    ui::RectOf(content)->SetOffsetMax({-24, -190});
    out.settingsContent = ui::RectOf(content);
    SettingsWiring settings;
    settings.content = w.content;
    settings.saveLoadManager = w.saveLoadManager;
    settings.platformSettings = w.platformSettings;
    settings.nintendo = scene.FindObjectOfType<NintendoInput>();
    settings.conductor = scene.FindObjectOfType<Conductor>();
    settings.girlAlpha = scene.FindObjectOfType<GirlAlpha>();
    settings.phoneMusic = out.mobileAudio ? out.mobileAudio->audioSource : nullptr;
    settings.cameraSettings = scene.FindObjectOfType<CameraSettings>();
    settings.vibrationSettings = scene.FindObjectOfType<VibrationSettings>();
    const SettingsTabParts panels = BuildSettingsTab(scene, out.settingsContent, settings);
    fontFollowers = panels.updateInactiveText;
    settingsTiming = panels.timing;
    if (panels.saveButton) panels.saveButton->navigation.selectOnDown = settingsHome;
    if (panels.pageButtons[0]) group(EnumMobileTabs::Settings)->firstButton.insert(
        group(EnumMobileTabs::Settings)->firstButton.begin(), panels.pageButtons[0]->gameObject());
  }
  // The story's Messages and Chat tabs (after the settings: the chat follows the language in force).
  BuildChatTabs(scene, out, w);

  // Win screen.
  {
    GameObject* win = tabRoot(EnumMobileTabs::WinScreen);
    GameObject* panel = ui::CreateImage(scene, win, "Win Panel", kPanel)->gameObject();
    ui::RectOf(panel)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ui::RectOf(panel)->SetOffsetMin({30, 260});
    ui::RectOf(panel)->SetOffsetMax({-30, -90});
    out.statistics = win->AddComponent<StatisticsManager>();
    StatisticsManager* s = out.statistics;
    s->coverUI = ui::CreateImage(scene, panel, "Cover", {1, 1, 1, 1});
    ui::RectOf(s->coverUI->gameObject())->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {260, 260});
    s->trackUI = b.Label(panel, "Track", "", {0.5f, 1}, {0, -330}, {620, 60}, 48);
    s->artistUI = b.Label(panel, "Artist", "", {0.5f, 1}, {0, -390}, {620, 50}, 34, Hex(0xb8bdcc));
    b.fontOnly.push_back(s->trackUI);
    b.fontOnly.push_back(s->artistUI);
    // A name longer than the panel ends after a whole word in an ellipsis, never mid-word.
    for (ui::Text* name : {s->trackUI, s->artistUI}) {
      name->wrap = false;
      name->ellipsis = true;
    }
    ui::Text** lines[5] = {&s->accuracyUI, &s->lengthUI, &s->bpmUI, &s->pointsUI, &s->gradeUI};
    const char* lineNames[5] = {"Accuracy", "Length", "Bpm", "Points", "Grade"};
    for (int i = 0; i < 5; ++i)
      *lines[i] = b.Label(panel, lineNames[i], "", {0.5f, 1}, {0, -470.0f - 62.0f * static_cast<float>(i)}, {600, 56},
                          38, kInk, ui::TextAlign::Left);
    // Two lines of room for what opened (it wraps in every language), a line for a new best below
    // it; longer words shrink to their box rather than run into the next line.
    s->nowAvailable = b.Label(panel, "Now Available", "", {0.5f, 1}, {0, -798}, {600, 96}, 32, kAccent);
    s->newBest = b.Label(panel, "New Best", "", {0.5f, 1}, {0, -876}, {600, 52}, 36, kAccent);
    for (ui::Text* line : {s->nowAvailable, s->newBest}) {
      line->autoSize = true;
      line->maxSize = line->fontSize;
      line->minSize = 20;
    }
    s->newBest->gameObject()->SetActive(false);
    s->newBestText = w.content->FindText(text_ids::kWinNewBest);
    s->scores = w.winGame->scores;
    s->accuracyText = w.content->FindText(text_ids::kWinAccuracy);
    s->lengthText = w.content->FindText(text_ids::kWinLength);
    s->bpmText = w.content->FindText(text_ids::kWinBpm);
    s->pointsText = w.content->FindText(text_ids::kWinPoints);
    s->gradeText = w.content->FindText(text_ids::kWinGrade);
    s->nowAvailableText = w.content->FindText(text_ids::kWinNowAvailable);
    s->practiceText = w.content->FindText("ui.practice");
    s->tracksContainerSO = w.tracks;
    s->accuracyManager = w.accuracy;
    s->gradeWords = w.gradeUI;
    s->gameStateManager = w.state;
    w.winGame->stats = s;
    s->storyManager = w.winGame->storyManager;
    s->timing = BuildHitTimingGraph(b, panel, settingsTiming);

    ui::Button* replay = b.Key(win, "Replay Button", b.Say("ui.replay"), {0.5f, 0}, {-160, 170}, {300, 100}, 42, kAccent);
    PlayButton* playButton = out.playButton;
    replay->onClick.Add(playButton, [playButton] { playButton->OnFreePlayClick(); });
    ui::Button* playlist = b.TabKey(win, "Playlist Button", b.Say("ui.playlist"), {0.5f, 0}, {160, 170}, {300, 100},
                                    EnumMobileTabs::MusicPlayer, infos);
    ui::Button* next = b.TabKey(win, "Next Button", b.Say("ui.next"), {0.5f, 0}, {-160, 170}, {300, 100},
                                EnumMobileTabs::MessagesScreen, infos);
    ui::Button* homeButton = b.TabKey(win, "Home Button", b.Say("ui.home"), {0.5f, 0}, {160, 170}, {300, 100},
                                      EnumMobileTabs::HomeScreen, infos);
    out.winButtons = win->AddComponent<WinRepeatOrContinue>();
    out.winButtons->gameStateManager = w.state;
    out.winButtons->replayButton = replay->gameObject();
    out.winButtons->playlistButton = playlist->gameObject();
    out.winButtons->nextButton = next->gameObject();
    out.winButtons->homeButton = homeButton->gameObject();
    for (ui::Button* button : {replay, playlist, next, homeButton}) b.shownByPlay.push_back(button);
    // The arrangement for free play, the state the game starts in.
    next->gameObject()->SetActive(false);
    homeButton->gameObject()->SetActive(false);
    ui::Button* toHome = b.TabKey(win, "Home Screen Button", b.Say("ui.home"), {0.5f, 0}, {0, 60}, {300, 80},
                                  EnumMobileTabs::HomeScreen, infos);
    b.shownByPlay.push_back(toHome);
    auto* makeWay = win->AddComponent<ShowWhileOtherHidden>();
    makeWay->other = homeButton->gameObject();
    makeWay->target = toHome->gameObject();
    // The tutorial's win shows only the arrangement's Home: the keys must find it too.
    group(EnumMobileTabs::WinScreen)->firstButton = {replay->gameObject(), next->gameObject(), homeButton->gameObject(),
                                                     toHome->gameObject()};
  }

  // Info screen: the game, its controls, and the credits of what it ships.
  {
    const EnumMobileTabs t = EnumMobileTabs::InfoScreen;
    title(t, b.Say("ui.info"));
    // Paragraphs in the language in force; the fonts' names and licences stay as they are. Between
    // the title bar and the home button, smaller where a language says it in more words.
    auto* paragraphs = b.Label(tabRoot(t), "Info Text", "", {0.5f, 0.5f}, {0, -20}, {660, 940}, 25, kInk,
                               ui::TextAlign::Left)
                           ->gameObject()
                           ->AddComponent<TextLanguageParts>();
    auto say = [&](const char* id) { return TextLanguageParts::Part{w.content->FindText(id), id}; };
    auto fixed = [](std::string words) { return TextLanguageParts::Part{nullptr, std::move(words)}; };
    paragraphs->parts = {fixed("Tempo Table " + std::string(TT_GAME_VERSION) + "\n\n"),
                         say(text_ids::kInfoAbout),      fixed("\n\n"),
                         say(text_ids::kInfoKeyboard),   fixed("\n"),
                         say(text_ids::kInfoTouch),      fixed("\n"),
                         say(text_ids::kInfoController), fixed("\n\n"),
                         say(text_ids::kInfoCredits),    fixed("\n"),
                         say(text_ids::kInfoFonts),      fixed("\n"),
                         say(text_ids::kInfoMusic),      fixed("\n"),
                         say(text_ids::kInfoArt)};
    paragraphs->fills = {{"{fonts}",
                          "DotGothic16 (SIL Open Font License 1.1); GNU Unifont (GNU GPL 2 or later, with the font "
                          "embedding exception); WenQuanYi Zen Hei (GNU GPL 2 with the font embedding exception); "
                          "Noto Sans CJK (SIL Open Font License 1.1); "
                          "OpenDyslexic (CC BY 3.0 and the Bitstream Vera licence)"}};
    ui::Text* body = paragraphs->GetComponent<ui::Text>();
    body->SetText(paragraphs->Compose(EnumLanguages::English));
    body->verticalAlignment = ui::VerticalAlign::Top;
    body->autoSize = true;
    body->minSize = 16.0f;
    body->maxSize = 25.0f;
    // Its keyboard sentence names the keys the player bound.
    auto* keyNames = body->gameObject()->AddComponent<KeyNamesInText>();
    keyNames->text = body;
    keyNames->paragraphs = paragraphs;
    keyNames->keyboardPart = 3;
    GameObject* panel = ui::CreateImage(scene, tabRoot(t), "Info Panel", kPanel)->gameObject();
    ui::RectOf(panel)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {690, 960});
    panel->transform().SetAsFirstSibling();
    group(t)->firstButton = {homeKey(t)->gameObject()};
  }

  // Wallpaper chooser.
  {
    const EnumMobileTabs t = EnumMobileTabs::BGChoose;
    title(t, b.Say("ui.wallpapers"));
    std::vector<GameObject*> first;
    for (int i = 0; i < 4; ++i) {
      const float x = i % 2 == 0 ? -160.0f : 160.0f;
      const float y = i < 2 ? -400.0f : -790.0f;
      ui::Button* pick = b.Key(tabRoot(t), std::string("Wallpaper ") + wallpaperFiles[i], "", {0.5f, 1}, {x, y},
                               {260, 360});
      auto* image = static_cast<ui::Image*>(pick->targetGraphic);
      image->sprite = out.backgroundChange->wallpapers[i];
      image->color = {1, 1, 1, 1};
      BackgroundChange* change = out.backgroundChange;
      MobileSFX* sfx = out.mobileSFX;
      pick->onClick.Add(change, [change, sfx, i] {
        change->ChangBackground(i);
        sfx->PlaySFX();
      });
      first.push_back(pick->gameObject());
    }
    first.push_back(homeKey(t)->gameObject());
    group(t)->firstButton = first;
  }

  // Status bar over every tab: clock and battery.
  {
    GameObject* bar = ui::CreateUiObject(scene, "Status Bar", root);
    ui::RectOf(bar)->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60});
    // A dark band under them, as phones draw it, keeps both legible on every wallpaper.
    ui::Image* backing = ui::CreateImage(scene, bar, "Status Bar Backing", Hex(0x1c1f2a, 0.8f));
    ui::RectOf(backing->gameObject())->Stretch();
    backing->raycastTarget = false;
    ui::Text* clock = b.Label(bar, "Clock", "00:00", {0, 0.5f}, {110, 0}, {180, 50}, 34);
    clock->gameObject()->AddComponent<TimeMobile>()->text = clock;
    b.fontOnly.push_back(clock);
    ui::Image* frame = ui::CreateImage(scene, bar, "Battery", kInk);
    ui::RectOf(frame->gameObject())->Set({1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-80, 0}, {70, 32});
    ui::Image* inner = ui::CreateImage(scene, frame->gameObject(), "Battery Inside", kDark);
    ui::RectOf(inner->gameObject())->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-8, -8});
    ui::Image* fill = ui::CreateImage(scene, inner->gameObject(), "Battery Level", Hex(0x6ddc7a));
    ui::RectOf(fill->gameObject())->Set({0, 0}, {1, 1}, {0, 0.5f}, {2, 0}, {-4, -4});
    ui::Image* tip = ui::CreateImage(scene, frame->gameObject(), "Battery Tip", kInk);
    ui::RectOf(tip->gameObject())->Set({1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {0, 0}, {6, 14});
    frame->gameObject()->AddComponent<BatteryMobile>()->batteryLevelImage = ui::RectOf(fill->gameObject());
    for (ui::Image* i : {frame, inner, fill, tip}) i->raycastTarget = false;
  }

  // The selection mark, then the black cover in front of everything.
  ui::Image* markImage = ui::CreateImage(scene, root, "Selection Mark", {1, 1, 1, 0});
  markImage->raycastTarget = false;
  out.mark = markImage->gameObject()->AddComponent<MarkImage>();
  out.mark->image = markImage;
  out.mark->colorMin = Hex(0xffb13b, 0.25f);
  out.mark->colorMax = Hex(0xffb13b, 0.95f);
  out.buttonsManager = shell->AddComponent<ButtonsManager>();
  out.buttonsManager->switchTabs = out.switchTabs;
  out.buttonsManager->imageMark = ui::RectOf(markImage->gameObject());
  if (PlatformSettings::DetectPlatform() == EnumPlatform::Switch) {
    out.nintendoControls = shell->AddComponent<NintendoUIControls>();
    out.nintendoControls->nintendo = scene.FindObjectOfType<NintendoInput>();
    out.nintendoControls->mobileState = out.mobileState;
  }
  auto* platformStuff = shell->AddComponent<DisableStuffOnPlatform>();
  platformStuff->platformSettings = w.platformSettings;
  platformStuff->imageMark = out.mark;

  ui::Image* cover = ui::CreateImage(scene, root, "Overall Black Panel", {0, 0, 0, 1});
  cover->raycastTarget = false;
  ui::RectOf(cover->gameObject())->Stretch();
  auto* black = cover->gameObject()->AddComponent<MobileOverallBlackPanel>();
  black->image = cover;
  black->mobileState = out.mobileState;
  black->transparentColor = {0, 0, 0, 0};
  black->blackColor = {0, 0, 0, 1};

  if (w.startRunAtOnce) {
    // The command line chose the track: the run starts as if play had been pressed.
    auto* press = shell->AddComponent<PressPlayOnStart>();
    press->play = out.playButton;
    out.mobileState->mobileCanvas->SetEnabled(false);
  }

  // The phone's own captions follow the language and font in force: each label that shows one of
  // the interface texts (in English, as built) gets its text record.
  {
    auto* hiddenLabels = shell->AddComponent<InactiveTextLanguage>();
    ForEachEnglishCaption(root, *w.content, text_ids::kUiLabels, [&](ui::Text& label, TextSO* record) {
      bool hiddenByPlay = false;
      for (ui::Button* button : b.shownByPlay)
        hiddenByPlay |= button->gameObject()->GetComponentInChildren<ui::Text>() == &label;
      if (hiddenByPlay)
        hiddenLabels->entries.push_back({&label, record});
      else
        label.gameObject()->AddComponent<TextLanguage>()->text = record;
    });
  }

  if (fontFollowers)
    fontFollowers->texts.insert(fontFollowers->texts.end(), b.fontOnly.begin(), b.fontOnly.end());

  g_lastPhone = out;
  g_havePhone = true;
  return out;
}

}  // namespace tt::scenes
