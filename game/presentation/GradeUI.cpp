/*
 * Shows a grade word on a label with its shadow and outline copies, then fades them together.
 * ShowGrade sets word, colour and full opacity; Update lowers the shared alpha and ApplyAlpha
 * passes it to every piece. The word last shown is remembered so that a language broadcast can
 * rewrite it.
 */
#include "game/presentation/GradeUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"

namespace tt::game {

void GradeUI::Start() {
  // The label on the same object, unless the scene names one elsewhere.
  if (!gradeText) gradeText = GetComponent<ui::Text>();
  language = static_cast<EnumLanguages>(SaveData::current().language);
  ApplyAlpha();
}

void GradeUI::ApplyAlpha() {
  if (gradeText) gradeText->SetAlpha(alpha);
  if (shadow) shadow->SetAlpha(alpha);
  for (ui::Text* t : outline) t->SetAlpha(alpha);
}

void GradeUI::ShowGrade(EnumHitGrade _grade) {
  const TextSO* word = perfect;
  Color color = perfectColor;
  switch (_grade) {
    case EnumHitGrade::Perfect:
      break;
    case EnumHitGrade::Great:
      word = great, color = greatColor;
      break;
    case EnumHitGrade::Good:
      word = good, color = goodColor;
      break;
    case EnumHitGrade::RetryHit:
      word = retryHit, color = retryHitColor;
      break;
  }
  // Looked up here too, so a grade shown before Start has run still finds its label.
  if (!gradeText) gradeText = GetComponent<ui::Text>();
  if (gradeText) {
    if (word) gradeText->SetText(word->GetText(language));
    // Assigned before ApplyAlpha, which then sets the opacity over whatever alpha the grade's
    // colour carries.
    gradeText->color = color;
  }
  if (shadow && word) shadow->SetText(word->GetText(language));
  if (word)
    for (ui::Text* t : outline) t->SetText(word->GetText(language));
  shownWord = word;
  alpha = 1.0f;
  // Outline and shadow at full strength with the word, not a frame later.
  ApplyAlpha();
}

void GradeUI::Update() {
  // The last step can overshoot: 0.01 less 0.016 leaves -0.006. The next frame takes the other
  // branch and sets exactly 0, after which neither branch runs and the labels are left alone.
  if (alpha > 0.0f) {
    alpha -= speed * Time::deltaTime;
    ApplyAlpha();
  } else if (alpha != 0.0f) {
    alpha = 0.0f;
    ApplyAlpha();
  }
}

void GradeUI::OnEnable() {
  // Both listeners are registered under this object, the key OnDisable uses to remove them; the
  // lambdas hold the raw pointer, so they must not outlive it.
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* font) { UpdateFont(font); });
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) { UpdateLanguage(l); });
}

void GradeUI::OnDisable() {
  FontSettings::OnFontChange.Remove(this);
  LanguageSettings::OnLanguageChange.Remove(this);
}

void GradeUI::UpdateLanguage(EnumLanguages _language) {
  language = _language;
  // A word still fading out is rewritten, so no label stays in the old language.
  if (!shownWord) return;
  if (gradeText) gradeText->SetText(shownWord->GetText(language));
  if (shadow) shadow->SetText(shownWord->GetText(language));
  for (ui::Text* t : outline) t->SetText(shownWord->GetText(language));
}

void GradeUI::UpdateFont(const ui::FontChain* _font) {
  // Without the main label the font is not passed to the shadow or outline either.
  if (!gradeText) {
    Log::Info(gameObject()->name);
    return;
  }
  gradeText->SetFont(_font);
  if (shadow) shadow->SetFont(_font);
  for (ui::Text* t : outline) t->SetFont(_font);
}

const std::string& GradeUI::GradeEnumOverallToString(EnumHitGrade _grade) const {
  return GradeEnumOverallToString(_grade, static_cast<EnumLanguages>(SaveData::current().language));
}

const std::string& GradeUI::GradeEnumOverallToString(EnumHitGrade _grade, EnumLanguages _language) const {
  // Static, because the caller gets a reference that must stay valid after the return.
  static const std::string none;
  // Anything other than Perfect or Great, RetryHit included, takes the Good word.
  const TextSO* text = _grade == EnumHitGrade::Perfect ? perfectOverall
                       : _grade == EnumHitGrade::Great ? greatOverall
                                                       : goodOverall;
  if (!text) return none;
  return text->GetText(_language);
}

}  // namespace tt::game
