#include "tools/music/Track.h"

#include "tools/music/Composer.h"
#include "tools/music/Master.h"
#include "tools/music/Random.h"

namespace tt::music {

StereoAudio RenderRecipe(const Recipe& recipe, const std::filesystem::path& soundFont, Score* scoreOut,
                         MasterReport* report) {
  Score score = Compose(recipe);
  StereoAudio audio = RenderScore(score, soundFont);
  MasterReport done = MasterAudio(audio, score);
  if (report) *report = done;
  if (scoreOut) *scoreOut = std::move(score);
  return audio;
}

void RenderTrackFile(const Recipe& recipe, const std::filesystem::path& soundFont,
                     const std::filesystem::path& out, MasterReport* report, Score* scoreOut) {
  Score score = Compose(recipe);
  const StereoAudio rendered = RenderScore(score, soundFont);
  TrackTags tags{recipe.title, recipe.artist,
                 static_cast<std::uint32_t>(HashText(recipe.id, recipe.seed) & 0xffffffffu)};
  // The encoder can lift the true peak over the limiter's ceiling; the encoded file is what ships, so
  // it is measured, and mastered again with a lower ceiling while it passes the limit.
  double ceilingDb = kLimiterCeilingDb;
  MasterReport done;
  for (int attempt = 0;; ++attempt) {
    StereoAudio audio = rendered;
    done = MasterAudio(audio, score, ceilingDb);
    WriteAudioFile(audio, tags, out);
    done.loudness = MeasureLoudness(ReadAudioFile(out));
    const double margin = kMaxTruePeakDb - 0.1;
    if (done.loudness.truePeakDb <= margin || attempt == 3) break;
    ceilingDb -= done.loudness.truePeakDb - margin + 0.1;
  }
  if (report) *report = done;
  if (scoreOut) *scoreOut = std::move(score);
}

}  // namespace tt::music
