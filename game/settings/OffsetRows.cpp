/*
 * Shows the audio and visual offsets as text and moves them by whole steps. A step only calls the
 * input settings; the labels are rewritten by Refresh, which runs at start, on a language
 * broadcast and on the settings' change event. Both subscriptions last from OnEnable to OnDisable.
 */
#include "game/settings/OffsetRows.h"

#include "engine/ui/Text.h"
#include "game/persistence/SaveData.h"
#include "game/settings/InputSettingsManager.h"
#include "game/settings/LanguageSettings.h"

namespace tt::game {

void OffsetRows::OnEnable() {
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) {
    // Stored before Refresh, because Format reads the language from `texts`.
    texts.language = l;
    Refresh();
  });
  if (inputSettings) inputSettings->OnChanged.Add(this, [this] { Refresh(); });
}

void OffsetRows::OnDisable() {
  LanguageSettings::OnLanguageChange.Remove(this);
  if (inputSettings) inputSettings->OnChanged.Remove(this);
}

void OffsetRows::Start() {
  texts.language = static_cast<EnumLanguages>(SaveData::current().language);
  Refresh();
}

void OffsetRows::StepAudio(int _steps) {
  // The sign of `_steps` gives the direction: with a step of 5, -2 asks for 40 - 10 = 30 ms.
  if (inputSettings) inputSettings->SetAudioOffsetMs(inputSettings->Values().audioOffsetMs + _steps * step);
}

void OffsetRows::StepVisual(int _steps) {
  if (inputSettings) inputSettings->SetVisualOffsetMs(inputSettings->Values().visualOffsetMs + _steps * step);
}

void OffsetRows::Refresh() {
  if (!inputSettings) return;
  if (audioValue) audioValue->SetText(texts.Format("unit.ms", SignedMs(inputSettings->Values().audioOffsetMs)));
  if (visualValue) visualValue->SetText(texts.Format("unit.ms", SignedMs(inputSettings->Values().visualOffsetMs)));
}

}  // namespace tt::game
