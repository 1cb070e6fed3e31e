#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/types/Enums.h"

namespace tt::ui {
class FontChain;
class Text;
}  // namespace tt::ui

namespace tt::game {

struct TextSO;

// The HUD label that names the grade of each hit, in the grade's colour inside a dark outline and
// over its shadow (legible on every table and floor), fading out in a second. It also holds the words for a run's overall grade, which it never shows itself: the
// win screen asks it for them.
class GradeUI : public Component {
 public:
  ui::Text* gradeText = nullptr;  // the label; the one on the same object when the scene names none
  float alpha = 0.0f;
  float speed = 1.0f;  // opacity per second
  ui::Text* shadow = nullptr;
  std::vector<ui::Text*> outline;  // dark copies around the label, shown, faded and worded with it
  TextSO* perfect = nullptr;
  TextSO* great = nullptr;
  TextSO* good = nullptr;
  TextSO* retryHit = nullptr;
  TextSO* perfectOverall = nullptr;
  TextSO* greatOverall = nullptr;
  TextSO* goodOverall = nullptr;
  Color perfectColor{1, 1, 1, 1};
  Color greatColor{1, 1, 1, 1};
  Color goodColor{1, 1, 1, 1};
  Color retryHitColor{1, 1, 1, 1};
  // The language the words are shown in: the saved one at start, then the language in force with
  // every broadcast, so a choice not yet saved reaches the playfield too.
  EnumLanguages language = EnumLanguages::English;

  // Shows the word for `_grade` at full opacity, to fade out from there.
  void ShowGrade(EnumHitGrade _grade);
  // The word for a run's overall grade in the save record's language; empty without the word.
  const std::string& GradeEnumOverallToString(EnumHitGrade _grade) const;
  // The same word in `_language`: the win screen names the grade in the language in force.
  const std::string& GradeEnumOverallToString(EnumHitGrade _grade, EnumLanguages _language) const;
  // The label, its outline and its shadow take the new font.
  void UpdateFont(const ui::FontChain* _font);

  void Start() override;
  void Update() override;
  // Follows the text font and the language while enabled.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ApplyAlpha();
  void UpdateLanguage(EnumLanguages _language);
  const TextSO* shownWord = nullptr;  // the word last shown, rewritten when the language changes
};

}  // namespace tt::game
