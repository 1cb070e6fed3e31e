#pragma once
#include <functional>
#include <memory>
#include <string>

namespace tt {
class Scene;
class Sprite;
namespace ui {
class FontChain;
class RectTransform;
}  // namespace ui
}  // namespace tt

namespace tt::game {

class Content;
class LevelChooseTabManager;
class MobileSFX;

struct LevelChooseWiring {
  const Content* content = nullptr;
  // The scene's manager, read by the playfield on the next track change; this tab fills its buttons.
  LevelChooseTabManager* manager = nullptr;
  MobileSFX* mobileSFX = nullptr;
  const ui::FontChain* font = nullptr;
  std::function<std::shared_ptr<Sprite>(const std::string&)> art;
};

// One button per game mode and one per level under `mount`, each opening with the first story
// stage that uses its mode or level. The story's stage list is the designer's table for that.
void BuildLevelChooseTab(Scene& scene, ui::RectTransform* mount, const LevelChooseWiring& w);

// The stage after which content first used by story stage `_firstStage` opens (stage 1's opens at
// once); content no stage uses opens only after the story's last stage.
int ActiveAfterForFirstUse(int _firstStage);

}  // namespace tt::game
