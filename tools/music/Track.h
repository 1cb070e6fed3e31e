#pragma once
#include <filesystem>

#include "tools/music/AudioFile.h"
#include "tools/music/Master.h"
#include "tools/music/Recipe.h"
#include "tools/music/Renderer.h"
#include "tools/music/Score.h"

namespace tt::music {

// The whole road from recipe to finished audio: compose, play through the SoundFont, master.
StereoAudio RenderRecipe(const Recipe& recipe, const std::filesystem::path& soundFont,
                         Score* score = nullptr, MasterReport* report = nullptr);

// RenderRecipe, written to `out` with the recipe's title and artist.
void RenderTrackFile(const Recipe& recipe, const std::filesystem::path& soundFont,
                     const std::filesystem::path& out, MasterReport* report = nullptr, Score* score = nullptr);

}  // namespace tt::music
