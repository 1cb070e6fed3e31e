/*
 * Plays the phone by pressing its buttons from per-frame component updates. Each call of
 * AddStoryAutoplay adds at most one hand to the scene and gives it the phone's controllers and tab
 * roots; the hand finds its buttons in Start and presses one once the phone has stayed ready for
 * kLookSeconds. StoryAutoplayFinished has to be polled while the ending scene is loaded, because
 * that call sets g_sawEnding, which silences StoryHand when the main scene returns. The three
 * globals outlive the scenes, so they carry over from one main scene to the next.
 */
#include "scenes/StoryAutoplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "game/core/GameStateManager.h"
#include "game/persistence/SaveData.h"
#include "game/phone/shell/Mobile3DController.h"
#include "game/phone/shell/MobileState.h"
#include "game/phone/shell/SwitchTabs.h"
#include "scenes/MainScene.h"
#include "scenes/MainSceneChat.h"
#include "scenes/MainScenePhone.h"

namespace tt::scenes {
namespace {

using namespace tt::game;

bool g_sawEnding = false;
int g_framesBack = 0;
int g_runs = 0;

// A person's pause between seeing a screen and pressing on it.
constexpr double kLookSeconds = 0.3;

// Gives null when the tab, the named child or its Button is absent, so callers test the result
// before pressing.
ui::Button* ButtonIn(GameObject* tab, const char* name) {
  if (!tab) return nullptr;
  Transform* t = tab->transform().Find(name);
  return t ? t->gameObject()->GetComponent<ui::Button>() : nullptr;
}

class StoryHand : public Component {
 public:
  SwitchTabs* tabs = nullptr;
  MobileState* mobileState = nullptr;
  Mobile3DController* mobile3D = nullptr;
  GameStateManager* state = nullptr;
  ui::Button* messagesApp = nullptr;
  ui::Button* winNext = nullptr;
  ui::Button* winHome = nullptr;
  ChatTabParts chat;
  GameObject* homeTab = nullptr;
  GameObject* winTab = nullptr;

  // The tabs' buttons are looked up once the whole phone is built.
  void Start() override {
    messagesApp = ButtonIn(homeTab, "Messages App");
    winNext = ButtonIn(winTab, "Next Button");
    winHome = ButtonIn(winTab, "Home Button");
  }

  void Update() override {
    // After the ending the demonstration is over: the fresh main scene is left as it starts.
    if (g_sawEnding) return;
    const bool ready = mobileState->mobileIsActive && mobile3D->endedRotate && state->mobileIsOn && tabs->activeTab;
    // HomeScreen is just a filler while the phone is not ready: ActiveTab() is asked once
    // activeTab is known to be set.
    const EnumMobileTabs tab = ready ? tabs->ActiveTab() : EnumMobileTabs::HomeScreen;
    if (!ready || tab != seenTab_) {
      // The value -1 matches no real tab, so the first ready frame after an interruption counts as
      // a new screen and the full 0.3 seconds start again.
      seenTab_ = ready ? tab : static_cast<EnumMobileTabs>(-1);
      since_ = Time::time;
      return;
    }
    if (Time::time - since_ < kLookSeconds) return;
    if (ui::Button* next = Choose(tab)) {
      // Counted before the press, and for Play alone: resuming a paused chat adds no run.
      if (next == chat.play) ++g_runs;
      next->Press();
      // The next screen is looked at afresh, even when the press leaves the same tab shown.
      since_ = Time::time;
    }
  }

 private:
  ui::Button* Choose(EnumMobileTabs tab) const {
    switch (tab) {
      case EnumMobileTabs::HomeScreen:
        return messagesApp;
      case EnumMobileTabs::MessagesScreen:
        return SaveData::current().TutorialPassed() ? chat.storyKey : chat.tutorialKey;
      case EnumMobileTabs::ChatScreen:
        // Resume wins while its object is switched on; otherwise the press falls to Play.
        return chat.resume && chat.resume->gameObject()->activeSelf() ? chat.resume : chat.play;
      case EnumMobileTabs::WinScreen:
        return winNext && winNext->gameObject()->activeInHierarchy() ? winNext : winHome;
      default:
        return nullptr;
    }
  }

  EnumMobileTabs seenTab_ = static_cast<EnumMobileTabs>(-1);
  double since_ = 0.0;
};

// Presses the home screen's Play once, when the phone has opened there and been looked at.
class HomePlayHand : public Component {
 public:
  SwitchTabs* tabs = nullptr;
  MobileState* mobileState = nullptr;
  Mobile3DController* mobile3D = nullptr;
  GameStateManager* state = nullptr;
  GameObject* homeTab = nullptr;
  ui::Button* play = nullptr;

  void Start() override { play = ButtonIn(homeTab, "Play Button"); }

  void Update() override {
    if (pressed_ || !play) return;
    const bool ready = mobileState->mobileIsActive && mobile3D->endedRotate && state->mobileIsOn && tabs->activeTab &&
                       tabs->ActiveTab() == EnumMobileTabs::HomeScreen;
    if (!ready) {
      // Each unready frame moves the start of the wait, so the phone must stay on the home screen
      // for 0.3 seconds without a break.
      since_ = Time::time;
      return;
    }
    if (Time::time - since_ < kLookSeconds) return;
    // Set before the press, so this hand cannot press again whatever the press sets off.
    pressed_ = true;
    play->Press();
  }

 private:
  bool pressed_ = false;
  double since_ = 0.0;
};

}  // namespace

void AddStoryAutoplay(Scene& scene, const PhoneParts& phone, const ChatTabParts& chat) {
  // The story's hand takes precedence: with both flags set this block is skipped, and two hands
  // never press on the same phone.
  if (StoryAutoplay::pressHomePlay && !StoryAutoplay::enabled && phone.switchTabs) {
    auto* hand = scene.CreateGameObject("Home Play Hand")->AddComponent<HomePlayHand>();
    hand->tabs = phone.switchTabs;
    hand->mobileState = phone.mobileState;
    hand->mobile3D = phone.mobile3D;
    hand->state = scene.FindObjectOfType<GameStateManager>();
    hand->homeTab = phone.tabRoots[static_cast<int>(EnumMobileTabs::HomeScreen)];
  }
  if (!StoryAutoplay::enabled || !phone.switchTabs) return;
  auto* hand = scene.CreateGameObject("Story Autoplay")->AddComponent<StoryHand>();
  hand->tabs = phone.switchTabs;
  hand->mobileState = phone.mobileState;
  hand->mobile3D = phone.mobile3D;
  hand->state = scene.FindObjectOfType<GameStateManager>();
  // Start looks the buttons up under these roots, so they must be set before the component starts.
  hand->homeTab = phone.tabRoots[static_cast<int>(EnumMobileTabs::HomeScreen)];
  hand->winTab = phone.tabRoots[static_cast<int>(EnumMobileTabs::WinScreen)];
  hand->chat = chat;
}

bool StoryAutoplayFinished() {
  SceneManager& scenes = SceneManager::Instance();
  if (scenes.GetSceneByBuildIndex(kEndingScene)) {
    g_sawEnding = true;
    // The count restarts on each call during the ending. Afterwards it rises only while the main
    // scene is loaded, so the fourth such call is the first to return true.
    g_framesBack = 0;
    return false;
  }
  // A few frames of the fresh main scene, so it has started and read the save again.
  return g_sawEnding && scenes.GetSceneByBuildIndex(kMainScene) && ++g_framesBack > 3;
}

int StoryAutoplayRuns() { return g_runs; }

}  // namespace tt::scenes
