#pragma once

namespace tt {
class Scene;
}
namespace tt::game {
class Content;
}

namespace tt::scenes {

// A developer preview of the settings tab on its own, outside the phone (`tempo-table --scene
// settings`): for screenshots and for trying the settings by hand. Players reach the settings
// through the phone.
inline constexpr int kSettingsPreviewScene = 11;

// Registers the preview; the content must outlive every scene built from it, and the font chains
// must be loaded.
void RegisterSettingsPreview(game::Content& content);
void BuildSettingsPreview(Scene& scene, game::Content& content);

}  // namespace tt::scenes
