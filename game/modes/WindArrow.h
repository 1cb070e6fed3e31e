#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {
class SpriteRenderer;
}

namespace tt::game {

// The arrow that shows a gust: it appears at full opacity at its resting place, pointing the way the
// wind blows, and slides towards that side ever faster as it fades out. The picture points left; a
// negative horizontal scale turns it to the right.
class WindArrow : public Component {
 private:
  SpriteRenderer* sprite = nullptr;
  bool toMove = false;
  float direction = -1.0f;
  float alpha = 0.0f;
  Vector3 initialPos;

 public:
  float distance = 1.6f;   // horizontal world position travelled to, on the wind's side
  float fadeSpeed = 1.5f;  // opacity lost per second

 private:
  Vector3 toPos;

 public:
  void MoveTo(float _dir);

  bool IsShowing() const { return toMove; }
  float Direction() const { return direction; }
  float Alpha() const { return alpha; }

  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace tt::game
