/*
 * Gives presentation tests a live stage and a way to step it by hand. The inherited build steps
 * come first, because BuildStage attaches sprites to the girl and boy they provide and hands the
 * run and effects on to the presentation builder; activation comes last. Vibration calls are
 * collected through a process-wide watcher for the length of a test, and StepSound reports the
 * clip that began in a frame.
 */
#pragma once
// The run's small playfield (see the core tests) dressed by the main scene's own presentation
// builder: animated characters, lock-out bar, countdown picture, trails, camera, sounds, vibration.
#include <vector>

#include "../core/RunFlowFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/input/Haptics.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/content/ContentLoader.h"
#include "game/presentation/Vibrator.h"
#include "game/presentation/GameCanvas.h"
#include "game/presentation/GradeUI.h"
#include "game/presentation/TrackPositionUI.h"
#include "game/presentation/CameraZoom.h"
#include "game/presentation/CountDownSprite.h"
#include "game/presentation/GirlAlpha.h"
#include "game/presentation/SFXManager.h"
#include "game/presentation/Trails.h"
#include "game/settings/CameraSettings.h"
#include "game/settings/VibrationSettings.h"
#include "scenes/MainScenePresentation.h"

namespace tt::game::testing {

struct Rumble {
  float low, high;
  int milliseconds;
};

class PresentationFixture : public RunFlowFixture {
 protected:
  void SetUp() override {
    RunFlowFixture::SetUp();
    // The build's assets: the art, the content and the fonts the HUD is drawn with.
    Application::assetsPath = std::string(TT_BINARY_DIR) + "/assets";
    Haptics::SetEnabled(true);
    // The watcher captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    Haptics::SetWatcher([this](float low, float high, int ms) { rumbles.push_back({low, high, ms}); });
  }
  void TearDown() override {
    Haptics::SetWatcher({});
    // A test may have switched vibration off; the switch is static and would carry over to the
    // next test.
    Haptics::SetEnabled(true);
    RunFlowFixture::TearDown();
  }

  // Everything, live, at the test tempo.
  void BuildAll(float beats = 40.0f) {
    // BuildStage must follow the other build steps, whose objects it uses, and precede Activate,
    // so that the stage and its sound clips are in place when the scene goes live.
    Build(beats);
    BuildHits();
    BuildRunFlow();
    BuildStage();
    Activate();
  }

  void BuildStage() {
    GameObject* cameraObject = scene->CreateGameObject("Camera");
    cameraObject->transform().localPosition = {0, 0, -10};
    camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 5.0f;
    girlObject = girl->gameObject();
    boyObject = boy->gameObject();
    girlSprite = girlObject->AddComponent<SpriteRenderer>();
    girlSprite->color = {0.9f, 0.8f, 0.7f, 1.0f};
    boySprite = boyObject->AddComponent<SpriteRenderer>();

    // StageOf fills in what it can from the core and the run; the fields below add what this
    // fixture made itself.
    scenes::PlayfieldParts p = scenes::StageOf(Core(), run);
    p.camera = cameraObject;
    p.girl = girlObject;
    p.boy = boyObject;
    p.effects = effects;
    p.girlOrder = 20;
    p.boyOrder = -60;
    p.overlayOrder = 110;
    // Content and grade bookkeeping are handed over only with the HUD, so withHud has to be chosen
    // before this point. A failed load marks the test failed and leaves BuildStage here, before
    // stage and sfxSource are set.
    if (withHud) {
      auto loaded = LoadContent(Application::assetsPath);
      ASSERT_TRUE(loaded) << (loaded.error ? loaded.error->message() : "");
      // The fixture takes ownership; the builder is given only a plain pointer to it.
      content = std::move(loaded.content);
      gradeUI = scene->CreateGameObject("Grade Bookkeeping")->AddComponent<GradeUI>();
      p.content = content.get();
      p.gradeUI = gradeUI;
    }
    stage = scenes::BuildPresentation(*scene, p);
    pong = SilentClip(8.0f);
    phew = SilentClip(8.0f);
    // Replaces the clips after the stage is built but before activation. StepSound returns a
    // clip's address, to be compared with pong or phew.
    stage.sfx->pongSFX = pong;
    stage.sfx->phewSFX = phew;
    sfxSource = stage.sfx->GetComponent<AudioSource>();
  }

  Animator* GirlAnimator() const { return girlObject->GetComponent<Animator>(); }
  Animator* BoyAnimator() const { return boyObject->GetComponent<Animator>(); }

  // One frame, noting the sound that started in it (null for none).
  const AudioClip* StepSound(float dt = kDt) {
    NintendoInput::Poll();
    Time::Advance(dt);
    scene->Update();
    scene->LateUpdate();
    // A clip that is playing but still at time zero began during this frame's updates. The check
    // must come before AudioSystem::Update, which moves the position on; in the next frame the
    // same clip is past zero and gives null.
    const AudioClip* started = sfxSource->isPlaying() && sfxSource->time() == 0.0f ? sfxSource->clip.get() : nullptr;
    AudioSystem::Update(dt);
    Input::BeginFrame();
    return started;
  }

  bool withHud = true;
  std::unique_ptr<Content> content;
  GradeUI* gradeUI = nullptr;
  Camera* camera = nullptr;
  GameObject* girlObject = nullptr;
  GameObject* boyObject = nullptr;
  SpriteRenderer* girlSprite = nullptr;
  SpriteRenderer* boySprite = nullptr;
  scenes::PresentationParts stage;
  std::shared_ptr<AudioClip> pong, phew;
  AudioSource* sfxSource = nullptr;
  // Vibration calls in the order they were made; empty at the start of each test, which gets its
  // own fixture.
  std::vector<Rumble> rumbles;
};

}  // namespace tt::game::testing
