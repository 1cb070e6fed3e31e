#pragma once
// A small playfield: the track player, the beat clock, the state flags, the 22 places and both balls
// with their shadows, wired by the main scene's own playfield functions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/AudioManager.h"
#include "game/core/BallController.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/core/Conductor.h"
#include "game/core/CreateBall.h"
#include "game/core/GameStateManager.h"
#include "game/input/HitInput.h"
#include "game/presentation/OnHitEffects.h"
#include "game/core/PositionsManager.h"
#include "game/core/ShadowMove.h"
#include "game/flow/WinGame.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"
#include "game/presentation/BoyMove.h"
#include "game/presentation/GirlMove.h"
#include "scenes/MainScenePlayfield.h"
#include "scenes/MainScenePresentation.h"

namespace tt::game::testing {

// Heights from the bottom up in the order the run needs them.
inline void LayOutPlayfield(PositionsManager& p) {
  // A missed ball falls out of the hit band at -5.5, passes retryPosition at -6 and then
  // losePosition at -7; tests place balls between these heights, so their order has to hold. The
  // rows at -4 and 4 make a flight 8 units long.
  p.losePosition = {0, -7};
  p.retryPosition = {0, -6};
  p.hitAreaBottom = {0, -5.5f};
  p.bottomLeft = {-2, -4};
  p.bottomCenter = {0, -4};
  p.bottomRight = {2, -4};
  p.girlStandCenter = {0, -4.5f};
  p.girlHitLeft = {-1.5f, -4.5f};
  p.girlHitRight = {1.5f, -4.5f};
  p.alphaGirlPosition = {0, -3.5f};
  p.hitAreaTop = {0, -2.5f};
  p.windChangeDirectonPosition = {0, -2};
  // A third of the 8 units above the bottom row, about -1.33; topThirdPosition mirrors it at 1.33.
  p.bottomThirdPosition = {0, -4.0f + 8.0f / 3.0f};
  p.darkModeBallFadePosition = {0, 0.5f};
  p.topThirdPosition = {0, 4.0f - 8.0f / 3.0f};
  p.topLeft = {-2, 4};
  p.topCenter = {0, 4};
  p.topRight = {2, 4};
  p.boyStandCenter = {0, 4.5f};
  p.boyHitLeft = {-1.5f, 4.5f};
  p.boyHitRight = {1.5f, 4.5f};
  p.winPosition = {0, 6};
}

// A ball's components as the playfield functions wire them, with its sprite and shadow's object.
struct BallParts : scenes::BallWiring {
  SpriteRenderer* sprite = nullptr;
  GameObject* shadowObject = nullptr;

  float y() const { return object->transform().position().y; }
  Vector3 position() const { return object->transform().position(); }
  void Place(Vector3 p) const { object->transform().SetPosition(p); }
};

class PlayfieldFixture : public ::testing::Test {
 protected:
  static constexpr float kBpm = 120.0f;       // half a second per beat
  static constexpr float kDt = 1.0f / 64.0f;  // exact in binary, so timers add up without drift

  void SetUp() override {
    AudioSystem::Init({AudioBackendKind::Simulated, 48000, 0});
    Time::Reset();
    Input::Reset();
    // A fixed seed makes random choices repeat from run to run.
    Random::InitState(1234);
    PlatformSettings::requestedPlatform = EnumPlatform::Mobile;
    Log::SetEnabled(true);
    // The sink holds this, so TearDown replaces it before the fixture is gone.
    Log::SetSink([this](LogLevel, std::string_view m) { logs.emplace_back(m); });
  }

  void TearDown() override {
    // Goes first, so that the scene's audio sources do not outlive the audio system.
    scene.reset();
    Log::SetSink({});
    PlatformSettings::requestedPlatform = EnumPlatform::Mobile;
    Log::SetEnabled(false);
    AudioSystem::Shutdown();
  }

  // A silent clip of the given number of beats at kBpm.
  static std::shared_ptr<AudioClip> SilentClip(float beats, int rate = 8000) {
    // 40 beats at 120 bpm are 20 s, or 160000 frames at 8000 Hz; a fraction of a frame is cut off.
    const auto frames = static_cast<size_t>(beats * 60.0f / kBpm * static_cast<float>(rate));
    return AudioClip::FromSamples("silence", std::vector<float>(frames, 0.0f), 1, rate);
  }

  // Builds the objects; Activate() brings them to life. Tests may add to the scene in between.
  void Build(float beats = 40.0f) {
    scene = std::make_unique<Scene>("playfield", 1);
    GameObject* audio = scene->CreateGameObject("Track");
    source = audio->AddComponent<AudioSource>();
    source->clip = SilentClip(beats);
    audioManager = audio->AddComponent<AudioManager>();
    audioManager->audioSource = source;

    GameObject* managers = scene->CreateGameObject("Managers");
    state = managers->AddComponent<GameStateManager>();
    positions = managers->AddComponent<PositionsManager>();
    LayOutPlayfield(*positions);
    conductor = managers->AddComponent<Conductor>();
    winGame = managers->AddComponent<WinGame>();
    winGame->gameStateManager = state;

    ball = MakeBall("Ball", false);
    ballSecond = MakeBall("BallSecond", true);
    createBall = managers->AddComponent<CreateBall>();
    scenes::WireRunCore(Core());
  }

  BallParts MakeBall(const std::string& name, bool second) {
    BallParts b;
    b.object = scene->CreateGameObject(name);
    b.sprite = b.object->AddComponent<SpriteRenderer>();
    b.sprite->color = {0.2f, 0.4f, 0.6f, 0.0f};
    b.controller = b.object->AddComponent<BallController>();
    b.controller->isSecondBall = second;
    b.move = b.object->AddComponent<BallMove>();
    b.shadowObject = scene->CreateGameObject(name + "Shadow", b.object);
    b.shadow = b.shadowObject->AddComponent<ShadowMove>();
    b.shadow->minOffset = -0.1f;
    b.shadow->maxOffset = -0.6f;
    scenes::WireBall(Core(), b);
    return b;
  }

  // The returns: both balls' hit components, the player's input, the score and the effects.
  void BuildHits() {
    GameObject* platform = scene->CreateGameObject("Platform");
    platformSettings = platform->AddComponent<PlatformSettings>();
    nintendo = platform->AddComponent<NintendoInput>();
    GameObject* girlObject = scene->CreateGameObject("Girl");
    girlObject->transform().localPosition = positions->girlStandCenter;
    girl = girlObject->AddComponent<GirlMove>();
    girl->gameStateManager = state;
    girl->positionsManager = positions;
    GameObject* boyObject = scene->CreateGameObject("Boy");
    boyObject->transform().localPosition = positions->boyStandCenter;
    boy = boyObject->AddComponent<BoyMove>();
    boy->gameStateManager = state;
    boy->positionsManager = positions;
    GameObject* hits = scene->CreateGameObject("Hits");
    accuracy = hits->AddComponent<AccuracyGradePointsManager>();
    effects = hits->AddComponent<OnHitEffects>();
    for (BallParts* b : {&ball, &ballSecond}) {
      b->hit = b->object->AddComponent<BallHit>();
      scenes::WireBallHit(Core(), b->hit);
    }
    hitInput = hits->AddComponent<HitInput>();
    scenes::WireHitInput(Core());
    hitInput->openMenuButton = &menuButton;
    scenes::ConnectCharacters(ball.hit, ballSecond.hit, hitInput, girl, boy);
    scenes::ConnectHitEffects(ball.hit, ballSecond.hit, effects);
  }

  // What the main scene's playfield functions wire the balls, the input and the run's flow to.
  scenes::RunCore Core() const {
    scenes::RunCore c;
    c.state = state;
    c.positions = positions;
    c.conductor = conductor;
    c.audio = audioManager;
    c.createBall = createBall;
    c.winGame = winGame;
    c.accuracy = accuracy;
    c.hitInput = hitInput;
    c.nintendo = nintendo;
    c.platformSettings = platformSettings;
    c.ball = ball;
    c.ballSecond = ballSecond;
    return c;
  }

  // Sets the tempo as the track manager does once a track is chosen.
  void Activate() {
    // The wiring has to be complete here: components start with the pointers they hold at this
    // moment.
    scene->Activate();
    conductor->ResetBPM(kBpm);
  }

  // The clock reads a playback time that the test sets, and hands it out unsmoothed.
  void UseManualClock() {
    // Switched off so that the trackPosition written by StepAt stands for the whole frame.
    audioManager->SetEnabled(false);
    conductor->ToggleFixTrackPosition(false);
  }

  void Run() {
    // Clears by hand what a countdown would clear, for tests that have none.
    state->gameIsPaused = false;
    state->countingDown = false;
  }

  // One frame as the host runs it: input already fed, then Update, LateUpdate and the audio layer.
  void Step(float dt = kDt) {
    // Fed input is polled before the scene updates, and BeginFrame closes it at the end, so a key
    // fed between two calls belongs to the second. Audio moves on after the scene has updated.
    NintendoInput::Poll();
    Time::Advance(dt);
    scene->Update();
    scene->LateUpdate();
    AudioSystem::Update(dt);
    Input::BeginFrame();
  }
  void Steps(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) Step(dt);
  }
  // Manual clock: this frame's playback time, then the frame.
  void StepAt(float trackTime, float dt = kDt) {
    // Written first, since the scene reads it during the step. The track time may jump while
    // timers gain just dt.
    audioManager->trackPosition = trackTime;
    Step(dt);
  }

  // The manual clock (UseManualClock) in whole frames up to t.
  void StepTo(float t) {
    while (now + kDt <= t + 1e-6f) {
      now += kDt;
      StepAt(now);
    }
  }
  void StepFrameAt(float t) {
    now = t;
    StepAt(t);
  }
  // Serves the first ball at 0 and lets the boy return it on beat 1: it now descends towards the girl
  // and reaches her row on beat 2 (1.0 s).
  void BringFirstBallDown() {
    createBall->SpawnBall();
    ball.hit->OnHitFirst();
    StepFrameAt(0.0f);
    StepTo(0.5f);
    ASSERT_FALSE(ball.move->movingUp) << "the boy returned it on beat 1";
  }
  // The key pressed in the frame at t, after the frames up to it.
  void Press(KeyCode key, float t) {
    StepTo(t - kDt);
    Input::FeedKey(key, true);
    StepFrameAt(t);
    Input::FeedKey(key, false);
  }
  // The default key of a zone.
  static KeyCode KeyFor(EnumHitboxSide side) {
    return side == EnumHitboxSide::Left    ? KeyCode::LeftArrow
           : side == EnumHitboxSide::Right ? KeyCode::RightArrow
                                           : KeyCode::UpArrow;
  }

  int CountLogs(const std::string& text) const {
    int n = 0;
    // Compares whole messages, so a longer line that contains the text is not counted.
    for (const auto& l : logs) n += l == text ? 1 : 0;
    return n;
  }

  std::unique_ptr<Scene> scene;
  float now = 0.0f;  // the manual clock's time
  AudioSource* source = nullptr;
  AudioManager* audioManager = nullptr;
  GameStateManager* state = nullptr;
  PositionsManager* positions = nullptr;
  Conductor* conductor = nullptr;
  WinGame* winGame = nullptr;
  CreateBall* createBall = nullptr;
  BallParts ball, ballSecond;
  std::vector<std::string> logs;

  PlatformSettings* platformSettings = nullptr;
  NintendoInput* nintendo = nullptr;
  GirlMove* girl = nullptr;
  BoyMove* boy = nullptr;
  AccuracyGradePointsManager* accuracy = nullptr;
  OnHitEffects* effects = nullptr;
  HitInput* hitInput = nullptr;
  LayoutRect menuButton{-40.0f, -40.0f, 80.0f, 80.0f};
};

}  // namespace tt::game::testing
