#pragma once
#include "engine/core/Component.h"
#include "game/core/Enums.h"

namespace tt::game {

struct TextSO;

// The HUD label that names the grade of each hit. It also holds the words for a run's overall grade,
// which it never shows itself: the win screen asks the accuracy bookkeeping for them.
class GradeUI : public Component {
 public:
  TextSO* perfectOverall = nullptr;
  TextSO* greatOverall = nullptr;
  TextSO* goodOverall = nullptr;

  // Shows the word for `_grade` at full opacity, to fade out from there.
  void ShowGrade(EnumHitGrade _grade);
};

}  // namespace tt::game
