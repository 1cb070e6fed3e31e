#pragma once
// Internal to engine/render: what SceneRenderer needs to draw only what changed.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace tt::render_detail {

// Stands in for the target while a frame is walked: keeps every draw call to replay, and for each
// one drawn on the frame itself a digest of everything that decides its pixels and the rectangle
// it can touch. Comparing two frames' lists gives the rectangles where they differ; replaying only
// the calls that touch those rectangles, clipped to them, over what the target still shows gives
// the very pixels a whole frame would.
class FrameRecorder final : public RenderBackend {
 public:
  struct Op {
    enum Kind : uint8_t { Quad, Mesh, Clip, TargetBegin, TargetEnd } kind = Quad;
    const Sprite* sprite = nullptr;
    ScreenQuad quad;
    Color color;
    size_t firstVertex = 0, firstIndex = 0;
    int vertexCount = 0, indexCount = 0;
    bool clipped = false;
    PixelRect clip;
    bool nested = false;  // drawn into a render target, not onto the frame
    // Drawing calls on the frame: what they draw and where, and whether a clip that cuts them
    // leaves the pixels within it as the whole call draws them (not so for a scaled copy, whose
    // scaling a software target rounds from the part that is drawn).
    uint64_t digest = 0;
    PixelRect bounds;
    bool clipSafe = true;
    // Drawn from the picture's own texture at its size: drawn again, it would look the same. One that
    // is not (a stand-in while its texture settles) is drawn again every frame until it is.
    bool settled = true;
    // Where it hides whatever was drawn before it (empty unless it is opaque throughout).
    PixelRect covers;
    // Drawn by something that changes only at steps of its own timing (ParticleSystem::stepInterval).
    bool timed = false;
  };

  void Begin(RenderBackend& real);
  // The calls recorded from now on are drawn by something stepping on its own timing.
  void SetTimed(bool on) { timed_ = on; }
  const std::vector<Op>& ops() const { return ops_; }
  // The list of the frame the target shows (empty when that is not known).
  std::vector<Op>& shown() { return shown_; }
  void KeepAsShown() { shown_ = ops_; }
  Color background() const { return background_; }
  bool drewIntoTargets() const { return drewIntoTargets_; }
  // Every picture that shows was drawn from its own texture (one hidden under an opaque picture
  // drawn after it is never drawn, so it never settles, and does not count).
  bool allSettled() const;
  // Replays the calls that draw into render targets (all of them), then those drawn on the frame
  // that touch `area` (all of them when null), clipped to it.
  void ReplayTargets(RenderBackend& target) const;
  void ReplayFrame(RenderBackend& target, const PixelRect* area) const;

  int width() const override { return real_->width(); }
  int height() const override { return real_->height(); }
  void BeginFrame(Color background) override { background_ = background; }
  void EndFrame() override {}
  void DrawQuad(const Sprite* sprite, const ScreenQuad& quad, Color color) override;
  void Prepare(const Sprite* sprite, const ScreenQuad& quad) override { real_->Prepare(sprite, quad); }
  void PrepareDone() override { real_->PrepareDone(); }
  void DrawMesh(const Sprite* sprite, int rasterWidth, int rasterHeight, const MeshVertex* vertices, int vertexCount,
                const int* indices, int indexCount, Color color) override;
  void SetClipRect(const PixelRect* rect) override;
  bool BeginRenderTarget(const Sprite& target, Color clear) override;
  void EndRenderTarget() override;
  bool HoldsRenderTarget(const Sprite& target) const override { return real_->HoldsRenderTarget(target); }
  RenderBackend& drawingTarget() override { return real_->drawingTarget(); }
  bool Settled(const Sprite& sprite, int rasterWidth, int rasterHeight) const override {
    return real_->Settled(sprite, rasterWidth, rasterHeight);
  }
  bool CopiesAtSize(const Sprite& sprite, const ScreenQuad& quad) const override {
    return real_->CopiesAtSize(sprite, quad);
  }

 private:
  void Finish(Op& op, uint64_t digest, float minX, float minY, float maxX, float maxY);
  uint64_t SpriteDigest(const Sprite* sprite) const;

  RenderBackend* real_ = nullptr;
  Color background_{};
  std::vector<Op> ops_, shown_;
  std::vector<MeshVertex> vertices_;
  std::vector<int> indices_;
  bool clipped_ = false;
  PixelRect clip_{};
  bool timed_ = false;
  int targetDepth_ = 0;
  bool drewIntoTargets_ = false;
  // Render targets drawn into, by sprite id: how many times, so a quad showing one differs from
  // the last frame's when its picture was drawn again.
  std::unordered_map<uint64_t, uint64_t> generations_;
  // Render targets by sprite id: whether they were last cleared opaque (so they are opaque throughout).
  std::unordered_map<uint64_t, bool> opaqueTargets_;
};

// Where two frames' lists differ: the rectangles of the calls of each that the other lacks, in
// order (calls kept in the same order match). Appends to `out`; `untimed`, when given, is set when
// any of them is not a timed call.
void Damage(const std::vector<FrameRecorder::Op>& before, const std::vector<FrameRecorder::Op>& after,
            std::vector<PixelRect>& out, bool* untimed = nullptr);

// Makes the rectangles disjoint (overlapping ones are merged into their bounds), grows each to hold
// whole any call that touches it but may not be cut (`ops`' clipSafe false), and while there are
// more than `most`, merges the two whose bounds add the fewest pixels. The rectangles are clipped
// to width x height.
void SettleDamage(std::vector<PixelRect>& rects, const std::vector<FrameRecorder::Op>& ops, int width, int height,
                  size_t most);

}  // namespace tt::render_detail
