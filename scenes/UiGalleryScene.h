#pragma once
#include <string>

namespace tt {
class Scene;
}
namespace tt::game {
class Content;
}

namespace tt::scenes {

// A scene of its own (not one of the game's three) that shows every widget of the user-interface
// toolkit in its states and one line in each of the 14 languages: for screenshots and for trying
// the toolkit by hand (`tempo-table --scene ui-gallery`).
inline constexpr int kUiGalleryScene = 10;

// Loads what the gallery shows (the font chains, its pictures, its texts) before the first frame.
// False with *error naming the font file, picture or text id that cannot be had.
bool PrepareUiGallery(const std::string& assetsDir, const game::Content& content, std::string* error);
// Registers the gallery under kUiGalleryScene; PrepareUiGallery must have succeeded.
void RegisterUiGallery();
void BuildUiGallery(Scene& scene);

}  // namespace tt::scenes
