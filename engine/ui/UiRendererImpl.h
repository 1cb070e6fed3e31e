/*
 * Visits the enabled graphics of a canvas tree depth first, each object before its children, and
 * passes along the clip left by the masks above it. ForEachGraphic starts at the root, then walks
 * the subtrees that Walk put aside in Deferred, in the order they were met.
 */
#pragma once
// Template part of UiRenderer.h: the walk over a canvas tree.
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace tt::ui::detail {

// Subtrees of nested canvases that draw over the rest, walked after it.
struct Deferred {
  static constexpr int kMax = 8;
  Transform* nodes[kMax] = {};
  PixelRect clips[kMax] = {};
  bool clipped[kMax] = {};
  int count = 0;
};

template <class F>
void Walk(Transform& node, float targetHeight, const PixelRect* clip, F& visit, bool isRoot, Deferred& later) {
  GameObject* go = node.gameObject();
  if (!go->activeSelf()) return;
  if (!isRoot) {
    if (auto* nested = go->GetComponent<Canvas>()) {
      if (!nested->enabled()) return;
      // Once kMax subtrees are put aside, further ones are drawn in place.
      if (nested->overrideSorting && later.count < Deferred::kMax) {
        later.nodes[later.count] = &node;
        later.clipped[later.count] = clip != nullptr;
        if (clip) later.clips[later.count] = *clip;
        ++later.count;
        return;
      }
    }
  }
  const RectMask* mask = nullptr;
  // The object's own graphics use the incoming clip; its mask applies only to its children.
  for (const auto& c : go->components()) {
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) visit(*g, clip);
    if (!mask) mask = dynamic_cast<const RectMask*>(c.get());
  }
  PixelRect inner;
  const PixelRect* childClip = clip;
  if (mask && mask->enabled()) {
    if (auto* rt = go->GetComponent<RectTransform>()) {
      PixelRect box;
      // ClipBox may return without writing the box; an empty one makes the walk skip the children.
      if (!ClipBox(*rt, targetHeight, box)) box = PixelRect{0, 0, 0, 0};
      if (clip) {
        if (!Intersect(*clip, box, inner)) inner = PixelRect{box.x, box.y, 0, 0};
      } else {
        inner = box;
      }
      childClip = &inner;
    }
  }
  if (childClip && (childClip->w <= 0 || childClip->h <= 0)) return;
  for (Transform* child : node.children()) Walk(*child, targetHeight, childClip, visit, false, later);
}

}  // namespace tt::ui::detail

namespace tt::ui {

template <class F>
void UiRenderer::ForEachGraphic(Canvas& root, float targetHeight, F&& visit) {
  if (!root.gameObject()) return;
  detail::Deferred later;
  detail::Walk(root.transform(), targetHeight, nullptr, visit, true, later);
  // The count is read again on each turn, because a deferred subtree may put aside canvases nested
  // in it. Passing isRoot as true keeps the subtree itself from being put aside again.
  for (int i = 0; i < later.count; ++i) {
    const PixelRect clip = later.clips[i];
    detail::Walk(*later.nodes[i], targetHeight, later.clipped[i] ? &clip : nullptr, visit, true, later);
  }
}

}  // namespace tt::ui
