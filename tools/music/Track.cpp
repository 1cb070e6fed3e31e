#include "tools/music/Track.h"

#include "tools/music/Composer.h"
#include "tools/music/Master.h"
#include "tools/music/Random.h"

namespace tt::music {

StereoAudio RenderRecipe(const Recipe& recipe, const std::filesystem::path& soundFont, Score* scoreOut) {
  Score score = Compose(recipe);
  StereoAudio audio = RenderScore(score, soundFont);
  MasterAudio(audio, score);
  if (scoreOut) *scoreOut = std::move(score);
  return audio;
}

void RenderTrackFile(const Recipe& recipe, const std::filesystem::path& soundFont,
                     const std::filesystem::path& out) {
  StereoAudio audio = RenderRecipe(recipe, soundFont);
  TrackTags tags{recipe.title, recipe.artist,
                 static_cast<std::uint32_t>(HashText(recipe.id, recipe.seed) & 0xffffffffu)};
  WriteAudioFile(audio, tags, out);
}

}  // namespace tt::music
