/*
 * Fills the phone's Messages and Chat tabs and wires their buttons to the rest of the game.
 * Pressing a conversation runs its stage button, whose pick travels through OnStageChosen to the
 * music player and the level tab, and then opens the chat. The chat is built before the list
 * because the conversations need its Play or Continue choice. The story manager, level tab and
 * tutorial canvas are looked up in the scene during the build, so they have to be there first. The
 * finished set of parts is returned and also kept for LastChatTabs.
 */
#include "scenes/MainSceneChat.h"

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/TextEngine.h"
#include "game/content/Content.h"
#include "game/core/GameStateManager.h"
#include "game/flow/PauseGame.h"
#include "game/phone/levels/LevelChooseTabManager.h"
#include "game/phone/music/SwitchTrack.h"
#include "game/phone/shell/FocusNavigation.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/phone/shell/PlayButton.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/settings/LanguageSettings.h"
#include "game/story/ChatAvatars.h"
#include "game/story/ChatPhrase.h"
#include "game/story/ChatPlayOrContinue.h"
#include "game/story/MessagesScreen.h"
#include "game/story/StoryManager.h"
#include "scenes/PhoneUiKit.h"
#include "scenes/MainScenePhone.h"
#include "scenes/StoryAutoplay.h"

namespace tt::scenes {
namespace {

using namespace tt::game;

using namespace phone_ui;
constexpr Color kMuted = Hex(0xb8bdcc);
constexpr Color kRow = Hex(0x2a2f3e, 0.94f);
constexpr Color kBubble = Hex(0xf4f5f8, 0.96f);
constexpr Color kBubbleInk = Hex(0x1c1f2a);

// Holds plain pointers into the scene last built and owns none of them, so they are good only
// while that scene lives.
ChatTabParts g_last;

// Takes a path relative to the assets folder. A failed load is logged and gives null, so a missing
// picture does not stop the build.
std::shared_ptr<Sprite> Art(const std::string& rel) {
  std::string error;
  auto sprite = Sprite::Load(Application::assetsPath + "/" + rel, 100.0f, &error);
  if (!sprite) Log::Error(error);
  return sprite;
}

// An aggregate: the inner braces of its initialiser fill Kit, the last value is the wiring. The
// wiring is held by reference, so a builder must not outlive the call that made it.
struct ChatBuilder : Kit {
  const PhoneWiring& w;

  // The bar is anchored to both sides, so it takes the tab's full width. It starts 64 below the
  // top and is 110 high, which puts its middle at 64 + 55 = 119: the height at which the chat's
  // Back key and stage counter are placed. Move them together.
  void Title(GameObject* tab, const std::string& text) {
    GameObject* bar = ui::CreateImage(scene, tab, "Title Bar", kPanel)->gameObject();
    ui::RectOf(bar)->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -64}, {0, 110});
    Label(bar, "Title", text, {0.5f, 0.5f}, {0, 0}, {440, 100}, 52);
  }

  // Places a picture of fixed size with its centre at an offset from one anchor point. It takes no
  // raycasts, so a tap on an avatar or marker reaches the button beneath. The sprite may be null
  // when it is to be chosen later.
  ui::Image* Picture(GameObject* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Vector2 anchor,
                     Vector2 at, Vector2 size) {
    ui::Image* image = ui::CreateImage(scene, parent, name, Color::white(), std::move(sprite));
    ui::RectOf(image->gameObject())->Set(anchor, anchor, {0.5f, 0.5f}, at, size);
    image->raycastTarget = false;
    return image;
  }
};

// A tutorial run paused into the phone lands in the chat; the tutorial's panels stand over the
// playfield, in front of the phone, and their buttons would take the taps meant for the chat. They
// are put away while the phone is on and come back when it goes.
class TutorialPanelsBehindPhone : public Component {
 public:
  // Update uses both pointers unchecked; BuildChatTabs adds this component only when it has both,
  // and sets them at once.
  GameStateManager* state = nullptr;
  ui::Canvas* panels = nullptr;
  void Update() override {
    const bool show = !state->mobileIsOn;
    // The canvas is touched only when its state has to change, not on every frame.
    if (panels->enabled() != show) panels->SetEnabled(show);
  }
};

// One conversation of the messages list: a stage button with the speaker's avatar, the name of the
// conversation and its unread marker, built disabled behind its stand-in until the first frame.
struct Conversation {
  ui::Button* key = nullptr;
  StageButton* stageButton = nullptr;
  ui::Image* avatar = nullptr;
};

// Builds the look of a row and its stage button, but not its behaviour: the caller still has to
// set the stage container, the managers and the click handler. The caption is a text id, and y is
// measured from the top of the tab.
Conversation BuildConversation(ChatBuilder& b, GameObject* tab, const std::string& name, const char* caption,
                               float y, bool tutorial) {
  Conversation c;
  c.key = b.Key(tab, name, "", {0.5f, 1}, {0, y}, {660, 190}, 40, kRow);
  GameObject* row = c.key->gameObject();
  // The button's own caption is not used: the row lays out its parts itself.
  if (auto* own = row->GetComponentInChildren<ui::Text>()) own->gameObject()->SetActive(false);
  c.avatar = b.Picture(row, "Avatar", nullptr, {0, 0.5f}, {105, 0}, {150, 150});
  // The story's name is raised by 32 to leave room for the stage counter, which BuildChatTabs adds
  // at -38 in the same column. The tutorial has no counter, so its name stays in the middle.
  b.Label(row, "Name", b.Say(caption), {0, 0.5f}, {375, tutorial ? 0.0f : 32.0f}, {330, 70}, 44, kInk,
          ui::TextAlign::Left);
  ui::Image* unread = b.Picture(row, "Unread", Art("art/phone/unread.svg"), {1, 0.5f}, {-56, 0}, {48, 48});

  // Until the first frame the row is a stand-in picture over a button that cannot be pressed.
  ui::Image* standIn = ui::CreateImage(b.scene, row, "Disabled Image", Hex(0x0a0b10, 0.6f));
  ui::RectOf(standIn->gameObject())->Stretch();
  standIn->raycastTarget = false;
  c.key->SetEnabled(false);
  auto* show = row->AddComponent<ShowStagesMessage>();
  show->stageButton = c.key;
  show->disabledImage = standIn;

  c.stageButton = row->AddComponent<StageButton>();
  c.stageButton->isTutorialButton = tutorial;
  // The marker stays until the player has won the first story stage.
  c.stageButton->maxLevelWhenShowUnread = 1;
  c.stageButton->unread = unread->gameObject();
  return c;
}

}  // namespace

// The reference shows whatever the latest build stored; copy the parts to keep them across another
// build.
const ChatTabParts& LastChatTabs() { return g_last; }

// A null receiver just leaves out its link. Both handlers read through the stage pointer, so the
// event must carry a real stage.
void ConnectStageChoice(StageButton* button, SwitchTrack* switchTrack, LevelChooseTabManager* levelChoose) {
  if (switchTrack)
    button->OnStageChosen.Add(switchTrack, [switchTrack](const StageSO* stage) { switchTrack->SetTrack(stage->track); });
  if (levelChoose)
    button->OnStageChosen.Add(levelChoose, [levelChoose](const StageSO* stage) {
      levelChoose->SetNewLevel(stage->level);
      levelChoose->SetNewGameMode(stage->gameMode);
    });
}

ChatTabParts BuildChatTabs(Scene& scene, const PhoneParts& phone, const PhoneWiring& w) {
  ChatTabParts out;
  ChatBuilder b{{scene, w.content, ui::TextEngine::Get().Chain(ui::kPixelChain)}, w};
  GameObject* messages = phone.tabRoots[static_cast<int>(EnumMobileTabs::MessagesScreen)];
  GameObject* chat = phone.tabRoots[static_cast<int>(EnumMobileTabs::ChatScreen)];
  SwitchTabs* tabs = phone.switchTabs;
  // Nothing has been added to the tabs yet, so leaving here keeps them untouched. The caller gets
  // parts that are all null, and LastChatTabs keeps its earlier value.
  if (!messages || !chat || !tabs || !w.content) return out;
  StageContainerSO* stages = &w.content->stageContainer;
  auto* story = scene.FindObjectOfType<StoryManager>();
  auto* levelChoose = scene.FindObjectOfType<LevelChooseTabManager>();
  MobileSFX* sfx = phone.mobileSFX;
  // Tabs are found by the number of their enum value, so the order of the tab list, like that of
  // tabRoots, must follow EnumMobileTabs.
  auto infoOf = [&](EnumMobileTabs t) { return tabs->tabs[static_cast<size_t>(t)]; };

  // The chat first: the stage buttons hand their pick to its Play or Continue choice.
  b.Title(chat, b.Say("ui.messages"));
  out.chatBack = b.Key(chat, "Back Button", "<", {0, 1}, {74, -119}, {100, 90}, 52);
  out.chatCounter = b.Label(chat, "Stage Counter", "", {1, 1}, {-90, -119}, {150, 90}, 40, kAccent);
  // This counter is given just its text; the one in the messages list also gets the story manager
  // and a finished mark.
  out.chatCounter->gameObject()->AddComponent<ChatStagesCount>()->text = out.chatCounter;

  out.chatAvatar = b.Picture(chat, "Chat Avatar", nullptr, {0, 1}, {130, -260}, {180, 180});
  auto* chatAvatar = out.chatAvatar->gameObject()->AddComponent<ChooseAvatarChat>();
  chatAvatar->stageContainer = stages;
  GameObject* bubble = ui::CreateImage(scene, chat, "Phrase Bubble", kBubble)->gameObject();
  // Hung by its top edge at 360. The avatar above is centred at 260 and 180 high, so it ends at
  // 350 and leaves a gap of 10.
  ui::RectOf(bubble)->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {40, -360}, {560, 320});
  bubble->GetComponent<ui::Image>()->raycastTarget = false;
  out.phrase = b.Label(bubble, "Phrase", "", {0.5f, 0.5f}, {0, 0}, {510, 280}, 38, kBubbleInk, ui::TextAlign::Left);
  out.phrase->verticalAlignment = ui::VerticalAlign::Top;
  auto* phrase = out.phrase->gameObject()->AddComponent<PhraseLanguage>();
  phrase->stageContainer = stages;
  phrase->languageSettings = scene.FindObjectOfType<LanguageSettings>();

  out.play = b.Key(chat, "Play Button", b.Say("ui.play"), {0.5f, 0}, {0, 260}, {420, 120}, 56, kAccent);
  // Continue lies exactly over Play, so the two must not be shown together. It is hidden below
  // until the choice decides between them.
  out.resume = b.Key(chat, "Continue Button", b.Say("ui.continue"), {0.5f, 0}, {0, 260}, {420, 120}, 56, kAccent);
  out.chatHome = b.Key(chat, "Home Button", b.Say("ui.home"), {0.5f, 0}, {0, 80}, {300, 90});
  // The click handlers outlive this call, so they copy the pointers they need instead of reaching
  // through phone or w, which are references.
  PlayButton* playButton = phone.playButton;
  out.play->onClick.Add(playButton, [playButton] {
    if (playButton) playButton->OnButtonClick();
  });
  PauseGame* pause = w.pauseGame;
  out.resume->onClick.Add(pause, [pause, sfx] {
    if (sfx) sfx->PlaySFX();
    if (pause) pause->TogglePause();
  });
  // Makes a click handler for one tab. It copies all it uses, since it runs long after this
  // function has returned; the sound is optional, the tab switcher is not.
  auto toTab = [tabs, sfx](EnumMobileTabs t) {
    return [tabs, sfx, t] {
      tabs->SwitchToTab(t);
      if (sfx) sfx->PlaySFX();
    };
  };
  out.chatHome->onClick.Add(tabs, toTab(EnumMobileTabs::HomeScreen));
  out.chatBack->onClick.Add(tabs, toTab(EnumMobileTabs::MessagesScreen));
  // Up and down from home reach the shown one of Play and Continue (kept so by the choice below);
  // from either of those, down is home and up the way back to the list, whose own way down is the
  // nearest button below it: again the shown one.
  out.chatHome->navigation.mode = ui::Navigation::Mode::Explicit;
  out.chatHome->navigation.selectOnLeft = out.chatBack;
  out.chatBack->navigation.mode = ui::Navigation::Mode::Automatic;
  for (ui::Button* key : {out.play, out.resume}) {
    key->navigation.mode = ui::Navigation::Mode::Explicit;
    key->navigation.selectOnDown = out.chatHome;
    key->navigation.selectOnUp = out.chatBack;
  }
  out.playOrContinue = chat->AddComponent<ChatPlayOrContinue>();
  out.playOrContinue->gameStateManager = w.state;
  out.playOrContinue->playButtonGO = out.play->gameObject();
  out.playOrContinue->continueButtonGO = out.resume->gameObject();
  // The choice needs Home as well, because Home's way up depends on which of the two buttons is
  // shown and is therefore not set above.
  out.playOrContinue->backHomeButton = out.chatHome;
  out.playOrContinue->playButton = out.play;
  out.playOrContinue->continueButton = out.resume;
  out.resume->gameObject()->SetActive(false);
  // Both Continue and Play are listed, since which one is shown changes after the build.
  infoOf(EnumMobileTabs::ChatScreen)->buttonGroup->firstButton = {out.resume->gameObject(), out.play->gameObject(),
                                                                  out.chatHome->gameObject()};

  // The messages list: the story's conversation, then the tutorial's.
  b.Title(messages, b.Say("ui.messages"));
  // The rows are 190 high and set 210 apart (285 and 495), which leaves 20 between them.
  Conversation storyRow = BuildConversation(b, messages, "Story Button", "ui.story", -285, false);
  Conversation tutorialRow = BuildConversation(b, messages, "Tutorial Button", "ui.tutorial", -495, true);
  out.storyKey = storyRow.key;
  out.tutorialKey = tutorialRow.key;
  out.storyButton = storyRow.stageButton;
  out.tutorialButton = tutorialRow.stageButton;
  out.messageAvatar = storyRow.avatar;
  auto* messageAvatar = storyRow.avatar->gameObject()->AddComponent<ChooseAvatarMessage>();
  messageAvatar->stageContainer = stages;
  messageAvatar->storyManager = story;
  // The tutorial is always told by its own speaker.
  if (!stages->stages.empty() && stages->stages.front()) tutorialRow.avatar->sprite = stages->stages.front()->avatar;
  out.messageCounter = b.Label(storyRow.key->gameObject(), "Stage Counter", "", {0, 0.5f}, {375, -38}, {330, 60}, 36,
                               kMuted, ui::TextAlign::Left);
  {
    auto* count = out.messageCounter->gameObject()->AddComponent<ChatStagesCount>();
    count->text = out.messageCounter;
    count->storyManager = story;
    // Where the unread marker stands: a finished story has none.
    ui::Image* mark = b.Picture(storyRow.key->gameObject(), "Finished", Art("art/phone/finished.svg"), {1, 0.5f},
                                {-56, 0}, {48, 48});
    mark->raycastTarget = false;
    // Hidden from the start, as it shares its place with the unread marker; the counter is handed
    // the mark below.
    mark->gameObject()->SetActive(false);
    count->finishedMark = mark->gameObject();
  }
  // Copied out because the callbacks below must not refer to the local parts struct, which is gone
  // once this function returns.
  ChatPlayOrContinue* choice = out.playOrContinue;
  for (const Conversation* row : {&storyRow, &tutorialRow}) {
    StageButton* s = row->stageButton;
    s->stageContainerSO = stages;
    ConnectStageChoice(s, phone.switchTrack, levelChoose);
    s->gameStateManager = w.state;
    s->storyManager = story;
    s->playOrContinueChat = [choice] { choice->PlayOrContinueChat(); };
    // The pick is made before the tab changes, so the choice has already been handed on when the
    // chat comes up.
    row->key->onClick.Add(s, [s, tabs, sfx] {
      s->OnButtonClick();
      tabs->SwitchToTab(EnumMobileTabs::ChatScreen);
      if (sfx) sfx->PlaySFX();
    });
  }
  out.messagesHome = b.Key(messages, "Home Button", b.Say("ui.home"), {0.5f, 0}, {0, 80}, {300, 90});
  out.messagesHome->onClick.Add(tabs, toTab(EnumMobileTabs::HomeScreen));
  infoOf(EnumMobileTabs::MessagesScreen)->buttonGroup->firstButton = {
      out.storyKey->gameObject(), out.tutorialKey->gameObject(), out.messagesHome->gameObject()};

  // Called once both tabs are complete, but before the stored parts are updated: it has to work
  // from the parts passed in, not from LastChatTabs.
  AddStoryAutoplay(scene, phone, out);
  // Found by name, so the canvas must keep this name and be built earlier. Without it or the game
  // state, no component is added.
  GameObject* tutorialPanels = scene.Find("Tutorial Canvas");
  if (ui::Canvas* canvas = tutorialPanels ? tutorialPanels->GetComponent<ui::Canvas>() : nullptr; canvas && w.state) {
    auto* keep = chat->AddComponent<TutorialPanelsBehindPhone>();
    keep->state = w.state;
    keep->panels = canvas;
  }

  g_last = out;
  return out;
}

}  // namespace tt::scenes
