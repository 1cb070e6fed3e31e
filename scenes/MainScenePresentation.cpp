#include "scenes/MainScenePresentation.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/BallHit.h"
#include "game/core/CountDown.h"
#include "game/core/HitInput.h"
#include "game/core/OnHitEffects.h"
#include "game/core/PositionsManager.h"
#include "game/core/RestartGame.h"
#include "game/platform/Vibrator.h"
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

std::shared_ptr<Sprite> Picture(const std::string& rel, float ppu) {
  std::string error;
  auto sprite = Sprite::Load(AssetPath(rel), ppu, &error);
  if (!sprite) {
    Log::Error(error);
    sprite = Sprite::Solid({0.4f, 0.4f});
  }
  return sprite;
}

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

std::shared_ptr<AudioClip> Sound(const std::string& name) {
  std::string error;
  auto clip = AudioClip::Open(AssetPath("audio/" + name + ".ogg"), &error);
  if (!clip) Log::Warning(error + " (the game plays on without this sound)");
  return clip;
}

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

}  // namespace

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

  for (BallHit* hit : {p.ballHit, p.ballSecondHit}) {
    hit->girlMove = out.girlMove;
    hit->boyMove = out.boyMove;
  }
  p.hitInput->girlMove = out.girlMove;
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
  sfxObject->AddComponent<AudioSource>();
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

  return out;
}

}  // namespace tt::scenes
