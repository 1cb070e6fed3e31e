#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/Sprite.h"

namespace tt {
namespace {
std::vector<ParticleSystem*>& Registry() {
  // Never destroyed: components in scenes torn down at exit still unregister themselves.
  static auto* all = new std::vector<ParticleSystem*>();
  return *all;
}
}  // namespace

ParticleSystem::ParticleSystem() : creationIndex_(render_detail::NextCreationIndex()) {
  Registry().push_back(this);
}
ParticleSystem::~ParticleSystem() { std::erase(Registry(), this); }
const std::vector<ParticleSystem*>& ParticleSystem::all() { return Registry(); }

void ParticleSystem::Play() { playing_ = true; }
void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() {
  alive_ = 0;
  emitDebt_ = 0.0f;
}

// Picks up a changed maxParticles; a negative value counts as 0. Shrinking cuts entries off the
// end, so alive_ must be lowered to stay within the pool.
void ParticleSystem::FitPool() {
  const size_t wanted = static_cast<size_t>(std::max(0, maxParticles));
  if (pool_.size() == wanted) return;
  pool_.resize(wanted);
  alive_ = std::min(alive_, wanted);
}

void ParticleSystem::Awake() {
  FitPool();
  if (playOnAwake) Play();
}

// The caller must make sure that alive_ is below the pool size, as nothing is checked here.
void ParticleSystem::Emit() {
  Particle& p = pool_[alive_++];
  const Vector3 origin = transform().position();
  const Vector3 offset{(Random::Value() - 0.5f) * shapeBox.x, (Random::Value() - 0.5f) * shapeBox.y,
                       (Random::Value() - 0.5f) * shapeBox.z};
  const float angle = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
  // Stored in world space, so moving the object later does not drag its particles along.
  p.position = origin + offset;
  p.velocity = Vector3{std::cos(angle), std::sin(angle), 0.0f} * startSpeed;
  p.color = startColor.Evaluate(Random::Value());
  p.size = startSize;
  p.age = 0.0f;
  p.lifetime = startLifetime;
}

double ParticleSystem::NextStepDue() {
  double soonest = 1e9;
  for (const ParticleSystem* p : Registry())
    if (p->stepInterval > 0.0f && p->isActiveAndEnabled() && (p->alive_ > 0 || p->playing_))
      soonest = std::min(soonest, static_cast<double>(std::max(0.0f, p->stepInterval - p->gathered_)));
  return soonest;
}

void ParticleSystem::Update() {
  FitPool();
  float dt = Time::deltaTime;
  if (stepInterval > 0.0f) {
    gathered_ += dt;
    // A frame's time summed in floats falls a hair short of a whole step now and then.
    if (gathered_ < stepInterval * 0.999f) return;
    dt = gathered_;
    gathered_ = 0.0f;
  } else {
    gathered_ = 0.0f;
  }
  for (size_t i = 0; i < alive_;) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = pool_[--alive_];  // order among particles carries no meaning; keep the live ones packed
      continue;
    }
    p.position += p.velocity * dt;
    ++i;
  }
  if (!playing_ || !emissionEnabled || !(rateOverTime > 0.0f) || !(startLifetime > 0.0f)) return;
  // A long frame cannot ask for more than the pool holds; the rest would be dropped anyway.
  emitDebt_ = std::min(emitDebt_ + rateOverTime * dt, static_cast<float>(pool_.size()) + 1.0f);
  while (emitDebt_ >= 1.0f) {
    emitDebt_ -= 1.0f;
    if (alive_ < pool_.size()) Emit();
  }
}

}  // namespace tt
