/*
 * Assembles the playable main scene in code and reports on the run played in it. BuildMainScene
 * creates objects from the ground up: platform and save first, then managers, playfield, balls,
 * run flow, presentation, modes, tutorial and phone, since later steps take pointers made by
 * earlier ones. Small wiring structs carry those pointers to the builders that do the connecting.
 * RegisterScenes wraps this in a build function and remembers the scene's address. RunIsWon and
 * RunReportJson check that address before they look up objects by name and type, so renaming the
 * balls affects them.
 */
#include "scenes/MainScene.h"
#include "scenes/GameMixer.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/content/Content.h"
#include "game/content/LevelManager.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/AudioManager.h"
#include "game/core/BallController.h"
#include "game/core/BallHit.h"
#include "game/core/BallMove.h"
#include "game/core/Conductor.h"
#include "game/core/CountDown.h"
#include "game/core/CreateBall.h"
#include "game/core/GameStateManager.h"
#include "game/input/HitInput.h"
#include "game/presentation/OnHitEffects.h"
#include "game/presentation/DustPace.h"
#include "game/core/PitchManager.h"
#include "game/core/PositionsManager.h"
#include "game/flow/RestartGame.h"
#include "game/core/ShadowMove.h"
#include "game/core/TracksManager.h"
#include "game/flow/WinGame.h"
#include "game/modes/GameModeManager.h"
#include "game/persistence/SaveCommands.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/story/StoryManager.h"
#include "game/debug/CheatManager.h"
#include "game/input/KeyBindings.h"
#include "game/phone/levels/LevelChooseTabManager.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/NintendoInput.h"
#include "game/persistence/ScoresManager.h"
#include "game/platform/PlatformSettings.h"
#include "game/presentation/GradeUI.h"
#include "game/core/ShadowFade.h"
#include "scenes/DebugTools.h"
#include "scenes/MainSceneModes.h"
#include "game/phone/shell/HomeScreen.h"
#include "game/story/TutorialManager.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/phone/shell/PlayButton.h"
#include "scenes/MainSceneChat.h"
#include "scenes/MainScenePhone.h"
#include "scenes/MainSceneStoryTabs.h"
#include "scenes/MainScenePlayfield.h"
#include "scenes/MainScenePresentation.h"
#include "scenes/MainSceneStory.h"
#include "scenes/MainSceneTutorial.h"

namespace tt::scenes {
namespace {

using namespace tt::game;

// Sorting orders of the playfield's layers, back to front. The boy stands behind the table's far
// edge; the girl is in front of everything she can hit so her translucency can reveal the ball.
constexpr int kBackgroundOrder = -100;
// In front of the background and behind both players and the table.
constexpr int kParticlesOrder = -90;
constexpr int kBoyOrder = -60;
constexpr int kTableOrder = -50;
// Between the table and the balls, so a shadow falls on the table and stays under both balls.
constexpr int kShadowOrder = -20;
constexpr int kBallOrder = 0;
constexpr int kGirlOrder = 20;
// The highest of these layers; the presentation's overlay is placed 10 above it.
constexpr int kForegroundOrder = 100;

// World units per SVG pixel of the playfield art: the 460 px table is 4.6 units wide.
constexpr float kPixelsPerUnit = 100.0f;

// The playfield's named places (world units; the camera shows 10 units of height). Heights from the
// bottom up: lose < hit band bottom < retry < girl's targets < hit band top < 0 < boy's targets <= win.
// The hit band spans a little more than a tenth of a beat of flight on either side of the girl's row
// (a flight is 5.6 units long), so the timing window, not the band, decides close calls.
void LayOutPositions(PositionsManager& p) {
  // The target rows lie at -2.8 and 2.8, which makes the flight 5.6 units long. The thirds, the
  // hit band and the retry line below are derived from these numbers, so moving a row means
  // working them out again.
  p.bottomLeft = {-1.45f, -2.8f, 0};
  p.bottomCenter = {0.0f, -2.8f, 0};
  p.bottomRight = {1.45f, -2.8f, 0};
  p.topLeft = {-1.1f, 2.8f, 0};
  p.topCenter = {0.0f, 2.8f, 0};
  p.topRight = {1.1f, 2.8f, 0};
  p.girlStandCenter = {0.0f, -3.75f, 0};
  // The outer standing places share their x with the outer targets, 1.45 on the girl's side and
  // 1.1 on the boy's, and lie 0.85 beyond the row: -2.8 - 0.85 = -3.65.
  p.girlHitLeft = {-1.45f, -3.65f, 0};
  p.girlHitRight = {1.45f, -3.65f, 0};
  p.boyStandCenter = {0.0f, 3.75f, 0};
  p.boyHitLeft = {-1.1f, 3.65f, 0};
  p.boyHitRight = {1.1f, 3.65f, 0};
  // The view ends at -5, so a ball reaches this line just after its centre has left the screen.
  p.losePosition = {0.0f, -5.6f, 0};
  // A save takes the girl to the ball (as far below her place as the ball is below her row), so it
  // comes as soon as a late press could no longer return the ball: a tenth of a beat is 0.56 units.
  p.retryPosition = {0.0f, -3.55f, 0};
  // The band reaches 0.9 below the girl's row and 1.1 above it, against 0.56 for a tenth of a
  // beat. The retry line at -3.55 is 0.75 below the row, past the timing window but still inside
  // the band.
  p.hitAreaBottom = {0.0f, -3.7f, 0};
  p.hitAreaTop = {0.0f, -1.7f, 0};
  // One unit above the top of the view, so the winning ball has left the picture.
  p.winPosition = {0.0f, 6.0f, 0};
  p.alphaGirlPosition = {0.0f, -2.2f, 0};
  // Splits the flight into three equal parts of about 1.87 units, with the cuts at about 0.93 and
  // -0.93.
  p.topThirdPosition = {0.0f, 2.8f - 5.6f / 3.0f, 0};
  p.bottomThirdPosition = {0.0f, -2.8f + 5.6f / 3.0f, 0};
  p.windChangeDirectonPosition = {0.0f, 0.3f, 0};
  p.darkModeBallFadePosition = {0.0f, 0.8f, 0};
}

// Takes a path relative to the assets folder. Callers use the sprite without a check, so a failed
// load is logged and replaced here.
std::shared_ptr<Sprite> Art(const std::string& rel) {
  std::string error;
  auto sprite = Sprite::Load(Application::assetsPath + "/" + rel, kPixelsPerUnit, &error);
  if (!sprite) {
    // The loader has checked the catalogue's art; the playfield's own pieces fall back to a flat shape
    // rather than leave a hole.
    Log::Error(error);
    sprite = Sprite::Solid({0.4f, 0.4f});
  }
  return sprite;
}

// A null sprite is accepted: the background and foreground start without one, and their renderers
// are handed to the LevelManager.
SpriteRenderer* AddRenderer(GameObject* go, std::shared_ptr<Sprite> sprite, int order) {
  auto* r = go->AddComponent<SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->sortingOrder = order;
  return r;
}

// Collects the pointers to one ball's parts while the scene is being built. It owns nothing: the
// components belong to the ball's object, and the struct is gone once BuildMainScene returns.
struct Ball {
  GameObject* object;
  SpriteRenderer* renderer;
  BallController* controller;
  BallMove* move;
  BallHit* hit;
  BallWiring parts;
};

// Creates a ball with its shadow but leaves it unconnected to the run; WireBall and WireBallHit do
// that once the run's core exists. The first ball starts at the bottom centre and the second at
// the top centre.
Ball MakeBall(Scene& scene, const char* name, bool second, const PositionsManager& positions) {
  GameObject* go = scene.CreateGameObject(name);
  go->transform().localPosition = second ? positions.topCenter : positions.bottomCenter;
  // The initializers follow the order of the struct's members and run from left to right, so the
  // components are added in this order too. The wiring parts stay empty until the shadow exists.
  Ball b{go, AddRenderer(go, Art("art/playfield/ball.svg"), kBallOrder), go->AddComponent<BallController>(),
         go->AddComponent<BallMove>(), go->AddComponent<BallHit>(), {}};
  b.renderer->color.a = 0.0f;  // not in play until its first serve
  b.controller->isSecondBall = second;
  // A child of the ball, so it moves along with it. The modes wiring later finds the shadow by
  // searching the ball's children.
  GameObject* shadow = scene.CreateGameObject(std::string(name) + " Shadow", go);
  auto* shadowRenderer = AddRenderer(shadow, Art("art/playfield/shadow.svg"), kShadowOrder);
  auto* fade = shadow->AddComponent<ShadowFade>();
  fade->ball = b.renderer;
  fade->shadow = shadowRenderer;
  auto* sm = shadow->AddComponent<ShadowMove>();
  sm->minOffset = -0.08f;
  sm->maxOffset = -0.55f;
  b.parts = {go, b.controller, b.move, sm, b.hit};
  return b;
}

// The address of the main scene built last through RegisterScenes. It is only compared with the
// scene the manager returns and never dereferenced, so an old address left after that scene is
// gone does no harm by itself.
Scene* g_mainScene = nullptr;

}  // namespace

void BuildMainScene(Scene& scene, const MainSceneOptions& o) {
  // The content must not be null here. RegisterScenes asks the content source first for that
  // reason.
  Content& content = *o.content;
  TracksContainerSO& tracks = content.tracksContainer;
  // Without a track in the options, the one already current in the content stays. With one, each
  // rebuild from the same options selects it again.
  if (o.track) tracks.currentTrack = o.track;

  GameObject* cameraObject = scene.CreateGameObject("Main Camera");
  cameraObject->transform().localPosition = {0, 0, -10};
  auto* camera = cameraObject->AddComponent<Camera>();
  // Half the height of the view: 5 gives the 10 units that the playfield's positions are laid out
  // for.
  camera->orthographicSize = 5.0f;

  // Platform and build decisions come first so every later creation step sees them.
  GameObject* platform = scene.CreateGameObject("Platform");
  auto* platformSettings = platform->AddComponent<PlatformSettings>();
  platform->AddComponent<BuildSettings>();
  auto* nintendo = platform->AddComponent<NintendoInput>();

  GameObject* saveObject = scene.CreateGameObject("Save");
  auto* saveLoad = saveObject->AddComponent<SaveLoadManager>(std::string(kSaveFileName));
  auto* story = saveObject->AddComponent<StoryManager>();
  story->stageContainer = &content.stageContainer;
  story->saveLoadManager = saveLoad;
  // The last stage's win plays the ending, which brings the main scene back.
  story->onStoryEnded = [] {
    if (SceneManager::Instance().HasScene(kEndingScene)) SceneManager::Instance().LoadScene(kEndingScene);
  };

  // The debug shortcut to the story's last stage (ten quick presses of Z or the console's -), with
  // the debug tools on and Z bound to no action.
  auto* cheat = saveObject->AddComponent<CheatManager>();
  cheat->shortcutKeyDown = &KeyBindings::DebugKeyDown;
  cheat->nintendoInput = nintendo;
  cheat->saveLoadManager = saveLoad;
  cheat->OnLastStageSaved.Add(story, [story] { story->SetStage(false); });
  {
    auto* confirm = scene.CreateGameObject("Cheat SFX")->AddComponent<AudioSource>();
    confirm->outputAudioMixerGroup = GameMixer().sfx;
    std::string clipError;  // a bare content folder without sounds keeps the shortcut, silent
    confirm->clip = AudioClip::Open(Application::assetsPath + "/audio/click.ogg", &clipError);
    cheat->confirmSound = confirm;
  }

  GameObject* managers = scene.CreateGameObject("Game Managers");
  auto* state = managers->AddComponent<GameStateManager>();
  auto* positions = managers->AddComponent<PositionsManager>();
  // Must come before the players and the balls are created, because their starting places are
  // copied from these values.
  LayOutPositions(*positions);
  auto* pitch = managers->AddComponent<PitchManager>();
  auto* levelChoose = managers->AddComponent<LevelChooseTabManager>();
  // With no level in the options the first one in the content is used, so the content must hold at
  // least one.
  levelChoose->levelSO = o.level ? o.level : content.levels().front().get();
  levelChoose->level = levelChoose->levelSO->levelType;
  // The mode from the options comes first, then Normal, then the first mode in the list. That last
  // step needs a list that is not empty.
  levelChoose->gameModeSO = o.mode ? o.mode : content.FindMode(EnumGameModes::Normal);
  if (!levelChoose->gameModeSO) levelChoose->gameModeSO = content.modes().front().get();
  levelChoose->gameMode = levelChoose->gameModeSO->mode;
  auto* modes = managers->AddComponent<GameModeManager>();
  // The run keeps its own mode pointer next to the phone's choice. They start equal, and the
  // report reads this one.
  modes->gameMode = levelChoose->gameModeSO;

  GameObject* trackPlayer = scene.CreateGameObject("Track Player");
  auto* source = trackPlayer->AddComponent<AudioSource>();
  source->outputAudioMixerGroup = GameMixer().music;
  auto* audio = trackPlayer->AddComponent<AudioManager>();
  audio->audioSource = source;
  auto* conductor = trackPlayer->AddComponent<Conductor>();

  // Playfield art, dressed by the level.
  GameObject* background = scene.CreateGameObject("Background");
  auto* backgroundRenderer = AddRenderer(background, nullptr, kBackgroundOrder);
  GameObject* particlesObject = scene.CreateGameObject("Particles");
  auto* particles = particlesObject->AddComponent<ParticleSystem>();
  particles->sortingOrder = kParticlesOrder;
  // Six particles a second that live five seconds give about 30 alive at a time, as long as the
  // rate is not changed.
  particles->rateOverTime = 6.0f;
  particles->startLifetime = 5.0f;
  particles->startSpeed = 0.25f;
  particles->startSize = 0.08f;
  // As tall as the view, so the dust can appear at any height of it.
  particles->shapeBox = {6.0f, 10.0f, 0.0f};
  auto* dustPace = particlesObject->AddComponent<DustPace>();
  dustPace->particles = particles;
  dustPace->gameStateManager = state;
  GameObject* tableObject = scene.CreateGameObject("Table");
  auto* tableRenderer = AddRenderer(tableObject, Art("art/playfield/table.svg"), kTableOrder);
  GameObject* foreground = scene.CreateGameObject("Foreground");
  auto* foregroundRenderer = AddRenderer(foreground, nullptr, kForegroundOrder);

  GameObject* girl = scene.CreateGameObject("Girl");
  // Copied once: changing the positions afterwards would not move the girl or the boy.
  girl->transform().localPosition = positions->girlStandCenter;
  AddRenderer(girl, Art("art/playfield/girl.svg"), kGirlOrder);
  GameObject* boy = scene.CreateGameObject("Boy");
  boy->transform().localPosition = positions->boyStandCenter;
  AddRenderer(boy, Art("art/playfield/boy.svg"), kBoyOrder);

  Ball first = MakeBall(scene, "Ball", false, *positions);
  Ball second = MakeBall(scene, "Ball Second", true, *positions);

  GameObject* flow = scene.CreateGameObject("Run Flow");
  auto* createBall = flow->AddComponent<CreateBall>();
  auto* winGame = flow->AddComponent<WinGame>();
  winGame->gameStateManager = state;
  winGame->storyManager = story;
  auto* accuracy = flow->AddComponent<AccuracyGradePointsManager>();
  accuracy->tracksContainer = &tracks;
  // Points at the manager's field, not at the mode it holds now, so a later change of mode is seen
  // without wiring again.
  accuracy->runMode = &modes->gameMode;
  accuracy->pitchManager = pitch;
  auto* gradeUI = flow->AddComponent<GradeUI>();
  gradeUI->perfectOverall = content.FindText("grade.overall.perfect");
  gradeUI->greatOverall = content.FindText("grade.overall.great");
  gradeUI->goodOverall = content.FindText("grade.overall.good");
  auto* scores = saveObject->AddComponent<ScoresManager>();
  scores->accuracyManager = accuracy;
  scores->tracksContainer = &tracks;
  scores->gameModeManager = modes;
  // Set here rather than with the other WinGame fields because the scores component needs the
  // accuracy manager, which is created after WinGame.
  winGame->scores = scores;
  auto* effects = flow->AddComponent<OnHitEffects>();
  auto* hitInput = flow->AddComponent<HitInput>();

  // One bundle of the run's components for the wiring calls below. It is filled before the first
  // of them, so they all find the same objects.
  RunCore core;
  core.state = state;
  core.positions = positions;
  core.conductor = conductor;
  core.audio = audio;
  core.createBall = createBall;
  core.winGame = winGame;
  core.accuracy = accuracy;
  core.hitInput = hitInput;
  core.nintendo = nintendo;
  core.platformSettings = platformSettings;
  core.ball = first.parts;
  core.ballSecond = second.parts;
  RunFlowOptions runFlow;
  runFlow.tracks = &tracks;
  runFlow.launchOnStart = o.launchOnStart;
  // Returns the countdown, restart and pause parts, which the presentation, modes and phone steps
  // need, so it has to run before them.
  const RunFlowParts run = BuildRunFlow(flow, core, runFlow);
  WireRunCore(core);

  // Both balls are wired alike whatever the mode, and autoplay applies to both. Whether the second
  // takes part is left to the countdown's check below.
  for (const Ball* b : {&first, &second}) {
    WireBall(core, b->parts);
    WireBallHit(core, b->hit);
    b->hit->autoHit = o.autoplay;
  }
  BuildVoice(scene, first.hit, second.hit, o.storyClips, GameMixer().voice);
  WireHitInput(core);
  // Depends on the mode stored in the level chooser above, and comes after both balls have been
  // wired.
  run.countDown->CheckForSpawningBallSecond(levelChoose->gameMode);

  GameObject* levelObject = scene.CreateGameObject("Level");
  auto* level = levelObject->AddComponent<LevelManager>();
  level->background = backgroundRenderer;
  level->foreground = foregroundRenderer;
  level->table = tableRenderer;
  level->ball = first.renderer;
  level->ballSecond = second.renderer;
  level->particles = particles;
  // The address of the chooser's pointer, so the level manager can see a level picked later and
  // not just the one set now.
  level->chosenLevel = &levelChoose->levelSO;

  PlayfieldParts stage = StageOf(core, run);
  stage.camera = cameraObject;
  stage.girl = girl;
  stage.boy = boy;
  stage.effects = effects;
  stage.content = &content;
  stage.gradeUI = gradeUI;
  stage.girlOrder = kGirlOrder;
  stage.boyOrder = kBoyOrder;
  // Comes to 110, above the foreground art as well as the players.
  stage.overlayOrder = kForegroundOrder + 10;
  stage.pixelsPerUnit = kPixelsPerUnit;
  BuildPresentation(scene, stage);

  ModesWiring modesWiring;
  modesWiring.modes = modes;
  modesWiring.levelChoose = levelChoose;
  modesWiring.countDown = run.countDown;
  modesWiring.restart = run.restart;
  modesWiring.state = state;
  modesWiring.positions = positions;
  modesWiring.conductor = conductor;
  modesWiring.level = level;
  modesWiring.ball = first.object;
  modesWiring.ballSprite = first.renderer;
  // Relies on MakeBall having put a ShadowFade on the ball's child with its renderer set; the
  // result is used without a check.
  modesWiring.ballShadow = first.object->GetComponentInChildren<ShadowFade>()->shadow;
  modesWiring.ballMove = first.move;
  modesWiring.ballHit = first.hit;
  BuildModes(scene, modesWiring);

  TutorialWiring tutorial;
  tutorial.content = &content;
  tutorial.tracks = &tracks;
  tutorial.state = state;
  tutorial.winGame = winGame;
  tutorial.platformSettings = platformSettings;
  tutorial.nintendo = nintendo;
  tutorial.saveLoadManager = saveLoad;
  tutorial.autoplay = o.autoplay;
  tutorial.commandLineRun = o.launchOnStart;
  // The result may be null, so its uses below either test it or only pass it on.
  TutorialManager* tutorialManager = BuildTutorial(scene, tutorial);

  PhoneWiring phone;
  phone.camera = cameraObject;
  phone.content = &content;
  phone.tracks = &tracks;
  phone.state = state;
  phone.pauseGame = run.pauseGame;
  phone.restart = run.restart;
  phone.winGame = winGame;
  phone.accuracy = accuracy;
  phone.gradeUI = gradeUI;
  phone.platformSettings = platformSettings;
  phone.saveLoadManager = saveLoad;
  // The same option has already gone to the run flow and the tutorial, so all three agree on
  // whether a run begins at once.
  phone.startRunAtOnce = o.launchOnStart;
  const PhoneParts phoneParts = BuildPhone(scene, phone);
  if (phoneParts.playButton) phoneParts.playButton->tutorialManager = tutorialManager;
  // Found by searching the scene, so it must come after the steps that could have created it. A
  // scene without this component simply skips the links.
  if (auto* home = scene.FindObjectOfType<HomePlayOffer>()) {
    home->tutorialManager = tutorialManager;
    home->tutorialStage = LastChatTabs().tutorialButton;
  }
  if (tutorialManager) {
    // Copied into a local so the callback captures the pointer itself. The phone parts are a local
    // of this function and would be gone when the callback runs.
    MobileAudio* phoneMusic = phoneParts.mobileAudio;
    tutorialManager->onPanelsEnd = [phoneMusic] {
      if (phoneMusic && phoneMusic->audioSource) phoneMusic->audioSource->Stop();
    };
  }
  MountMusicAndLevelTabs(scene, phoneParts, o);
}

// Each build starts from a fresh copy of the captured options. The content is resolved before the
// scene is built, which needs it, and the same pointer then serves the failure notice. The address
// is recorded last, so the report functions do not accept the new scene while it is still being
// assembled.
void RegisterScenes(const MainSceneOptions& options) {
  SceneManager::Instance().Register(kMainScene, "Main", [options](Scene& scene) {
    MainSceneOptions o = options;
    if (o.contentSource) o.content = o.contentSource();
    BuildMainScene(scene, o);
    AddDebugTools(scene);
    AddWriteFailureNotice(scene, o.content);
    g_mainScene = &scene;
  });
}

// True only for the remembered main scene, when the state says the run is won and the first ball's
// TriggerWin is no longer true. The flag alone is not enough. The ball is looked up by the name
// BuildMainScene gives it, and that object must exist.
bool RunIsWon() {
  Scene* scene = SceneManager::Instance().GetSceneByBuildIndex(kMainScene);
  if (!scene || scene != g_mainScene) return false;
  auto* state = scene->FindObjectOfType<GameStateManager>();
  auto* firstMove = scene->Find("Ball")->GetComponent<BallMove>();
  return state && state->gameIsWon && firstMove && !firstMove->TriggerWin();
}

// Gathers the run's results from the live scene and returns them as indented JSON text. Most parts
// are looked up by type and tested for null, with an empty string, zero or false in their place,
// so the keys stay present.
std::string RunReportJson() {
  Scene* scene = SceneManager::Instance().GetSceneByBuildIndex(kMainScene);
  if (!scene || scene != g_mainScene) {
    // No run to report (the logo still playing, the ending): where the game stood, and when.
    const Scene* active = SceneManager::Instance().GetActiveScene();
    nlohmann::json j;
    // This short form has only the scene's name and the frame count, so a reader can tell it from
    // a run report by the missing track key.
    j["scene"] = active ? active->name() : "";
    j["frames"] = Time::frameCount;
    return j.dump(2);
  }
  auto* tracksManager = scene->FindObjectOfType<TracksManager>();
  auto* levelChoose = scene->FindObjectOfType<LevelChooseTabManager>();
  auto* accuracy = scene->FindObjectOfType<AccuracyGradePointsManager>();
  auto* restart = scene->FindObjectOfType<RestartGame>();
  auto* first = scene->Find("Ball")->GetComponent<BallHit>();
  // The second ball may be absent, unlike the first, and then counts as no hits.
  GameObject* secondBall = scene->Find("Ball Second");
  auto* second = secondBall ? secondBall->GetComponent<BallHit>() : nullptr;
  // A run starts with a Play (the command line's track presses it at start); before one there is
  // nothing to grade.
  auto* play = scene->FindObjectOfType<PlayButton>();
  // Stays false without a play button, which also leaves the grade null below.
  const bool started = play && play->runsStarted > 0;
  nlohmann::json j;
  const TrackSO* track =
      tracksManager && tracksManager->trackContainer ? tracksManager->trackContainer->currentTrack : nullptr;
  j["track"] = track ? track->id : "";
  // Written only below full speed: a track at 80 percent adds practiceSpeed 80, while one at 100
  // leaves the key out.
  if (track && track->speedPercent < 100) j["practiceSpeed"] = track->speedPercent;
  // The run's own mode: one chosen on the phone since the run began waits for the next track.
  auto* runMode = scene->FindObjectOfType<GameModeManager>();
  j["mode"] = runMode && runMode->gameMode ? runMode->gameMode->id : "";
  j["level"] = levelChoose && levelChoose->levelSO ? levelChoose->levelSO->id : "";
  j["started"] = started;
  j["won"] = RunIsWon();
  j["accuracy"] = accuracy ? accuracy->overallAccuracy : 0.0f;
  // The grade is text once a run has started and JSON null before that, so readers must accept
  // both. Accuracy and points are numbers in either case.
  if (accuracy && started)
    j["grade"] = ToString(accuracy->overallGrade);
  else
    j["grade"] = nullptr;
  j["points"] = accuracy ? accuracy->GetOverallPoints() : 0.0f;
  // Both balls' returns: the second is in play in Double.
  auto hits = [](const BallHit* b, bool girl) { return b ? (girl ? b->GetGirlsHits() : b->GetBoyHits()) : 0; };
  // Adds up both balls for each player: 12 returns by the girl on the first and 3 on the second
  // are reported as 15.
  j["hits"] = {{"girl", hits(first, true) + hits(second, true)}, {"boy", hits(first, false) + hits(second, false)}};
  j["restarts"] = restart ? restart->restartCount : 0;
  j["frames"] = Time::frameCount;
  auto* scores = scene->FindObjectOfType<ScoresManager>();
  // False as well when the scene has no scores component, so the key is always a plain true or
  // false.
  j["newBest"] = scores && scores->lastWinWasNewBest();
  return j.dump(2);
}

}  // namespace tt::scenes
