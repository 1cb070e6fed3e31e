/*
 * Polls each frame for a pending write-failure notice and shows it on a panel for a limited time.
 * The stored reason marks what is on show, which lets a language change rewrite it. The timer is
 * negative while nothing is up.
 */
#include "game/presentation/WriteFailureNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/content/TextIds.h"
#include "game/persistence/SaveData.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"

namespace tt::game {

void WriteFailureNotice::Start() {
  texts.language = static_cast<EnumLanguages>(SaveData::current().language);
  if (panel) panel->SetActive(false);
}

void WriteFailureNotice::OnEnable() {
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages _language) {
    texts.language = _language;
    if (reason_) Write();
  });
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* _font) {
    if (text && _font) text->SetFont(_font);
  });
}

void WriteFailureNotice::OnDisable() {
  LanguageSettings::OnLanguageChange.Remove(this);
  FontSettings::OnFontChange.Remove(this);
}

void WriteFailureNotice::Write() {
  // The reason's own text is looked up first and then set into the surrounding sentence.
  if (text && reason_)
    text->SetText(texts.Format(text_ids::kNoticeNotSaved, texts.Get(WriteFailures::ReasonTextId(*reason_))));
}

void WriteFailureNotice::Update() {
  if (shownFor_ >= 0.0f) {
    shownFor_ += Time::deltaTime;
    if (shownFor_ >= seconds) {
      shownFor_ = -1.0f;
      reason_.reset();
      if (panel) panel->SetActive(false);
    }
  }
  // Polled after the timer step, so a new notice starts at zero; one that comes while another is
  // up replaces it and restarts the time.
  const std::optional<WriteFailureReason> notice = WriteFailures::TakeNotice();
  if (!notice) return;
  reason_ = notice;
  Write();
  if (panel) panel->SetActive(true);
  shownFor_ = 0.0f;
}

}  // namespace tt::game
