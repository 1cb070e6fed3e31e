#pragma once
#include <functional>
#include <span>

namespace tt {
class GameObject;
class Scene;
class SpriteRenderer;
}  // namespace tt

namespace tt::ui {
class Canvas;
class RectTransform;
class Text;
}  // namespace tt::ui

namespace tt::game {
class AccuracyGradePointsManager;
class GradeUI;
class BackButton;
class BackgroundChange;
class BackgroundMover;
class ButtonsManager;
class Content;
struct TextSO;
class GameCanvas;
class GameStateManager;
class MarkImage;
class Mobile3DController;
class MobileAudio;
class MobileBGAudio;
class MobileSFX;
class MobileState;
class NintendoUIControls;
class PauseGame;
class PlatformSettings;
class PlayButton;
class RestartGame;
class SaveLoadManager;
class StatisticsManager;
class SwitchTabs;
class SwitchTrack;
class WinGame;
class WinRepeatOrContinue;
struct TracksContainerSO;
}  // namespace tt::game

namespace tt::scenes {

// What the run hands to the phone: the parts it opens, closes and fills.
struct PhoneWiring {
  GameObject* camera = nullptr;
  game::Content* content = nullptr;
  game::TracksContainerSO* tracks = nullptr;
  game::GameStateManager* state = nullptr;
  game::PauseGame* pauseGame = nullptr;
  game::RestartGame* restart = nullptr;
  game::WinGame* winGame = nullptr;
  game::AccuracyGradePointsManager* accuracy = nullptr;
  game::GradeUI* gradeUI = nullptr;
  game::PlatformSettings* platformSettings = nullptr;
  game::SaveLoadManager* saveLoadManager = nullptr;
  // Press play at once when the scene starts (the command line chose a track); otherwise the game
  // waits in the phone, on the home screen.
  bool startRunAtOnce = false;
  int sortingOrder = 200;  // above the playfield
};

// The phone's parts, for tests and benchmarks.
struct PhoneParts {
  GameObject* phone = nullptr;
  GameObject* body = nullptr;
  SpriteRenderer* screen = nullptr;
  ui::Canvas* canvas = nullptr;
  game::Mobile3DController* mobile3D = nullptr;
  game::MobileState* mobileState = nullptr;
  game::SwitchTabs* switchTabs = nullptr;
  game::MobileAudio* mobileAudio = nullptr;
  game::MobileBGAudio* mobileBGAudio = nullptr;
  game::MobileSFX* mobileSFX = nullptr;
  game::BackButton* backButton = nullptr;
  game::PlayButton* playButton = nullptr;
  game::SwitchTrack* switchTrack = nullptr;
  game::StatisticsManager* statistics = nullptr;
  game::WinRepeatOrContinue* winButtons = nullptr;
  game::BackgroundChange* backgroundChange = nullptr;
  game::BackgroundMover* backgroundMover = nullptr;
  game::ButtonsManager* buttonsManager = nullptr;
  game::MarkImage* mark = nullptr;
  game::NintendoUIControls* nintendoControls = nullptr;  // on the console only
  // The Settings tab's content area, where the settings panels are mounted.
  ui::RectTransform* settingsContent = nullptr;
  GameObject* tabRoots[9] = {};
};

// Builds the phone over the playfield and wires the run's pause, restart and win into it.
PhoneParts BuildPhone(Scene& scene, const PhoneWiring& w);
// The last phone built by BuildMainScene (null before).
const PhoneParts* LastPhone();

// Calls `found` for every label under `root` that has no TextLanguage yet and shows, as built, the
// English words of one of the texts `ids`: the tabs' static captions, made to follow the language.
void ForEachEnglishCaption(GameObject* root, const game::Content& content, std::span<const char* const> ids,
                           const std::function<void(ui::Text&, game::TextSO*)>& found);

}  // namespace tt::scenes
