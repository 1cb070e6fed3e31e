/*
 * Assembles the start-up scene: a bouncing-ball logo animation, a loading screen and the
 * components that lead from one to the other. MakeSequence fills three timelines that drive the
 * same images and differ in their colours. Each timeline carries a signal at its end that calls
 * the loader chosen in the options, and the skip calls that same loader. The timelines hold raw
 * pointers to objects of the scene, so they are kept in a component of that scene. Tracks that
 * write the same property depend on the order in which they are pushed.
 */
#include "scenes/LogoScene.h"

#include <filesystem>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/TimelinePlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Widgets.h"
#include "game/boot/CircleProgress.h"
#include "game/boot/LogoFillFlash.h"
#include "game/boot/LogoSceneController.h"
#include "game/boot/LogosController.h"
#include "game/persistence/SaveCommands.h"
#include "game/persistence/SerializationManager.h"
#include "scenes/DebugTools.h"
#include "scenes/MainScene.h"

namespace tt::scenes {
namespace {

using namespace tt::ui;
using Ease = Timeline::Ease;

// Used for each picture of the logo and of the loading screen. The result is passed straight to
// CreateImage, hence the flat shape on failure.
std::shared_ptr<Sprite> LogoArt(const char* name) {
  std::string error;
  auto sprite = Sprite::Load(Application::assetsPath + "/art/logo/" + name, 100.0f, &error);
  if (!sprite) {
    // A missing logo must not stop the game from starting: a flat shape holds its place.
    Log::Error(error);
    sprite = Sprite::Solid({1.0f, 1.0f});
  }
  return sprite;
}

// The three sequences live with the scene, so the timeline player's pointers stay valid.
struct LogoSequences : Component {
  // The controller and the end signals refer to these members by address, so they must stay where
  // they are once wired.
  Timeline android, nintendo, nintendoAsia;
};

// The colours that set one sequence apart from another. The tracks capture a Look by value,
// because the callers pass temporaries that are gone by the time a track runs.
struct Look {
  Color background, title, ball;
};

// The sequence: the ball drops onto the table on the first beat and bounces lower on each beat
// after, the title rising in on the second; on the fifth beat the ball hops up and comes to rest on
// the title's top edge, which dips under it; the picture holds, then fades.
void MakeSequence(Timeline& tl, const std::string& name, const Look& look, Camera* camera, Image* title,
                  RectTransform* titleRect, Image* ball, RectTransform* ballRect, Image* shadow, Image* table) {
  // One beat is 0.5 seconds and the sequence lasts eight of them, so key times written as
  // multiples of b run from 0 to 4 seconds.
  const float b = kLogoBeat;
  tl.name = name;
  tl.duration = kLogoSequenceSeconds;
  constexpr float kTableTop = -205.0f, kTitleTop = 330.0f, kBallHalf = 48.0f;
  // Heights of the ball's centre at rest: -205 + 48 = -157 on the table and 330 + 48 = 378 on the
  // title. The constants follow the layout in BuildLogoScene, where the title's box ends at 90 +
  // 244 = 334 and the ball is 96 across. Moving or resizing those images means changing the
  // constants too.
  const float floor = kTableTop + kBallHalf, perch = kTitleTop + kBallHalf;

  // A single key makes a constant track whose value is ignored. The colour is applied from inside
  // the track because the three sequences share one camera; set directly here, it would be left at
  // the look of whichever sequence was made last.
  tl.tracks.push_back({{{0, 1}}, [camera, look](float) { camera->backgroundColor = look.background; }});
  // Ball height: a fall, three bounces on the beat, the hop onto the title.
  tl.tracks.push_back({{{0.0f, 1100.0f},
                        {1 * b, floor, Ease::In},
                        {1.5f * b, floor + 360.0f, Ease::Out},
                        {2 * b, floor, Ease::In},
                        {2.5f * b, floor + 220.0f, Ease::Out},
                        {3 * b, floor, Ease::In},
                        {3.5f * b, floor + 120.0f, Ease::Out},
                        {4 * b, floor, Ease::In},
                        {4.5f * b, perch + 180.0f, Ease::Out},
                        {5 * b, perch, Ease::In}},
                       [ballRect](float y) {
                         // Reads the position back and replaces only y, since x belongs to the
                         // next track. Writing both here would undo the sideways movement.
                         Vector2 p = ballRect->anchoredPosition();
                         ballRect->SetAnchoredPosition({p.x, y});
                       }});
  // Across the table while bouncing, then onto the middle of the title.
  tl.tracks.push_back({{{0.0f, -260.0f}, {4 * b, 120.0f}, {5 * b, 0.0f, Ease::InOut}},
                       [ballRect](float x) {
                         // The counterpart of the height track: x changes and the y just written
                         // is kept.
                         Vector2 p = ballRect->anchoredPosition();
                         ballRect->SetAnchoredPosition({x, p.y});
                       }});
  // Squash on each landing.
  tl.tracks.push_back({{{0.95f * b, 1.0f},
                        {1.0f * b, 0.75f},
                        {1.1f * b, 1.0f},
                        {1.95f * b, 1.0f},
                        {2.0f * b, 0.8f},
                        {2.1f * b, 1.0f},
                        {2.95f * b, 1.0f},
                        {3.0f * b, 0.85f},
                        {3.1f * b, 1.0f},
                        {4.95f * b, 1.0f},
                        {5.0f * b, 0.8f},
                        {5.15f * b, 1.0f}},
                       [ballRect](float s) { ballRect->transform().localScale = {1.0f / s, s, 1.0f}; }});
  // The shadow is fully visible at the first landing, stays so until beat 4 and is gone by beat
  // 4.5, while the ball hops away from the table. This is why the closing fade can leave the
  // shadow out.
  tl.tracks.push_back({{{0.0f, 0.0f}, {1 * b, 1.0f}, {4 * b, 1.0f}, {4.5f * b, 0.0f}},
                       [shadow](float a) { shadow->color.a = a; }});
  // The title rises in on the second beat and dips when the ball lands on it.
  tl.tracks.push_back({{{0.0f, 0.0f}, {2 * b, 0.0f}, {2.6f * b, 1.0f}},
                       [title, look](float a) { title->color = {look.title.r, look.title.g, look.title.b, a}; }});
  // The value is an offset from the title's resting height of 90. The title waits at 150, settles
  // at 90 by 1.3 seconds, dips to 72 at 2.55 seconds just after the ball lands at 2.5, and is back
  // at 2.7.
  tl.tracks.push_back({{{0.0f, 60.0f},
                        {2 * b, 60.0f},
                        {2.6f * b, 0.0f, Ease::Out},
                        {5 * b, 0.0f},
                        {5.1f * b, -18.0f, Ease::Out},
                        {5.4f * b, 0.0f, Ease::InOut}},
                       [titleRect](float dy) { titleRect->SetAnchoredPosition({0.0f, 90.0f + dy}); }});
  // Writes the whole colour including alpha, so it must be pushed before the closing fade, which
  // then replaces the alpha.
  tl.tracks.push_back({{{0, 1}}, [ball, look](float) { ball->color = look.ball; }});
  // Everything fades on the last beat, the loading screen taking over.
  tl.tracks.push_back({{{0.0f, 1.0f}, {7 * b, 1.0f}, {8 * b, 0.0f}}, [title, ball, table, look](float a) {
                         // Takes the smaller alpha because the title has a fade-in track of its
                         // own. At the start the fade is 1 and the title 0, and the minimum keeps
                         // it hidden; at beat 7.5 the title is 1 and the fade 0.5, which gives
                         // 0.5. It works because the earlier track writes the title's alpha afresh
                         // before this one runs.
                         title->color.a = std::min(title->color.a, a);
                         ball->color.a = a;
                         table->color.a = a;
                       }});
}

void BuildLogoScene(Scene& scene, const LogoSceneOptions& o) {
  GameObject* cameraObject = scene.CreateGameObject("Main Camera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->backgroundColor = {0.07f, 0.08f, 0.12f, 1.0f};

  Canvas* canvas = CreateCanvas(scene, "Logo Canvas");
  GameObject* root = canvas->gameObject();

  // The logo.
  GameObject* logo = CreateUiObject(scene, "Logo", root);
  RectOf(logo)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Image* table = CreateImage(scene, logo, "Table", Color::white(), LogoArt("table.svg"));
  Place(table->gameObject(), {0.5f, 0.5f}, {0, -250}, {840, 120});
  Image* shadow = CreateImage(scene, logo, "Shadow", Color::white(), LogoArt("shadow.svg"));
  Place(shadow->gameObject(), {0.5f, 0.5f}, {0, -215}, {120, 30});
  Image* title = CreateImage(scene, logo, "Title", Color::white(), LogoArt("title.svg"));
  Place(title->gameObject(), {0.5f, 0.5f}, {0, 90}, {776, 488});
  Image* ball = CreateImage(scene, logo, "Ball", Color::white(), LogoArt("ball.svg"));
  // The same spot as the first keys of the two position tracks, so the ball does not jump when a
  // sequence begins.
  Place(ball->gameObject(), {0.5f, 0.5f}, {-260, 1100}, {96, 96});
  for (Image* i : {table, shadow, title, ball}) i->raycastTarget = false;
  // The shadow follows the ball along the table.
  struct ShadowFollow : Component {
    // Must be set before the first LateUpdate, which uses it unchecked; the line that adds the
    // component sets it at once.
    RectTransform* ball = nullptr;
    void LateUpdate() override {
      auto* self = GetComponent<RectTransform>();
      // Copies only x and keeps the shadow's own y, so the shadow stays on the table however high
      // the ball is.
      self->SetAnchoredPosition({ball->anchoredPosition().x, self->anchoredPosition().y});
    }
  };
  shadow->gameObject()->AddComponent<ShadowFollow>()->ball = RectOf(ball->gameObject());

  // The loading screen: the title filling up over its dim outline, the bar, the turning circle.
  GameObject* loading = CreateUiObject(scene, "Loading Screen", root);
  RectOf(loading)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Same art, place and size as the fill image below, so the bright copy covers the dim one
  // exactly as it grows.
  Image* outline = CreateImage(scene, loading, "Logo Outline", {1, 1, 1, 0.18f}, LogoArt("title.svg"));
  Place(outline->gameObject(), {0.5f, 0.5f}, {0, 90}, {776, 488});
  Image* fill = CreateImage(scene, loading, "Logo Fill", Color::white(), LogoArt("title.svg"));
  Place(fill->gameObject(), {0.5f, 0.5f}, {0, 90}, {776, 488});
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillOrigin = FillOrigin::Left;
  // Starts with nothing shown. An amount of 0.25 would show the leftmost quarter, 194 of the 776
  // units.
  fill->SetFillAmount(0.0f);
  auto* flash = fill->gameObject()->AddComponent<game::LogoFillFlash>();
  flash->image = fill;
  flash->colorMin = {1.0f, 0.70f, 0.28f, 1.0f};
  flash->colorMax = {1.0f, 0.95f, 0.80f, 1.0f};
  Slider* bar = CreateSlider(scene, loading, "Loading Bar");
  Place(bar->gameObject(), {0.5f, 0.5f}, {0, -300}, {760, 36});
  // The slider serves as a progress display only: the player cannot move it, and its handle is
  // hidden if it has one.
  bar->SetInteractable(false);
  if (bar->handleRect) bar->handleRect->gameObject()->SetActive(false);
  Image* ring = CreateImage(scene, loading, "Loading Circle", {1, 1, 1, 0.9f}, LogoArt("ring.svg"));
  RectOf(ring->gameObject())->Set({1, 0}, {1, 0}, {0.5f, 0.5f}, {-110, 110}, {120, 120});  // turns about its centre
  ring->gameObject()->AddComponent<game::CircleProgress>();
  for (Image* i : {outline, fill, ring}) i->raycastTarget = false;

  // The sequences and the player.
  GameObject* director = scene.CreateGameObject("Logo Director");
  auto* player = director->AddComponent<TimelinePlayer>();
  auto* sequences = director->AddComponent<LogoSequences>();
  RectTransform* titleRect = RectOf(title->gameObject());
  RectTransform* ballRect = RectOf(ball->gameObject());
  // The three calls pass the same camera and images. Nothing visible changes here, since the
  // tracks write to them only when they are evaluated.
  MakeSequence(sequences->android, "Phone", {{0.07f, 0.08f, 0.12f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, camera, title,
               titleRect, ball, ballRect, shadow, table);
  MakeSequence(sequences->nintendo, "Console", {{0.55f, 0.06f, 0.08f, 1}, {1, 1, 1, 1}, {1, 0.92f, 0.3f, 1}},
               camera, title, titleRect, ball, ballRect, shadow, table);
  MakeSequence(sequences->nintendoAsia, "Console (Asia)",
               {{0.05f, 0.12f, 0.30f, 1}, {1, 0.95f, 0.85f, 1}, {1, 0.55f, 0.55f, 1}}, camera, title, titleRect, ball,
               ballRect, shadow, table);

  // Both loaders are added and given the same loading screen and bar whatever the options say. The
  // option decides which one the end signals and the skip call.
  auto* logos = director->AddComponent<game::LogosController>();
  logos->loadingScreen = loading;
  logos->loadingBar = bar;
  logos->logoFill = fill;
  logos->playableDirector = player;
  logos->playableAndroid = &sequences->android;
  logos->playableNintendo = &sequences->nintendo;
  logos->playableNintendoAsia = &sequences->nintendoAsia;
  logos->buildSettings = o.buildSettings;

  auto* second = director->AddComponent<game::LogoSceneController>();
  second->loadingScreen = loading;
  second->loadingBar = bar;

  // The scene data's binding: the end of whichever sequence plays starts the chosen loader.
  for (Timeline* tl : {&sequences->android, &sequences->nintendo, &sequences->nintendoAsia}) {
    // The signal is put on each of the three timelines because the choice of sequence is not made
    // here. It fires at the timeline's full duration, 4 seconds, when the fade has reached zero.
    if (o.loader == LogoLoader::ReplaceByMain)
      tl->signals.push_back({tl->duration, [logos] { logos->GoToMainScene(); }});
    else
      tl->signals.push_back({tl->duration, [second] { second->LoadMainScene(); }});
  }

  auto* skip = director->AddComponent<game::LogoSkip>();
  skip->player = player;
  // Checked once, while the scene is built: without a save file on disk the sequence cannot be
  // skipped, and a file written later does not change that for this scene.
  skip->allowed = std::filesystem::exists(game::SerializationManager::SavePath(std::string(game::kSaveFileName)));
  // Uses the same choice as the end signals, so skipping leads to the same loader as watching to
  // the end.
  if (o.loader == LogoLoader::ReplaceByMain)
    skip->goOn = [logos] { logos->GoToMainScene(); };
  else
    skip->goOn = [second] { second->LoadMainScene(); };

  AddDebugTools(scene);
}

}  // namespace

// The options are copied into the build function. The build settings are held by pointer, so that
// object must still exist when the scene is built.
void RegisterLogoScene(const LogoSceneOptions& options) {
  SceneManager::Instance().Register(kLogoScene, "Logo", [options](Scene& scene) { BuildLogoScene(scene, options); });
}

}  // namespace tt::scenes
