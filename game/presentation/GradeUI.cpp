#include "game/presentation/GradeUI.h"

namespace tt::game {

// The grade label is drawn by the HUD, which does not exist yet; until then a grade is computed and
// kept but not shown.
void GradeUI::ShowGrade(EnumHitGrade /*_grade*/) {}

}  // namespace tt::game
