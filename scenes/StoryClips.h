#pragma once
#include <memory>
#include <string>

namespace tt {
class AudioClip;
}

namespace tt::scenes {

// The story's sounds that the scenes cannot do without: the spoken zone hints and the ending's
// music. Opened once before the first frame so a missing file stops the game with its name, like
// the track clips do, instead of a silent gap later.
struct StoryClips {
  std::shared_ptr<AudioClip> leftEng, centerEng, rightEng;
  std::shared_ptr<AudioClip> leftRus, centerRus, rightRus;
  std::shared_ptr<AudioClip> ending;
};

// File names under <assets>/audio.
inline constexpr const char* kEndingClip = "ending_theme.ogg";

// Opens every clip under assetsPath/audio. False, with a message naming the first file that is
// missing or unreadable in *error, when any fails.
bool LoadStoryClips(const std::string& assetsPath, StoryClips* out, std::string* error);

}  // namespace tt::scenes
