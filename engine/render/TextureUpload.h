#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Coverage.h"
#include "engine/render/PreparedPicture.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteData.h"

struct SDL_Surface;
struct SDL_Texture;

namespace tt {

class Scene;
class SdlRenderBackend;
class SpriteRenderer;

// Makes the textures of a scene that is about to be shown while the running scene keeps drawing,
// so the new scene's first frame finds them all and draws without a stall. It is the finishing step
// of a scene load (SceneManager::SetFinishing): in the first frame drawn after the scene was built,
// brought to life and started, the scene is walked once as its first frame would draw it, onto a
// target that only takes down which pictures it needs at which sizes (text runs are made there, on
// the main thread, as drawing makes them); vector pictures are then rasterised on worker threads, a
// few at a time, and each frame turns at most a bounded number of finished rasters into textures on
// the target that draws (the upload is the only part that has to stay on the main thread).
//
// Drawing drives it: it works in the frames the host draws, through the target it draws on. A host
// that does not draw every frame (headless without screenshots) needs no textures ahead, so the step
// ends at once there.
class TextureUpload : public RenderPass, private SpriteTextureOwner {
 public:
  static TextureUpload& Get();

  // Makes the texture of `picture` as `where` would draw it (placed as that renderer is, through
  // the main camera), in the frames the host draws while the scene still shows something else (a
  // level's pictures while the phone is up, before the run that shows them): one picture at a
  // time, rasterised whole on a worker thread and copied into its texture in bands of rows, so
  // neither a frame nor the run that follows waits for it, and no picture's worth of memory beyond
  // the one in hand stacks on what is shown. The texture is kept until it is drawn or its picture
  // is released (Sprite::ReleaseTextures). A host that does not draw makes nothing.
  void MakeAhead(const SpriteRenderer& where, const std::shared_ptr<Sprite>& picture);
  // Pictures asked for ahead whose textures are not made yet.
  size_t aheadPending() const { return ahead_.size(); }
  // Drawn before its texture made ahead was done: the raster made for it (waiting for its worker if
  // need be), taken over by the drawing target; empty when there is none for that size.
  render_detail::PreparedPicture TakeAhead(uint64_t spriteId, int width, int height);

  // The finishing step: false while work is left (`share` the part done, never going back), true
  // once every picture the scene's first frame needs is a texture, or when nothing draws.
  bool Finish(Scene& staged, float& share);

  // At most this many textures finished a frame, and at most this many pixels copied into textures
  // a frame: a larger picture is copied in bands of rows over several frames, shown only once whole.
  static constexpr int kUploadsPerFrame = 6;
  static constexpr long kPixelsPerFrame = 600'000;

  struct Stats {
    long pictures = 0;           // distinct pictures and sizes the scene's first frame needs
    long rasterisedOnWorkers = 0;
    long uploads = 0;            // textures made by the queue
    long failed = 0;             // pictures that could not be rasterised or made into a texture
    int mostUploadsInAFrame = 0;
    long mostPixelsInAFrame = 0;  // copied into textures by the queue in one frame
    double longestRecordMs = 0, longestPumpMs = 0;  // its own main-thread time in one frame (benchmarks)
    int framesUploading = 0;
  };
  const Stats& stats() const { return stats_; }  // of the current or last scene

  void AfterScene(RenderBackend& target) override;

  // Drops any work in hand (tests; a load that was abandoned).
  void Cancel();
  // Told by a target as it goes (before its renderer does).
  void TargetGone(const SdlRenderBackend* target);

 private:
  TextureUpload() = default;
  void ForgetSprite(uint64_t spriteId) override;
  using Ready = render_detail::PreparedPicture;
  struct Job {
    std::shared_ptr<const Sprite::Data> data;
    int width = 0, height = 0;
    bool vector = false;
    bool started = false, done = false;
    std::future<Ready> made;
    // Being copied into its texture, a band of rows a frame.
    Ready raster;
    SDL_Texture* texture = nullptr;
    int rowsCopied = 0;
    double pixels = 1.0, counted = 0.0;  // its weight in the share done, and how much of it is done
    bool ahead = false;                  // made ahead of a draw, not for a staged scene
  };
  // A picture asked for ahead: where it will be drawn, sized on the target when its turn comes.
  struct Ahead {
    Job job;
    Matrix34 localToWorld;
    bool flipX = false;
    std::shared_ptr<const Sprite> picture;
  };
  void PumpAhead(SdlRenderBackend& target);
  void EraseFirstAhead();
  // Frees what the job holds: its raster, its half-filled texture; a raster still being made is
  // left to finish among the leftovers, so nobody waits for it.
  void Drop(Job& job);
  struct Leftover {
    std::shared_ptr<const Sprite::Data> data;  // borrowed by the worker until it is done
    std::future<Ready> made;
  };
  std::vector<Leftover> leftovers_;
  enum class Phase { Idle, Record, Upload, Done };
  void Record(SdlRenderBackend& target);
  void Pump(SdlRenderBackend& target);
  void StartWorkers();
  // Copies rows of the job's raster within `budget` pixels; true once it is whole and handed over.
  bool CopyRows(SdlRenderBackend& target, Job& job, long& budget, bool& ok);

  const Scene* scene_ = nullptr;
  Phase phase_ = Phase::Idle;
  long lastDrawnFrame_ = -1;
  bool inside_ = false;    // drawing the walk: the pass's own call from it is ignored
  bool installed_ = false;
  const SdlRenderBackend* target_ = nullptr;  // the target the textures are made on
  uint32_t opaqueFormat_ = 0;                 // its format for pictures that cover
  std::vector<Job> jobs_;
  size_t nextToStart_ = 0;
  int running_ = 0;
  long finished_ = 0;  // jobs uploaded or failed
  // Pixels of all the jobs, and of those copied or given up so far: the share done.
  double pixelsTotal_ = 0.0, pixelsDone_ = 0.0;
  float share_ = 0.0f;
  Stats stats_;
  std::vector<Ahead> ahead_;  // in the order asked; the first is the one in hand
  const SdlRenderBackend* aheadTarget_ = nullptr;
};

}  // namespace tt
