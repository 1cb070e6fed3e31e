#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/render/DrawOrder.h"
#include "engine/render/Sprite.h"

namespace tt {
namespace render_detail {
uint64_t NextCreationIndex() {
  static uint64_t next = 0;
  return next++;
}
}  // namespace render_detail

namespace {
std::vector<SpriteRenderer*>& Registry() {
  // Never destroyed: components in scenes torn down at exit still unregister themselves.
  static auto* all = new std::vector<SpriteRenderer*>();
  return *all;
}
}  // namespace

SpriteRenderer::SpriteRenderer() : creationIndex_(render_detail::NextCreationIndex()) {
  Registry().push_back(this);
}

SpriteRenderer::~SpriteRenderer() { std::erase(Registry(), this); }

const std::vector<SpriteRenderer*>& SpriteRenderer::all() { return Registry(); }

}  // namespace tt
