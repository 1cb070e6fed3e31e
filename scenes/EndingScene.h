#pragma once
#include <functional>

namespace tt {
class Scene;
}

namespace tt::game {
class Content;
}

namespace tt::scenes {

struct StoryClips;

// What the ending needs from outside: the content (its title texts) and the checked clips (its music).
struct EndingSceneOptions {
  const game::Content* content = nullptr;   // must outlive the scene
  const StoryClips* storyClips = nullptr;   // null: no music, so the film leaves on its first frame
  // When set, asked for the content each time the scene is built (content read behind the logo).
  std::function<const game::Content*()> contentSource;
};

// The ending film (build index 2): the club room, the bell-phone, the two players, the titles and
// the skip, driven by the ending's music.
void BuildEndingScene(Scene& scene, const EndingSceneOptions& options);
void RegisterEndingScene(const EndingSceneOptions& options);

}  // namespace tt::scenes
