#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"
#include "game/settings/Calibration.h"
#include "game/settings/PanelTexts.h"

namespace tt {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace tt
namespace tt::ui {
class Button;
class Image;
class Selectable;
class Text;
}  // namespace tt::ui

namespace tt::game {

class InputSettingsManager;
class LanguageSettings;

// The latency calibration screen: plays a steady click track, counts the player's taps on it (any
// hit key, a touch or click on the pad, any controller button), proposes the audio offset that
// puts the taps on the clicks, and sets it when the player accepts. Escape or Cancel leaves it
// without a change.
class CalibrationPanel : public Component {
 public:
  enum class Phase { Closed, Ready, Tapping, Result };

  static constexpr int kTapsToFinish = 24;  // the run ends here, or with the click track

  InputSettingsManager* inputSettings = nullptr;
  AudioSource* clickSource = nullptr;           // on the screen; plays the click track
  std::shared_ptr<AudioClip> tick, tickAccent;  // one beat's click; the bar's first beat
  std::vector<AudioSource*> holdWhileOpen;      // music paused while the screen is open
  GameObject* screen = nullptr;                 // shown while open
  ui::Text* statusText = nullptr;
  ui::Text* countText = nullptr;
  ui::Button* startButton = nullptr;  // "Start", later "Again"
  ui::Text* startLabel = nullptr;
  ui::Button* acceptButton = nullptr;
  ui::Button* cancelButton = nullptr;
  ui::Selectable* returnFocusTo = nullptr;  // the settings button that opened it
  ui::Image* pad = nullptr;                 // lights up at each counted tap
  Color padColor{0.2f, 0.34f, 0.5f, 1};
  Color padLit{0.42f, 0.62f, 0.86f, 1};
  LanguageSettings* languageSettings = nullptr;  // the language in force when it opens
  PanelTexts texts;

  Calibration calibration;

  Phase CurrentPhase() const { return phase_; }
  const Calibration::Proposal& LastProposal() const { return proposal_; }
  // The clip the screen plays (made on first use from the two clicks).
  const std::shared_ptr<AudioClip>& ClickTrack();

  void Open();
  // Opens on a proposal already made (the win screen's, from the last runs' presses), which Accept
  // sets as a tap test's would; Again starts the tap test instead. `_meanMs`: how far off the
  // presses came (positive: late), for the words.
  void OpenWithProposal(int _offsetMs, int _meanMs);
  void StartTapping();
  // A tap now, on the click track's own clock.
  void Tap();
  void Accept();
  void Cancel();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Finish();
  void Close();
  void Refresh();
  bool HitKeyDown() const;
  static bool AnyButtonDown();

  Phase phase_ = Phase::Closed;
  Calibration::Proposal proposal_;
  std::optional<int> fromRunsMeanMs_;  // the proposal came from the runs, that far off
  std::shared_ptr<AudioClip> track_;
  std::vector<AudioSource*> held_;
  bool navigationWas_ = true;
  long startFrame_ = -1;
  float lit_ = 0.0f;  // the pad's light, 1 at a tap, fading  // the press that started the run is not a tap
};

// On the calibration's tap pad: a press on it (finger or mouse) is a tap, timed by the press.
class CalibrationPad : public Component, public ui::PointerHandler {
 public:
  CalibrationPanel* panel = nullptr;
  uint32_t pointerEvents() const override { return Down; }
  void OnPointerDown(ui::PointerEventData&) override {
    if (panel) panel->Tap();
  }
};

}  // namespace tt::game
