/*
 * Leaves fading copies of a character behind when it jumps to a new place. Each manager's own
 * transform is an anchor that glides after the character, and Follow drops ghosts at the anchor
 * from a reused pool, spaced by a timer. A ghost restarts its fade when enabled and deactivates
 * itself once faded.
 */
#include "game/presentation/Trails.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/PositionsManager.h"
#include "game/presentation/GirlAlpha.h"

namespace tt::game {

void TrailController::Awake() {
  sprite = GetComponent<SpriteRenderer>();
  startColor = sprite->color;
  startColor.a = 0.5f;
  endColor = startColor;
  endColor.a = 0.0f;
  sprite->color = startColor;
  timer = 0.0f;
  // The pool starts hidden.
  gameObject()->SetActive(false);
}

void TrailController::OnEnable() {
  if (!sprite) return;
  sprite->color = startColor;
  timer = 0.0f;
}

void TrailController::Update() {
  if (timer < fadeTime) {
    timer += Time::deltaTime;
    sprite->color = Color::Lerp(startColor, endColor, std::min(timer / fadeTime, 1.0f));
  } else {
    gameObject()->SetActive(false);
  }
}

void TrailController::SetTrail(const std::shared_ptr<Sprite>& _sprite, Vector3 _position, Vector3 _scale) {
  if (sprite->sprite != _sprite) sprite->sprite = _sprite;
  transform().SetPosition(_position);
  transform().localScale = _scale;
}

void TrailManagerBase::Follow(const Transform& _character, const SpriteRenderer& _sprite, bool _allAxes) {
  const Vector3 anchor = transform().position();
  const Vector3 target = _character.position();
  const float spacing = std::abs(positionsManager->bottomCenter.x - positionsManager->bottomLeft.x);
  // Distance in lanes, one lane being the x gap from bottomCenter to bottomLeft: a gap of 1 with a
  // spacing of 2 gives 0.5.
  const float d = std::abs(anchor.x - target.x) / spacing;
  // Written as a negation so that a NaN, from gap and spacing both zero, also counts as arrived
  // and snaps the anchor to the character.
  if (!(d > 0.2f)) {
    transform().SetPosition(target);
    spawnTimer = 0.0f;
    return;
  }
  if (_allAxes) {
    transform().SetPosition(Vector3::Lerp(anchor, target, 0.1f));
  } else {
    // Only x glides here; y and z catch up when the anchor snaps.
    transform().SetPosition({anchor.x + (target.x - anchor.x) * 0.1f, anchor.y, anchor.z});
  }
  if (spawnTimer > 0.0f) {
    spawnTimer -= Time::deltaTime;
    return;
  }
  // The pool is used in rotation; the index may rest one past the end between spawns, so it wraps
  // before use.
  if (curPrefab >= static_cast<int>(trails.size())) curPrefab = 0;
  TrailController* ghost = trails[static_cast<size_t>(curPrefab)];
  ghost->gameObject()->SetActive(true);
  ghost->SetTrail(_sprite.sprite, transform().position(), _character.localScale);
  ++curPrefab;
  spawnTimer = spawnTimerMax;
}

void TrailBoyManager::Update() { Follow(boyTransform->transform(), *boySprite, false); }

void TrailGirlManager::Update() {
  if (!girlAlpha->showGirl) return;
  Follow(girlTransform->transform(), *girlSprite, true);
}

}  // namespace tt::game
