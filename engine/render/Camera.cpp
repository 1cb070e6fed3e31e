/*
 * Keeps a list of enabled cameras and converts between world positions and screen pixels. Enabling
 * and disabling edit the list, and main() searches it against the loaded scenes. Both conversions
 * take their scale from PixelsPerUnit, so each undoes the other in x and y, while depth is lost.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"

namespace tt {
namespace {
// Enabled cameras in the order they were enabled; only cameras of live scenes are ever enabled.
std::vector<Camera*>& Enabled() {
  // Never destroyed: components in scenes torn down at exit still unregister themselves.
  static auto* cameras = new std::vector<Camera*>();
  return *cameras;
}
Vector2 ScreenSize() { return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)}; }
}  // namespace

// Erasing a camera that OnDisable already removed does nothing, and main() never meets a destroyed
// one.
Camera::~Camera() { std::erase(Enabled(), this); }

Camera* Camera::main() {
  const auto& loaded = SceneManager::Instance().scenes();
  for (Camera* c : Enabled()) {
    const Scene* scene = c->gameObject()->scene();
    for (const auto& s : loaded)
      if (s.get() == scene) return c;
  }
  return nullptr;
}

void Camera::OnEnable() {
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

float Camera::PixelsPerUnit(float viewHeight) const {
  // A 1080 pixel high view with size 5 gives 1080 / 10 = 108 pixels per unit. A size of zero or
  // less gives 0, which ScreenToWorldPoint checks before dividing.
  return orthographicSize > 0.0f ? viewHeight / (2.0f * orthographicSize) : 0.0f;
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const { return WorldToScreenPoint(world, ScreenSize()); }
Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const { return ScreenToWorldPoint(screen, ScreenSize()); }

Vector2 Camera::WorldToScreenPoint(Vector3 world, Vector2 view) const {
  const Vector3 eye = gameObject() ? transform().position() : Vector3{};
  const float ppu = PixelsPerUnit(view.y);
  // With that scale, a 1920 x 1080 view and the eye at the origin, world (1, 2) lands on (1068,
  // 756).
  return {view.x * 0.5f + (world.x - eye.x) * ppu, view.y * 0.5f + (world.y - eye.y) * ppu};
}

Vector3 Camera::ScreenToWorldPoint(Vector2 screen, Vector2 view) const {
  const Vector3 eye = gameObject() ? transform().position() : Vector3{};
  const float ppu = PixelsPerUnit(view.y);
  if (ppu <= 0.0f) return {eye.x, eye.y, 0.0f};
  return {eye.x + (screen.x - view.x * 0.5f) / ppu, eye.y + (screen.y - view.y * 0.5f) / ppu, 0.0f};
}

}  // namespace tt
