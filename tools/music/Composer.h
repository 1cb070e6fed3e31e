#pragma once
#include <string>
#include <vector>

#include "tools/music/Recipe.h"
#include "tools/music/Score.h"

namespace tt::music {

// Lays a song of `bars` bars out as intro, verses, choruses, a break and an outro, every bar in
// exactly one section.
std::vector<Section> PlanSections(int bars);

// The General MIDI programs a score plays, channel by channel ("kit 25, bass 39, comp 63, ..."): the
// track's instrument set, as the reports name it.
std::string InstrumentSet(const Score& score);

// Writes the song a recipe describes. The same recipe always gives the same score.
Score Compose(const Recipe& recipe);

}  // namespace tt::music
