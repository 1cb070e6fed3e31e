#pragma once

namespace tt {
class Scene;
}

namespace tt::scenes {

struct PhoneParts;
struct MainSceneOptions;

// Fills the phone's music player and level choose tabs, and gives their content the scene's story,
// build flags and the phone's player and play button.
void MountMusicAndLevelTabs(Scene& scene, const PhoneParts& phone, const MainSceneOptions& options);

}  // namespace tt::scenes
