#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {

class Sprite;

// A colour, or a range of colours each new particle draws from uniformly.
struct MinMaxGradient {
  Color colorMin = Color::white();
  Color colorMax = Color::white();
  Color Evaluate(float t) const { return Color::Lerp(colorMin, colorMax, t); }
};

// Emits sprite particles from its object's position; simulated in Update, drawn by the renderer.
// Particles live in world space: moving the emitter does not drag the live ones along. The pool
// holds maxParticles and is only resized when that number changes, so emitting never allocates.
class ParticleSystem : public Component {
 public:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color color;
    float size = 0.1f;
    float age = 0.0f;
    float lifetime = 1.0f;
  };

  ParticleSystem();
  ~ParticleSystem() override;

  // Emission and shape (designer content).
  bool playOnAwake = true;
  bool emissionEnabled = true;
  float rateOverTime = 10.0f;  // particles per second
  float startLifetime = 3.0f;
  float startSpeed = 0.5f;             // world units per second, in a random direction of the XY plane
  float startSize = 0.1f;              // world units: the particle's height (its width follows the sprite)
  Vector3 shapeBox{5.0f, 9.0f, 0.0f};  // particles start anywhere inside this box around the object
  int maxParticles = 200;
  MinMaxGradient startColor;
  std::shared_ptr<Sprite> sprite;  // null draws plain squares
  int sortingOrder = 0;
  // 0: simulated every frame. Otherwise the frames' time is gathered and simulated in steps of at
  // least this many seconds, so between steps the particles hold still: a scene where nothing else
  // moves does not change on screen between them, and the loop can wait for the next step.
  float stepInterval = 0.0f;
  // Seconds until the soonest step of a live system stepping so (a large value when there is none).
  static double NextStepDue();

  void Play();
  void Stop();  // stops emitting; live particles finish their life
  void Clear();
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(alive_); }
  const std::vector<Particle>& particles() const { return pool_; }  // first particleCount() are alive

  void Awake() override;
  void Update() override;

  uint64_t creationIndex() const { return creationIndex_; }
  static const std::vector<ParticleSystem*>& all();  // every live system, creation order

 private:
  void Emit();
  void FitPool();

  std::vector<Particle> pool_;
  size_t alive_ = 0;
  float emitDebt_ = 0.0f;
  float gathered_ = 0.0f;  // frame time not yet simulated (stepInterval > 0)
  bool playing_ = false;
  uint64_t creationIndex_;
};

}  // namespace tt
