#pragma once

namespace tt {
class Scene;
namespace game {
class Content;
}
}  // namespace tt

namespace tt::scenes {

// Adds the debug tools to a scene: a canvas with the frame-rate and resolution labels (F3, --debug)
// and the colour-blind filter, switched by the extra settings file.
void AddDebugTools(Scene& scene);
// The bar that tells the player, once a launch, that progress could not be saved, in the language
// in force (its texts from `content`).
void AddWriteFailureNotice(Scene& scene, const game::Content* content);

}  // namespace tt::scenes
