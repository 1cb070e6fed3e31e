#pragma once
#include <string>

namespace tt {

enum class RuntimePlatform { Desktop, Switch, Android, Editor };

// Facts about the running application that hosts fill in before the first scene is built.
struct Application {
  // Folder for the user's files (saves, settings): SDL's preferences folder or --data-dir.
  static inline std::string persistentDataPath;
  // Where the shipped content lives (assets/ beside the binary, or --assets).
  static inline std::string assetsPath;
  static inline RuntimePlatform platform = RuntimePlatform::Desktop;
  static inline bool isFocused = true;
  static inline bool quitRequested = false;
  static void Quit() { quitRequested = true; }
};

}  // namespace tt
