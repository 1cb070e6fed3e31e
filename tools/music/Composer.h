#pragma once
#include <vector>

#include "tools/music/Recipe.h"
#include "tools/music/Score.h"

namespace tt::music {

// Lays a song of `bars` bars out as intro, verses, choruses, a break and an outro, every bar in
// exactly one section.
std::vector<Section> PlanSections(int bars);

// Writes the song a recipe describes. The same recipe always gives the same score.
Score Compose(const Recipe& recipe);

}  // namespace tt::music
