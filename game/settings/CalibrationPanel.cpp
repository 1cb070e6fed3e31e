/*
 * Runs the latency calibration screen: it plays a generated click track, collects taps against it
 * and offers the resulting offset. The phase goes from Closed through Ready and Tapping to Result,
 * though a proposal made elsewhere can enter Result directly. Open and Close bracket a visit,
 * pausing other music and resuming it. StartTapping takes over the keys and focus navigation;
 * Finish or Cancel hands them back. Accept alone passes the offset to the input settings.
 */
#include "game/settings/CalibrationPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/AudioManager.h"
#include "game/settings/InputSettingsManager.h"
#include "game/input/KeyBindings.h"
#include "game/settings/LanguageSettings.h"

namespace tt::game {

namespace {

constexpr int kRate = 48000;

// A clip's samples as mono floats at kRate; a short struck click when there is no clip to use.
std::vector<float> MonoSamples(const std::shared_ptr<AudioClip>& clip, float gain) {
  std::vector<float> out;
  if (clip && clip->EnsureLoaded() && clip->frequency() > 0 && !clip->data().empty()) {
    const auto& data = clip->data();
    const int channels = clip->channels();
    // Source frames per output frame: a 44100 Hz clip steps by 0.91875, so some frames are read
    // twice. There is no interpolation between frames.
    const double step = static_cast<double>(clip->frequency()) / kRate;
    const auto frames = static_cast<long long>(data.size()) / channels;
    for (double at = 0; static_cast<long long>(at) < frames; at += step) {
      const auto i = static_cast<std::size_t>(at) * static_cast<std::size_t>(channels);
      float sum = 0.0f;
      // Dividing by 32768 brings 16-bit samples into -1..1; the channels are then averaged, so a
      // stereo clip gets no louder than its source.
      for (int c = 0; c < channels; ++c) sum += static_cast<float>(data[i + static_cast<std::size_t>(c)]) / 32768.0f;
      out.push_back(gain * sum / static_cast<float>(channels));
    }
    return out;
  }
  // 1920 samples, or 40 ms. The decay has brought the 1800 Hz tone below one percent of its start
  // by then, so it ends without a hard cut.
  const int n = kRate / 25;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    out.push_back(gain * 0.5f * std::exp(-t * 120.0f) * std::sin(2.0f * 3.14159265f * 1800.0f * t));
  }
  return out;
}

}  // namespace

const std::shared_ptr<AudioClip>& CalibrationPanel::ClickTrack() {
  if (track_) return track_;
  const std::vector<float> beat = MonoSamples(tick, 1.0f);
  const std::vector<float> bar = MonoSamples(tickAccent ? tickAccent : tick, 1.0f);
  // By default the last tick falls at 19.8 s and EndTime is 20.1 s, so the clip lasts about 20.6
  // s. The extra half second lets playback reach EndTime before the clip runs out.
  const auto length = static_cast<std::size_t>((calibration.EndTime() + 0.5f) * kRate);
  std::vector<float> samples(length, 0.0f);
  for (int b = 0; b < calibration.beats; ++b) {
    const std::vector<float>& click = b % 4 == 0 ? bar : beat;
    // Each start is computed from the beat number, so rounding does not add up over the track.
    // Samples are added, which lets a long click ring on under the next one, and the length test
    // cuts it at the clip's end.
    const auto start = static_cast<std::size_t>(std::lround(calibration.BeatTime(b) * kRate));
    for (std::size_t i = 0; i < click.size() && start + i < length; ++i) samples[start + i] += click[i];
  }
  track_ = AudioClip::FromSamples("calibration clicks", samples, 1, kRate);
  return track_;
}

void CalibrationPanel::OnEnable() {
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) {
    texts.language = l;
    Refresh();
  });
}

void CalibrationPanel::OnDisable() {
  LanguageSettings::OnLanguageChange.Remove(this);
  // The phone closed or the tab changed under the screen: leave it as Cancel would.
  if (phase_ != Phase::Closed) Cancel();
}

void CalibrationPanel::Open() {
  // A second Open is ignored, so each OverlayOpened is matched by the one OverlayClosed in Close.
  if (phase_ != Phase::Closed) return;
  if (languageSettings) texts.language = languageSettings->language;
  KeyBindings::OverlayOpened();
  held_.clear();
  // The music of the phone and of the run (it plays on under the win screen) would drown the clicks.
  std::vector<AudioSource*> music = holdWhileOpen;
  if (Scene* scene = gameObject()->scene())
    if (auto* run = scene->FindObjectOfType<AudioManager>()) music.push_back(run->audioSource);
  for (AudioSource* s : music)
    if (s && s != clickSource && s->isPlaying()) {
      s->Pause();
      held_.push_back(s);
    }
  if (screen) screen->SetActive(true);
  phase_ = Phase::Ready;
  calibration.Reset();
  proposal_ = {};
  fromRunsMeanMs_.reset();
  Refresh();
  if (auto* es = ui::EventSystem::current(); es && startButton) es->SetSelectedGameObject(startButton->gameObject());
}

void CalibrationPanel::OpenWithProposal(int _offsetMs, int _meanMs) {
  Open();
  // Open does nothing on a screen already in use, so a proposal cannot interrupt tapping or
  // replace a result.
  if (phase_ != Phase::Ready) return;
  proposal_ = {};
  proposal_.ready = true;
  proposal_.offsetMs = InputSettings::ClampOffset(_offsetMs);
  // No taps stand behind this proposal; the stored mean makes Refresh word it as coming from runs
  // and leave out the tap count.
  fromRunsMeanMs_ = _meanMs;
  phase_ = Phase::Result;
  Refresh();
  if (auto* es = ui::EventSystem::current(); es && acceptButton) es->SetSelectedGameObject(acceptButton->gameObject());
}

void CalibrationPanel::StartTapping() {
  if (phase_ != Phase::Ready && phase_ != Phase::Result) return;
  calibration.Reset();
  proposal_ = {};
  fromRunsMeanMs_.reset();
  if (clickSource) {
    clickSource->Stop();
    clickSource->clip = ClickTrack();
    clickSource->Play();
  }
  phase_ = Phase::Tapping;
  // Update ignores the rest of this frame, or the press that chose the start button could count as
  // the first tap.
  startFrame_ = Time::frameCount;
  // The hit keys, the d-pad and A are taps now, not focus moves or presses of the focused button.
  KeyBindings::keysTaken = true;
  if (auto* es = ui::EventSystem::current()) {
    // Kept so that Finish or Cancel can restore the earlier setting. The phase test above stops a
    // second start from overwriting it with false.
    navigationWas_ = es->sendNavigationEvents;
    es->sendNavigationEvents = false;
  }
  Refresh();
}

void CalibrationPanel::Tap() {
  if (phase_ != Phase::Tapping || !clickSource) return;
  // Taps are read once a frame: the press itself came the input's age before this frame's time.
  if (calibration.AddTap(clickSource->time() - Input::pressAge())) {
    lit_ = 1.0f;
    Refresh();
  }
}

bool CalibrationPanel::HitKeyDown() const {
  const KeyBindings& keys = KeyBindings::Active();
  for (KeyAction a : {KeyAction::HitLeft, KeyAction::HitCenter, KeyAction::HitCenterSecond, KeyAction::HitRight})
    if (Input::GetKeyDown(keys.KeyFor(a))) return true;
  // Space is a tap whatever the bindings are.
  return Input::GetKeyDown(KeyCode::Space);
}

bool CalibrationPanel::AnyButtonDown() {
  for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b) {
    const auto button = static_cast<GamepadButton>(b);
    if (button == GamepadButton::Start || button == GamepadButton::Back) continue;
    if (Input::GetButtonDown(button)) return true;
  }
  return false;
}

void CalibrationPanel::Update() {
  if (phase_ == Phase::Closed) return;
  if (pad) {
    // The light shows the tap was counted; it says nothing of the timing, so it does not teach the
    // player to tap to the picture instead of the sound.
    lit_ = std::max(0.0f, lit_ - 6.0f * Time::deltaTime);
    pad->color = {padColor.r + (padLit.r - padColor.r) * lit_, padColor.g + (padLit.g - padColor.g) * lit_,
                  padColor.b + (padLit.b - padColor.b) * lit_, 1};
  }
  // The phone hides a tab by moving it away and switching its canvas off, which leaves this running.
  if (!ScreenShown(screen)) {
    Cancel();
    return;
  }
  if (Input::GetKeyDown(KeyCode::Escape)) {
    Cancel();
    return;
  }
  if (phase_ != Phase::Tapping || Time::frameCount == startFrame_) return;
  // The controller's menu buttons are its way out while every other button is a tap.
  if (Input::GetButtonDown(GamepadButton::Start) || Input::GetButtonDown(GamepadButton::Back)) {
    Cancel();
    return;
  }
  // One tap per frame, however many sources pressed in it.
  if (HitKeyDown() || AnyButtonDown()) Tap();
  // A missing click source, or a clip that has stopped by itself, also ends the round, so the keys
  // are not held with nothing to tap to.
  const bool over = !clickSource || !clickSource->isPlaying() || clickSource->time() >= calibration.EndTime();
  if (over || calibration.TapCount() >= kTapsToFinish) Finish();
}

void CalibrationPanel::Finish() {
  if (clickSource) clickSource->Stop();
  KeyBindings::keysTaken = false;
  if (auto* es = ui::EventSystem::current()) es->sendNavigationEvents = navigationWas_;
  proposal_ = calibration.Propose();
  phase_ = Phase::Result;
  // Must come before the focus change, because it switches the start button back on and shows the
  // accept button only for a ready proposal.
  Refresh();
  if (auto* es = ui::EventSystem::current()) {
    ui::Button* focus = proposal_.ready ? acceptButton : startButton;
    if (focus) es->SetSelectedGameObject(focus->gameObject());
  }
}

void CalibrationPanel::Accept() {
  if (phase_ != Phase::Result || !proposal_.ready) return;
  if (inputSettings) inputSettings->SetAudioOffsetMs(proposal_.offsetMs);
  Close();
}

void CalibrationPanel::Cancel() {
  if (phase_ == Phase::Closed) return;
  if (clickSource) clickSource->Stop();
  // Only Tapping took the keys and navigation; in other phases the saved navigation value may be
  // out of date and must not be written back.
  if (phase_ == Phase::Tapping) {
    KeyBindings::keysTaken = false;
    if (auto* es = ui::EventSystem::current()) es->sendNavigationEvents = navigationWas_;
  }
  Close();
}

void CalibrationPanel::Close() {
  // Set first, so that if hiding the screen disables this component, OnDisable finds it closed and
  // does not cancel again.
  phase_ = Phase::Closed;
  KeyBindings::OverlayClosed();
  for (AudioSource* s : held_) s->UnPause();
  held_.clear();
  if (screen) screen->SetActive(false);
  // Focus goes back only to a control that is still active, not into a hidden tab.
  if (auto* es = ui::EventSystem::current(); es && returnFocusTo && returnFocusTo->gameObject()->activeInHierarchy())
    es->SetSelectedGameObject(returnFocusTo->gameObject());
}

void CalibrationPanel::Refresh() {
  if (phase_ == Phase::Closed) return;
  const int taps = calibration.TapCount();
  if (statusText) {
    switch (phase_) {
      case Phase::Ready:
        statusText->SetText(texts.Get("calib.intro"));
        break;
      case Phase::Tapping:
        statusText->SetText(texts.Get("calib.tapping"));
        break;
      case Phase::Result:
        if (fromRunsMeanMs_) {
          const int mean = *fromRunsMeanMs_;
          // The direction is in the choice of sentence, so the mean is shown without its sign: -12
          // reads as 12 in the early wording.
          std::string line = texts.Format(mean < 0 ? "calib.fromRunsEarly" : "calib.fromRunsLate",
                                          texts.Format("unit.ms", std::to_string(std::abs(mean))));
          // The second placeholder is filled here with the proposed offset, which does keep its
          // sign.
          if (const auto at = line.find("{1}"); at != std::string::npos)
            line.replace(at, 3, texts.Format("unit.ms", SignedMs(proposal_.offsetMs)));
          statusText->SetText(line);
        } else if (!proposal_.ready)
          statusText->SetText(texts.Get("calib.notEnough"));
        else if (proposal_.offsetMs < 0)
          statusText->SetText(texts.Format("calib.resultEarly", texts.Format("unit.ms", std::to_string(-proposal_.offsetMs))));
        else
          statusText->SetText(texts.Format("calib.result", texts.Format("unit.ms", std::to_string(proposal_.offsetMs))));
        break;
      case Phase::Closed:
        break;
    }
  }
  if (countText) {
    // Blank before tapping and for a proposal from runs; otherwise it reads like "12 / 16",
    // counted taps against the steady taps needed.
    std::string line = phase_ == Phase::Ready || fromRunsMeanMs_ ? "" : texts.Format("calib.taps", std::to_string(taps) + " / " + std::to_string(Calibration::kMinTaps));
    if (phase_ == Phase::Result && proposal_.discarded > 0)
      line += "  " + texts.Format("calib.discarded", std::to_string(proposal_.discarded));
    countText->SetText(line);
  }
  if (startButton) {
    startButton->gameObject()->SetActive(phase_ != Phase::Tapping);
    if (startLabel) startLabel->SetText(texts.Get(phase_ == Phase::Result ? "calib.again" : "calib.start"));
  }
  if (acceptButton) acceptButton->gameObject()->SetActive(phase_ == Phase::Result && proposal_.ready);
}

}  // namespace tt::game
