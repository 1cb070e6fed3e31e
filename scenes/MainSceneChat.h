#pragma once

namespace tt {
class GameObject;
class Scene;
}  // namespace tt

namespace tt::ui {
class Button;
class Image;
class Text;
}  // namespace tt::ui

namespace tt::game {
class ChatPlayOrContinue;
class LevelChooseTabManager;
class StageButton;
class SwitchTrack;
}  // namespace tt::game

namespace tt::scenes {

struct PhoneParts;
struct PhoneWiring;

// The phone's story screens, for tests and for the story's demonstration play.
struct ChatTabParts {
  // Messages: the story's conversation (the saved stage) and the tutorial's.
  game::StageButton* storyButton = nullptr;
  game::StageButton* tutorialButton = nullptr;
  ui::Button* storyKey = nullptr;
  ui::Button* tutorialKey = nullptr;
  ui::Image* messageAvatar = nullptr;
  ui::Text* messageCounter = nullptr;
  ui::Button* messagesHome = nullptr;
  // Chat: the chosen stage's avatar and phrase, Play or Continue, and the ways out.
  ui::Image* chatAvatar = nullptr;
  ui::Text* phrase = nullptr;
  ui::Text* chatCounter = nullptr;
  game::ChatPlayOrContinue* playOrContinue = nullptr;
  ui::Button* play = nullptr;
  ui::Button* resume = nullptr;
  ui::Button* chatHome = nullptr;
  ui::Button* chatBack = nullptr;
};

// Fills the phone's Messages and Chat tabs: a stage button picks the story's saved stage (or the
// tutorial) and opens the chat, whose Play starts that run as the phone's play button does and whose
// Continue resumes the paused one. Needs the phone's settings (the language in force) built first.
ChatTabParts BuildChatTabs(Scene& scene, const PhoneParts& phone, const PhoneWiring& w);
// A stage button's choice goes to the phone: the music player takes the stage's track, the level
// tab its level and mode. Either may be null.
void ConnectStageChoice(game::StageButton* button, game::SwitchTrack* switchTrack,
                        game::LevelChooseTabManager* levelChoose);
// The story screens of the last phone built (empty before).
const ChatTabParts& LastChatTabs();

}  // namespace tt::scenes
