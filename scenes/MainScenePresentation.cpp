#include "scenes/MainScenePresentation.h"
#include "scenes/GameMixer.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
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
#include "engine/ui/text/TextEngine.h"
#include "game/content/Content.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/BallHit.h"
#include "game/flow/PauseGame.h"
#include "game/core/RetryAfterMiss.h"
#include "game/presentation/GameCanvas.h"
#include "game/presentation/HitErrorBar.h"
#include "game/core/Conductor.h"
#include "game/presentation/GradeUI.h"
#include "game/presentation/TrackPositionUI.h"
#include "game/core/CountDown.h"
#include "game/input/HitInput.h"
#include "game/presentation/OnHitEffects.h"
#include "game/core/PositionsManager.h"
#include "game/flow/RestartGame.h"
#include "game/presentation/Vibrator.h"
#include "game/presentation/BoyMove.h"
#include "game/presentation/CameraZoom.h"
#include "game/presentation/CountDownSprite.h"
#include "game/presentation/GirlAlpha.h"
#include "game/presentation/GirlMove.h"
#include "game/presentation/SFXManager.h"
#include "game/presentation/Trails.h"
#include "game/settings/CameraSettings.h"
#include "game/settings/VibrationSettings.h"

namespace tt::scenes {
namespace {

using namespace tt::game;

// Ghosts per character: at 60 frames a second a ghost comes every third frame and lives six, so
// three are ever visible at once; six leave room for slower frames.
constexpr int kGhostsPerCharacter = 6;

std::string AssetPath(const std::string& rel) { return Application::assetsPath + "/" + rel; }

// A file that fails to load is logged and replaced by a small solid sprite, so callers put the
// result straight into a renderer or image without checking it.
std::shared_ptr<Sprite> Picture(const std::string& rel, float ppu) {
  std::string error;
  auto sprite = Sprite::Load(AssetPath(rel), ppu, &error);
  if (!sprite) {
    Log::Error(error);
    sprite = Sprite::Solid({0.4f, 0.4f});
  }
  return sprite;
}

// The controller is loaded before the Animator is added, so a failed load leaves the character
// with no Animator from here, not with one that lacks a controller.
void Animate(GameObject* character, const std::string& controllerRel, float ppu) {
  std::string error;
  auto controller = AnimatorController::Load(AssetPath(controllerRel), ppu, &error);
  if (!controller) {
    // The character stands in its still picture; the swings still move it.
    Log::Error(error);
    return;
  }
  auto* animator = character->AddComponent<Animator>();
  animator->runtimeAnimatorController = std::move(controller);
}

// Returns a null clip when the file cannot be opened, with a warning in the log; SFXManager is
// then given that null as it is.
std::shared_ptr<AudioClip> Sound(const std::string& name) {
  std::string error;
  auto clip = AudioClip::Open(AssetPath("audio/" + name + ".ogg"), &error);
  if (!clip) Log::Warning(error + " (the game plays on without this sound)");
  return clip;
}

// Builds a trail manager and its ghosts. It is a template because the two managers are separate
// types that share the members `positionsManager` and `trails`, which is all it touches. The
// caller fills in the sprite and the character after it returns.
template <class Manager>
Manager* MakeTrail(Scene& scene, const char* name, GameObject* character, int order, PositionsManager* positions) {
  GameObject* anchor = scene.CreateGameObject(name);
  anchor->transform().localPosition = character->transform().localPosition;
  auto* manager = anchor->AddComponent<Manager>();
  manager->positionsManager = positions;
  for (int i = 0; i < kGhostsPerCharacter; ++i) {
    GameObject* ghost = scene.CreateGameObject(std::string(name) + " Ghost " + std::to_string(i));
    auto* r = ghost->AddComponent<SpriteRenderer>();
    r->sortingOrder = order;
    manager->trails.push_back(ghost->AddComponent<TrailController>());
  }
  return manager;
}

// Takes 0xRRGGBB with the alpha apart: 0xffd23f becomes red 255/255 = 1.0, green 210/255 = about
// 0.82 and blue 63/255 = about 0.25. Bits above the lowest 24 are masked away.
constexpr Color Hex(unsigned rgb, float a = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f, a};
}

// Asks for the chain first and loads the fonts only when it is not there yet, so fonts loaded
// earlier are reused. After a failed load it returns null, and the HUD is still built, with a null
// font.
const ui::FontChain* HudFont() {
  ui::TextEngine& engine = ui::TextEngine::Get();
  if (const ui::FontChain* chain = engine.Chain(ui::kPixelChain)) return chain;
  std::string error;
  if (!ui::LoadFontChains(engine, Application::assetsPath, &error)) {
    Log::Error(error + " (the HUD's words are not drawn)");
    return nullptr;
  }
  return engine.Chain(ui::kPixelChain);
}

// The head-up display over the playfield, in a 1080 x 1920 reference layout.
void BuildHud(Scene& scene, const PlayfieldParts& p, PresentationParts& out) {
  if (!scene.FindObjectOfType<ui::EventSystem>()) ui::CreateEventSystem(scene);
  // The whole reference layout fits the screen: on a wide window it scales with the height, as the
  // playfield camera does, so the grade word stays over the girl's half of the table, not below the
  // screen; on a tall one with the width, so the track bar keeps clear of the menu button.
  ui::Canvas* canvas = ui::CreateCanvas(scene, "Game Canvas", {1080, 1920}, 0.0f);
  canvas->scaleMode = ui::ScaleMode::Expand;
  canvas->sortingOrder = 10;
  GameObject* root = canvas->gameObject();
  const ui::FontChain* font = HudFont();

  // Grade word under the girl's row, where no flight passes (the ball turns back at her row, 3.65
  // world units below the middle): over the floor and her feet rather than the table, in a dark
  // outline that keeps its colour legible on every floor, over its shadow. The camera shows five
  // units below the middle on every screen, so the word is held to the screen's bottom edge, where
  // at most 0.9 units of it (170 reference units where the layout fits the height) stand.
  constexpr float kGradeY = 15.0f;  // the bottom of its box
  const Color ink = Hex(0x0b0b14);  // darker than any floor, the dark ones too
  auto gradeLabel = [&](const char* name, Vector2 offset, Color color) {
    GameObject* go = ui::CreateUiObject(scene, name, root);
    ui::Place(go, {0.5f, 0.0f}, {offset.x, kGradeY + offset.y}, {1000, 150});
    auto* t = go->AddComponent<ui::Text>();
    t->SetFont(font);
    t->fontSize = 104.0f;
    t->alignment = ui::TextAlign::Center;
    t->verticalAlignment = ui::VerticalAlign::Middle;
    t->wrap = false;
    t->color = color;
    t->raycastTarget = false;
    return t;
  };
  ui::Text* shadowText = gradeLabel("Grade Shadow", {9, -12}, ink);
  std::vector<ui::Text*> outline;
  for (Vector2 o : {Vector2{-7, 0}, Vector2{7, 0}, Vector2{0, -7}, Vector2{0, 7}, Vector2{-5, -5}, Vector2{5, -5},
                    Vector2{-5, 5}, Vector2{5, 5}})
    outline.push_back(gradeLabel("Grade Outline", o, ink));
  GameObject* labelObject = gradeLabel("Grade", {0, 0}, Color::white())->gameObject();
  GameObject* shadowObject = shadowText->gameObject();
  GradeUI* grade = p.gradeUI;
  grade->outline = outline;
  grade->gradeText = labelObject->GetComponent<ui::Text>();
  grade->shadow = shadowObject->GetComponent<ui::Text>();
  grade->perfect = p.content->FindText("grade.perfect");
  grade->great = p.content->FindText("grade.great");
  grade->good = p.content->FindText("grade.good");
  grade->retryHit = p.content->FindText("grade.retryHit");
  grade->perfectColor = Hex(0xffd23f);
  grade->greatColor = Hex(0x7ee081);
  grade->goodColor = Hex(0x5bc0eb);
  grade->retryHitColor = Hex(0xff7a9c);
  if (p.accuracy) p.accuracy->OnGraded.Add(grade, [grade](EnumHitGrade g) { grade->ShowGrade(g); });

  // Track bar at the top: a dim groove and the part of the track still to play, clear of the menu
  // button at its right.
  // The groove is dark and a little larger than the bar, so the white bar is framed on a light sky
  // and stands out by itself on a dark one.
  GameObject* groove = ui::CreateUiObject(scene, "Track Bar", root);
  ui::Place(groove, {0.5f, 1.0f}, {-40, -56}, {712, 38});
  groove->AddComponent<ui::Image>()->color = Hex(0x1b1b33, 0.7f);
  groove->GetComponent<ui::Image>()->raycastTarget = false;
  GameObject* fill = ui::CreateUiObject(scene, "Track Bar Fill", groove);
  ui::RectOf(fill)->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {6, 0}, {700, 26});
  auto* fillImage = fill->AddComponent<ui::Image>();
  fillImage->color = Hex(0xffffff, 0.9f);
  fillImage->raycastTarget = false;
  out.trackPosition = fill->AddComponent<TrackPositionUI>();
  out.trackPosition->audioManager = p.audio;
  out.trackPosition->gameStateManager = p.state;
  p.restart->trackPositionUI = out.trackPosition;

  // Retries left, under the bar at the left.
  auto ball = Picture("art/hud/retry_ball.svg", p.pixelsPerUnit);
  for (int i = 0; i < 3; ++i) {
    GameObject* icon = ui::CreateUiObject(scene, "Try " + std::to_string(i + 1), root);
    ui::Place(icon, {0.0f, 1.0f}, {70.0f + 84.0f * static_cast<float>(i), -130}, {68, 68});
    auto* image = icon->AddComponent<ui::Image>();
    image->sprite = ball;
    image->raycastTarget = false;
    out.tries[i] = icon->AddComponent<ShowTriesBall>();
    out.tries[i]->retryAfterMiss = p.retry;
    out.tries[i]->showCount = i + 1;
  }

  // The menu button at the top right; a tap on it is never a hit.
  GameObject* menu = ui::CreateUiObject(scene, "Open Menu Button", root);
  ui::Place(menu, {1.0f, 1.0f}, {-84, -78}, {120, 120});
  auto* menuImage = menu->AddComponent<ui::Image>();
  menuImage->sprite = Picture("art/hud/menu_button.svg", p.pixelsPerUnit);
  auto* button = menu->AddComponent<ui::Button>();
  button->targetGraphic = menuImage;
  out.menuButton = menu->AddComponent<OpenMenuButton>();
  PauseGame* pause = p.pauseGame;
  out.menuButton->OnPressed.Add(pause, [pause] { pause->TogglePause(); });
  OpenMenuButton* menuButton = out.menuButton;
  button->onClick.Add(menuButton, [menuButton] { menuButton->OnClick(); });
  p.hitInput->openMenuButton = &out.menuButton->rect;

  // The hit-error bar, just under the zones at the table's near edge; the settings switch it on.
  {
    auto* errors = scene.CreateGameObject("Hit Error Bar Switch")->AddComponent<HitErrorBar>();
    errors->accuracyManager = scene.FindObjectOfType<AccuracyGradePointsManager>();
    errors->conductor = scene.FindObjectOfType<Conductor>();
    GameObject* strip = ui::CreateUiObject(scene, "Hit Error Bar", root);
    ui::Place(strip, {0.5f, 0.0f}, {0, 352}, {560, 18});
    auto* stripImage = strip->AddComponent<ui::Image>();
    stripImage->color = Hex(0x1b1b33, 0.75f);
    stripImage->raycastTarget = false;
    GameObject* perfect = ui::CreateUiObject(scene, "Hit Error Perfect Band", strip);
    auto* perfectImage = perfect->AddComponent<ui::Image>();
    perfectImage->color = Hex(0x7ee081, 0.45f);
    perfectImage->raycastTarget = false;
    errors->perfectBand = ui::RectOf(perfect);
    GameObject* beat = ui::CreateUiObject(scene, "Hit Error Beat", strip);
    ui::RectOf(beat)->Set({0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {4, 14});
    auto* beatImage = beat->AddComponent<ui::Image>();
    beatImage->color = Hex(0xffffff, 0.9f);
    beatImage->raycastTarget = false;
    for (int i = 0; i < HitErrorBar::kTicks; ++i) {
      GameObject* tick = ui::CreateUiObject(scene, "Hit Error Tick", strip);
      auto* image = tick->AddComponent<ui::Image>();
      image->color = Hex(0xffd23f);
      image->raycastTarget = false;
      errors->ticks.push_back(image);
    }
    errors->bar = strip;
    errors->track = ui::RectOf(strip);
    strip->SetActive(false);
  }

  GameObject* switcher = scene.CreateGameObject("Game Canvas Switch");
  out.gameCanvas = switcher->AddComponent<GameCanvas>();
  out.gameCanvas->gameCanvas = canvas;
  p.restart->gameCanvas = out.gameCanvas;
  p.pauseGame->gameCanvas = out.gameCanvas;
}

}  // namespace

namespace {

// Connects `owner` to `event` once: connecting again replaces its earlier handler, so a playfield that
// brings its characters already connected (the tests' small ones) is not connected twice.
template <class E, class F>
void Listen(E& event, const void* owner, F handler) {
  event.Remove(owner);
  event.Add(owner, std::move(handler));
}

}  // namespace

void ConnectCharacters(BallHit* ballHit, BallHit* ballSecondHit, HitInput* hitInput, GirlMove* girl, BoyMove* boy) {
  for (BallHit* hit : {ballHit, ballSecondHit}) {
    if (!hit) continue;
    if (boy)
      Listen(hit->OnReturn, boy, [boy](const BallReturn& r) {
        if (r.byBoy) boy->MoveTo(r.side);
      });
    if (girl) {
      Listen(hit->OnAutoSwing, girl, [girl](EnumHitboxSide side) { girl->MoveTo(side); });
      // She runs to the ball she saves.
      Listen(hit->OnRetrySave, girl, [girl](Vector3 at) { girl->MoveTo(at - girl->baseBallGirlDistance); });
    }
  }
  // The girl serves the first ball, the boy the second.
  if (ballHit && girl) Listen(ballHit->OnServe, girl, [girl](EnumHitboxSide, double) { girl->MoveTo(EnumHitboxSide::Center); });
  if (ballSecondHit && boy)
    Listen(ballSecondHit->OnServe, boy, [boy](EnumHitboxSide, double) { boy->MoveTo(EnumHitboxSide::Center); });
  // She swings at every accepted press, hit or miss.
  if (hitInput && girl) Listen(hitInput->OnSwing, girl, [girl](EnumHitboxSide side) { girl->MoveTo(side); });
}

void ConnectHitEffects(BallHit* ballHit, BallHit* ballSecondHit, OnHitEffects* effects) {
  // The pong, the zoom and the rumble go with the first ball's returns and serve (the second ball,
  // a beat apart, would double them); a save of either ball gets its own sound.
  if (ballHit) {
    // Returns made on the beat had their sounds scheduled ahead; a press's sound is played now.
    Listen(ballHit->OnReturn, effects, [effects](const BallReturn& r) { effects->BasicHitEffects(!r.soundCued); });
    Listen(ballHit->OnSoundsCued, effects, [effects](double at, bool, EnumHitboxSide) { effects->CueHitSound(at); });
    Listen(ballHit->OnServe, effects, [effects](EnumHitboxSide, double at) {
      if (at >= 0.0) effects->CueHitSound(at);
      effects->BasicHitEffects(at < 0.0);
    });
  }
  for (BallHit* hit : {ballHit, ballSecondHit})
    if (hit) Listen(hit->OnRetrySave, effects, [effects](Vector3) { effects->RetryHitEffects(); });
}

PlayfieldParts StageOf(const RunCore& c, const RunFlowParts& r) {
  PlayfieldParts p;
  p.ball = c.ball.object;
  p.ballSecond = c.ballSecond.object;
  p.ballMove = c.ball.move;
  p.ballSecondMove = c.ballSecond.move;
  p.ballHit = c.ball.hit;
  p.ballSecondHit = c.ballSecond.hit;
  p.state = c.state;
  p.positions = c.positions;
  p.hitInput = c.hitInput;
  p.audio = c.audio;
  p.accuracy = c.accuracy;
  p.countDown = r.countDown;
  p.restart = r.restart;
  p.retry = r.retry;
  p.pauseGame = r.pauseGame;
  return p;
}

PresentationParts BuildPresentation(Scene& scene, const PlayfieldParts& p) {
  PresentationParts out;
  const float ppu = p.pixelsPerUnit;

  // Settings the camera and the vibration read; the designers' amounts until the settings screen
  // lets the player change them.
  GameObject* settings = scene.CreateGameObject("Presentation Settings");
  out.cameraSettings = settings->AddComponent<CameraSettings>();
  out.vibrationSettings = settings->AddComponent<VibrationSettings>();

  // The characters.
  Animate(p.girl, "art/playfield/girl/girl.controller.json", ppu);
  Animate(p.boy, "art/playfield/boy/boy.controller.json", ppu);
  // A playfield may bring its characters' components already (the tests' small playfields do).
  out.girlMove = p.girl->GetComponent<GirlMove>();
  if (!out.girlMove) out.girlMove = p.girl->AddComponent<GirlMove>();
  out.girlMove->gameStateManager = p.state;
  out.girlMove->positionsManager = p.positions;
  out.boyMove = p.boy->GetComponent<BoyMove>();
  if (!out.boyMove) out.boyMove = p.boy->AddComponent<BoyMove>();
  out.boyMove->gameStateManager = p.state;
  out.boyMove->positionsManager = p.positions;
  out.girlAlpha = p.girl->AddComponent<GirlAlpha>();
  out.girlAlpha->positionsManager = p.positions;
  out.girlAlpha->gameStateManager = p.state;
  out.girlAlpha->ball = p.ball;
  out.girlAlpha->ballMove = p.ballMove;
  out.girlAlpha->ballSecond = p.ballSecond;
  out.girlAlpha->ballMoveSecond = p.ballSecondMove;

  ConnectCharacters(p.ballHit, p.ballSecondHit, p.hitInput, out.girlMove, out.boyMove);
  p.restart->girlMove = out.girlMove;
  p.restart->boyMove = out.boyMove;

  // The lock-out bar at the girl's feet.
  out.lockoutBar = scene.CreateGameObject("Lock-out Bar");
  out.lockoutBar->transform().localPosition = p.positions->girlStandCenter + Vector3{0.0f, -0.72f, 0.0f};
  auto* barRenderer = out.lockoutBar->AddComponent<SpriteRenderer>();
  barRenderer->sprite = Picture("art/playfield/lockout_bar.svg", ppu);
  barRenderer->sortingOrder = p.girlOrder + 1;
  auto* bar = out.lockoutBar->AddComponent<CantHitFollowGirl>();
  bar->girl = p.girl;
  bar->hitInput = p.hitInput;

  // Trails behind each character.
  out.boyTrails = MakeTrail<TrailBoyManager>(scene, "Boy Trail", p.boy, p.boyOrder - 1, p.positions);
  out.boyTrails->boySprite = p.boy->GetComponent<SpriteRenderer>();
  out.boyTrails->boyTransform = p.boy;
  out.girlTrails = MakeTrail<TrailGirlManager>(scene, "Girl Trail", p.girl, p.girlOrder - 1, p.positions);
  out.girlTrails->girlAlpha = out.girlAlpha;
  out.girlTrails->girlSprite = p.girl->GetComponent<SpriteRenderer>();
  out.girlTrails->girlTransform = p.girl;

  // Camera drift and hit zoom.
  out.cameraMovement = p.camera->AddComponent<CameraMovement>();
  out.cameraMovement->amplitude = 0.12f;
  out.cameraMovement->speed = 0.05f;
  out.cameraMovement->cameraSettings = out.cameraSettings;
  out.cameraMovement->ball = p.ball;
  out.cameraMovement->gameStateManager = p.state;
  out.cameraZoom = p.camera->AddComponent<CameraZoom>();
  out.cameraZoom->amplitude = 0.3f;
  out.cameraZoom->speed = 0.1f;
  out.cameraZoom->cameraSettings = out.cameraSettings;

  // Sounds and vibration of a hit.
  GameObject* sfxObject = scene.CreateGameObject("SFX");
  sfxObject->AddComponent<AudioSource>()->outputAudioMixerGroup = GameMixer().sfx;
  out.sfx = sfxObject->AddComponent<SFXManager>();
  out.sfx->pongSFX = Sound("pong");
  out.sfx->phewSFX = Sound("phew");
  GameObject* vibration = scene.CreateGameObject("Vibration");
  out.vibrator = vibration->AddComponent<Vibrator>();
  out.vibrator->vibrationSettings = out.vibrationSettings;
  out.vibrator->nintendoVibration = vibration->AddComponent<NintendoVibration>();
  p.effects->sfxManager = out.sfx;
  p.effects->cameraZoom = out.cameraZoom;
  p.effects->vibration = out.vibrator;
  ConnectHitEffects(p.ballHit, p.ballSecondHit, p.effects);

  // The countdown's picture on the boy's half of the table, level with him.
  GameObject* countDownObject = scene.CreateGameObject("Count Down Sprite");
  countDownObject->transform().localPosition = {p.positions->boyStandCenter.x, 1.55f, 0.0f};
  auto* countDownRenderer = countDownObject->AddComponent<SpriteRenderer>();
  countDownRenderer->sortingOrder = p.overlayOrder;
  out.countDownSprite = countDownObject->AddComponent<CountDownSprite>();
  out.countDownSprite->countDownTimer = p.countDown;
  out.countDownSprite->sfxManager = out.sfx;
  out.countDownSprite->timers = {Picture("art/playfield/countdown_3.svg", ppu),
                                 Picture("art/playfield/countdown_2.svg", ppu),
                                 Picture("art/playfield/countdown_1.svg", ppu)};
  countDownRenderer->sprite = out.countDownSprite->timers[0];
  auto* follow = countDownObject->AddComponent<CountDownFollowBoy>();
  follow->boy = p.boy;

  if (p.content && p.gradeUI && p.retry && p.pauseGame) BuildHud(scene, p, out);
  return out;
}

}  // namespace tt::scenes
