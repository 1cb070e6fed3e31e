#pragma once
#include <functional>
#include <vector>

namespace tt {
class AudioMixerGroup;
class AudioSource;
class GameObject;
class Scene;
}  // namespace tt
namespace tt::ui {
class Button;
class FontChain;
class Selectable;
class Text;
}  // namespace tt::ui
namespace tt::game {
class CalibrationPanel;
class Conductor;
class Content;
class ControlsPanel;
class InputSettingsManager;
class LanguageSettings;
class OffsetRows;
}  // namespace tt::game

namespace tt::scenes {

// Where the settings tab puts the timing and key rows, and what they reach.
struct TimingWiring {
  GameObject* page = nullptr;        // the settings page that gets the four rows
  int firstRow = 0;                  // the page's row the first of them takes
  int rowsPerPage = 7;
  GameObject* overlayParent = nullptr;  // the tab's root: the two screens cover it
  GameObject* settingsObject = nullptr;  // the always-active object that holds the settings
  game::Content* content = nullptr;
  game::Conductor* conductor = nullptr;  // null: the offsets are kept but judge nothing here
  game::LanguageSettings* languageSettings = nullptr;
  const ui::FontChain* font = nullptr;
  float fontSize = 30.0f;
  AudioMixerGroup* sfxGroup = nullptr;  // the click track plays through the effects' volume
  AudioSource* phoneMusic = nullptr;     // the phone's music, held while the clicks play (none in previews)
  // The tab's own label maker: the label follows the language and the font.
  std::function<ui::Text*(ui::Text*, const char*)> localize;
  // Texts that are not localized by id but must follow the font while hidden.
  std::vector<ui::Text*>* fontFollowers = nullptr;
};

struct TimingParts {
  game::InputSettingsManager* inputSettings = nullptr;
  game::OffsetRows* offsetRows = nullptr;
  ui::Button* audioMinus = nullptr;
  ui::Button* audioPlus = nullptr;
  ui::Button* visualMinus = nullptr;
  ui::Button* visualPlus = nullptr;
  ui::Text* audioValue = nullptr;
  ui::Text* visualValue = nullptr;
  ui::Button* calibrateButton = nullptr;
  ui::Button* keysButton = nullptr;
  game::CalibrationPanel* calibration = nullptr;
  game::ControlsPanel* controls = nullptr;
  // Top to bottom, one per row, for the page's focus column; the plus buttons sit to the right of
  // the minus ones (LinkSideButtons, after the column is chained).
  std::vector<ui::Selectable*> column;
  void LinkSideButtons();
  // The screens cover whatever the tab made after the rows (its save button).
  void BringScreensToFront();
};

// The rows "Audio offset", "Visual offset", "Calibration" and "Keys" on a settings page, with the
// calibration and key screens they open.
TimingParts BuildTimingRows(Scene& scene, const TimingWiring& wiring);

}  // namespace tt::scenes
