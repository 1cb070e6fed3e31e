#pragma once
#include <string>

namespace tt::game {
struct BuildSO;
}

namespace tt::scenes {

// Which loader the logo sequence's end calls.
enum class LogoLoader { ReplaceByMain, UnloadAndAddScenes };

struct LogoSceneOptions {
  const game::BuildSO* buildSettings = nullptr;  // null: not a build for the Asian market
  LogoLoader loader = LogoLoader::ReplaceByMain;
};

// Registers the logo scene (build index 0): the platform's logo sequence, then the main scene
// loaded behind the loading screen.
void RegisterLogoScene(const LogoSceneOptions& options);

// Seconds of each logo sequence, and the beat its ball bounces on (for tests and tools).
inline constexpr float kLogoBeat = 0.5f;
inline constexpr float kLogoSequenceSeconds = 8 * kLogoBeat;

}  // namespace tt::scenes
