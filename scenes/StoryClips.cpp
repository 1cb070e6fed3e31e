/*
 * Opens the seven story sounds through one table that pairs each file name with its slot, and
 * stops at the first that fails.
 */
#include "scenes/StoryClips.h"

#include <utility>

#include "engine/audio/AudioClip.h"

namespace tt::scenes {

bool LoadStoryClips(const std::string& assetsPath, StoryClips* out, std::string* error) {
  // Filled aside and moved to *out only after the last clip has opened, so a failed load leaves
  // the caller's clips as they were.
  StoryClips clips;
  const std::pair<const char*, std::shared_ptr<AudioClip>*> files[] = {
      {"voice_left_en.ogg", &clips.leftEng},   {"voice_center_en.ogg", &clips.centerEng},
      {"voice_right_en.ogg", &clips.rightEng}, {"voice_left_ru.ogg", &clips.leftRus},
      {"voice_center_ru.ogg", &clips.centerRus}, {"voice_right_ru.ogg", &clips.rightRus},
      {kEndingClip, &clips.ending},
  };
  for (const auto& [name, slot] : files) {
    std::string why;
    *slot = AudioClip::Open(assetsPath + "/audio/" + name, &why);
    if (!*slot) {
      if (error) {
        const bool voice = slot != &clips.ending;
        *error = std::string(voice ? "voice clip: " : "ending clip: ") + why;
      }
      return false;
    }
  }
  *out = std::move(clips);
  return true;
}

}  // namespace tt::scenes
