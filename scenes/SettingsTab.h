#pragma once
#include <vector>

#include "scenes/CalibrationScreen.h"

namespace tt {
class AudioMixer;
class AudioSource;
class GameObject;
class Scene;
}  // namespace tt
namespace tt::ui {
class Button;
class Dropdown;
class RectTransform;
class Slider;
class Text;
class Toggle;
}  // namespace tt::ui
namespace tt::game {
class AudioSettings;
class CameraSettings;
class ColorblindEffect;
class ColorFilterSettings;
class Conductor;
class Content;
class DropdownLanguage;
class FontSettings;
class GirlAlpha;
class HitErrorBarSettings;
class InterpolateBallSettings;
class LangScrollbar;
class LanguageSettings;
class NintendoInput;
class OrientationSettings;
class PlatformSettings;
class SaveLoadManager;
class SaveSettings;
class ScreenOrientation;
class SettingsTabsManager;
class ShowGirlSettings;
class SystemLanguage;
class UpdateInactiveText;
class VibrationSettings;
}  // namespace tt::game

namespace tt::scenes {

// What the settings tab is connected to in the scene that mounts it. Only `content` and
// `saveLoadManager` are required; every other link left null is made here or left out as noted.
struct SettingsWiring {
  game::Content* content = nullptr;                  // the texts
  game::SaveLoadManager* saveLoadManager = nullptr;  // created before the tab, so it loads first
  game::PlatformSettings* platformSettings = nullptr;  // null: the tab makes its own
  game::NintendoInput* nintendo = nullptr;           // the console's buttons in the language list
  AudioMixer* mixer = nullptr;                       // null: the game's mixer (scenes/GameMixer.h)
  game::Conductor* conductor = nullptr;              // the smoothing toggle drives its ToggleFixTrackPosition
  game::GirlAlpha* girlAlpha = nullptr;              // the show-girl toggle drives its ShowGirl
  AudioSource* phoneMusic = nullptr;                 // held while the calibration plays its clicks
  // The panels the camera and the vibration already read; null: the tab makes them.
  game::CameraSettings* cameraSettings = nullptr;
  game::VibrationSettings* vibrationSettings = nullptr;
  game::ColorblindEffect* colorblindEffect = nullptr;  // null: the scene's own, found at start
  // Labels elsewhere that must follow the font even while hidden.
  std::vector<ui::Text*> inactiveTexts;
  // First launch without a save: take the language from the system's locales.
  bool languageFromSystem = true;
};

// The tab's parts, for the scene that mounts it (focus, back navigation) and for tests.
struct SettingsTabParts {
  GameObject* root = nullptr;      // the tab's interface, stretched over the mount
  GameObject* settings = nullptr;  // the always-active object with the settings components
  game::LanguageSettings* languageSettings = nullptr;
  game::FontSettings* fontSettings = nullptr;
  game::SystemLanguage* systemLanguage = nullptr;
  game::UpdateInactiveText* updateInactiveText = nullptr;
  game::ScreenOrientation* screenOrientation = nullptr;
  game::AudioSettings* audioSettings = nullptr;
  game::CameraSettings* cameraSettings = nullptr;
  game::VibrationSettings* vibrationSettings = nullptr;
  game::OrientationSettings* orientationSettings = nullptr;
  game::ShowGirlSettings* showGirlSettings = nullptr;
  game::HitErrorBarSettings* hitErrorBarSettings = nullptr;
  ui::Toggle* hitErrorBarToggle = nullptr;
  game::InterpolateBallSettings* interpolateBallSettings = nullptr;
  game::SaveSettings* saveSettings = nullptr;
  game::ColorFilterSettings* colorFilterSettings = nullptr;
  game::SettingsTabsManager* tabsManager = nullptr;
  game::LangScrollbar* langScrollbar = nullptr;
  game::DropdownLanguage* orientationOptions = nullptr;
  game::DropdownLanguage* fontOptions = nullptr;
  ui::Button* pageButtons[3] = {};  // sound, game, language
  ui::Slider* musicSlider = nullptr;
  ui::Slider* sfxSlider = nullptr;
  ui::Slider* voiceSlider = nullptr;
  ui::Slider* moveSlider = nullptr;
  ui::Slider* zoomSlider = nullptr;
  ui::Slider* vibrationSlider = nullptr;  // the console
  ui::Toggle* vibrationToggle = nullptr;  // the phone
  ui::Dropdown* orientationDropdown = nullptr;  // the phone
  ui::Toggle* showGirlToggle = nullptr;
  ui::Toggle* interpolateToggle = nullptr;  // the phone
  ui::Dropdown* languageDropdown = nullptr;
  ui::Dropdown* fontDropdown = nullptr;
  ui::Dropdown* colorFilterDropdown = nullptr;
  game::DropdownLanguage* colorFilterOptions = nullptr;
  ui::Button* saveButton = nullptr;
  std::vector<ui::Text*> labels;  // every localized label of the tab
  TimingParts timing;             // latency offsets, calibration and keys
};

// Builds the settings tab under `mount` (the phone's tab area; the tab fills it). Needs the font
// chains loaded (pixel, cjk, dyslexic).
SettingsTabParts BuildSettingsTab(Scene& scene, ui::RectTransform* mount, const SettingsWiring& wiring);

}  // namespace tt::scenes
