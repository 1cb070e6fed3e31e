#include "scenes/MainSceneModes.h"
#include "scenes/GameMixer.h"

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/CountDown.h"
#include "game/phone/levels/LevelChooseTabManager.h"
#include "game/core/PositionsManager.h"
#include "game/flow/RestartGame.h"
#include "game/modes/DarkGameMode.h"
#include "game/modes/GameModeManager.h"
#include "game/modes/HiddenGameMode.h"
#include "game/modes/HiddenWaves.h"
#include "game/modes/SplitBallFake.h"
#include "game/modes/SplitGameMode.h"
#include "game/modes/WindArrow.h"
#include "game/modes/WindGameMode.h"
#include "game/modes/WindSFX.h"

namespace tt::scenes {
namespace {

using namespace tt::game;

// Sorting orders among the playfield's layers (table -50, shadows -20, balls 0, girl 20): the markers
// lie on the table, the wave rolls over them but under the shadows and balls so the ball stays
// readable, the decoys fly just under the real ball, and the arrow is drawn over the girl.
constexpr int kMarkerOrder = -45;
constexpr int kWaveOrder = -30;
constexpr int kDecoyOrder = -1;
constexpr int kArrowOrder = 30;

constexpr float kPixelsPerUnit = 100.0f;  // as the rest of the playfield art

std::shared_ptr<Sprite> ModeArt(const std::string& rel) {
  std::string error;
  auto sprite = Sprite::Load(Application::assetsPath + "/art/modes/" + rel, kPixelsPerUnit, &error);
  if (!sprite) {
    Log::Error(error);
    sprite = Sprite::Solid({0.3f, 0.3f});
  }
  return sprite;
}

std::shared_ptr<AudioClip> ModeSound(const std::string& name) {
  std::string error;
  auto clip = AudioClip::Open(Application::assetsPath + "/audio/" + name + ".ogg", &error);
  // Built without the sound tools the wind blows silently; the arrow still shows it.
  if (!clip) Log::Error(error);
  return clip;
}

SpriteRenderer* Draw(GameObject* go, std::shared_ptr<Sprite> sprite, int order, Color color) {
  auto* r = go->AddComponent<SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->sortingOrder = order;
  r->color = color;
  return r;
}

}  // namespace

void BuildModes(Scene& scene, const ModesWiring& w) {
  const PositionsManager& p = *w.positions;
  w.modes->chosenMode = &w.levelChoose->gameModeSO;
  w.modes->countDown = w.countDown;

  GameObject* root = scene.CreateGameObject("Game Modes");

  // The girl's zones, where her three targets lie.
  const Color markerShown = {1.0f, 1.0f, 1.0f, 0.55f};
  const Color markerHidden = {1.0f, 1.0f, 1.0f, 0.0f};
  SpriteRenderer* markers[3] = {};
  const char* markerNames[3] = {"Hitbox Left", "Hitbox Center", "Hitbox Right"};
  const char* markerArt[3] = {"marker_left.svg", "marker_center.svg", "marker_right.svg"};
  const Vector3 markerPlaces[3] = {p.bottomLeft, p.bottomCenter, p.bottomRight};
  for (int i = 0; i < 3; ++i) {
    GameObject* m = scene.CreateGameObject(markerNames[i], root);
    m->transform().localPosition = markerPlaces[i];
    markers[i] = Draw(m, ModeArt(markerArt[i]), kMarkerOrder, markerShown);
  }

  // The wave waits below the bottom edge of the screen and rises until it covers the markers.
  GameObject* waveObject = scene.CreateGameObject("Wave", root);
  auto wave1 = ModeArt("wave1.svg");
  Draw(waveObject, wave1, kWaveOrder, Color::white());
  auto* wave = waveObject->AddComponent<HiddenWaves>();
  wave->wave1 = wave1;
  wave->wave2 = ModeArt("wave2.svg");
  wave->downPosition = {0.0f, -6.8f, 0.0f};
  wave->upPosition = {0.0f, p.bottomCenter.y + 0.2f, 0.0f};
  waveObject->transform().localPosition = wave->downPosition;

  auto* hidden = root->AddComponent<HiddenGameMode>();
  hidden->gameModeManager = w.modes;
  hidden->levelManager = w.level;
  hidden->wave = wave;
  hidden->hitboxLeft = markers[0];
  hidden->hitboxCenter = markers[1];
  hidden->hitboxRight = markers[2];
  hidden->hitBoxFullColor = markerShown;
  hidden->hitBoxTransparent = markerHidden;
  hidden->timerWaitMax = 4.0f;

  // Wind: the arrow rests at the table's centre line, transparent until a gust.
  GameObject* arrowObject = scene.CreateGameObject("Wind Arrow", root);
  arrowObject->transform().localPosition = {0.0f, -0.6f, 0.0f};
  Draw(arrowObject, ModeArt("wind_arrow.svg"), kArrowOrder, {1.0f, 1.0f, 1.0f, 0.0f});
  auto* arrow = arrowObject->AddComponent<WindArrow>();
  arrow->distance = 1.6f;
  arrow->fadeSpeed = 1.5f;

  GameObject* windSound = scene.CreateGameObject("Wind SFX", root);
  auto* windSource = windSound->AddComponent<AudioSource>();
  windSource->outputAudioMixerGroup = GameMixer().sfx;
  auto* sfx = windSound->AddComponent<WindSFX>();
  sfx->audioSource = windSource;
  sfx->windReady = ModeSound("wind_ready");
  sfx->windBlow = ModeSound("wind_blow");

  auto* wind = root->AddComponent<WindGameMode>();
  wind->gameModeManager = w.modes;
  wind->ballHit = w.ballHit;
  wind->ballMove = w.ballMove;
  wind->windArrow = arrow;
  wind->windSFX = sfx;
  wind->ballsToChangeDirection = 4;

  // Split: two decoys, transparent until the first split.
  SplitBallFake* fakes[2] = {};
  const char* fakeNames[2] = {"Fake Ball 1", "Fake Ball 2"};
  for (int i = 0; i < 2; ++i) {
    GameObject* f = scene.CreateGameObject(fakeNames[i], root);
    f->transform().localPosition = p.topCenter;
    Draw(f, ModeArt("decoy.svg"), kDecoyOrder, {1.0f, 1.0f, 1.0f, 0.0f});
    fakes[i] = f->AddComponent<SplitBallFake>();
    fakes[i]->conductor = w.conductor;
    fakes[i]->positionsManager = w.positions;
    fakes[i]->gameStateManager = w.state;
    fakes[i]->ballMain = w.ballSprite;
  }
  auto* split = root->AddComponent<SplitGameMode>();
  split->gameModeManager = w.modes;
  split->ballMove = w.ballMove;
  split->ballHit = w.ballHit;
  split->fakeBall1 = fakes[0];
  split->fakeBall2 = fakes[1];
  split->everyNHit = 3;

  auto* dark = root->AddComponent<DarkGameMode>();
  dark->gameModeManager = w.modes;
  dark->ballSprite = w.ballSprite;
  dark->shadowSprite = w.ballShadow;
  dark->ball = w.ball;
  dark->positionsManager = w.positions;

  w.restart->windGameMode = wind;
  w.restart->splitGameMode = split;
}

}  // namespace tt::scenes
