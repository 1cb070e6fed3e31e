#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class GameObject;
class Sprite;
class SpriteRenderer;
}  // namespace tt

namespace tt::game {

class GirlAlpha;
class PositionsManager;

// One ghost of a pool: shown at a place with a character's picture, it fades from half to no
// opacity in a tenth of a second and then hides itself until it is taken again.
class TrailController : public Component {
 public:
  SpriteRenderer* sprite = nullptr;
  Color startColor;
  Color endColor;
  float fadeTime = 0.1f;
  float timer = 0.0f;

  void SetTrail(const std::shared_ptr<Sprite>& _sprite, Vector3 _position, Vector3 _scale);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
};

// Shared by the two anchors: the pool turn and the spawn timing.
class TrailManagerBase : public Component {
 public:
  PositionsManager* positionsManager = nullptr;
  std::vector<TrailController*> trails;  // the pool, at least one ghost
  int curPrefab = 0;
  float spawnTimer = 0.0f;
  float spawnTimerMax = 0.02f;

 protected:
  // One frame of an anchor lagging behind `_character`; `_allAxes` false keeps the anchor's y and z.
  void Follow(const Transform& _character, const SpriteRenderer& _sprite, bool _allAxes);
};

// Leaves ghosts behind the boy while he jumps sideways to a hit position.
class TrailBoyManager : public TrailManagerBase {
 public:
  SpriteRenderer* boySprite = nullptr;
  GameObject* boyTransform = nullptr;

  void Update() override;
};

// The same for the girl; nothing while she is switched off.
class TrailGirlManager : public TrailManagerBase {
 public:
  GirlAlpha* girlAlpha = nullptr;
  SpriteRenderer* girlSprite = nullptr;
  GameObject* girlTransform = nullptr;

  void Update() override;
};

}  // namespace tt::game
