#include "engine/core/Random.h"

#include <random>

namespace tt {
namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 engine{0x7e3b0ull};
  return engine;
}
}  // namespace

void Random::InitState(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(Engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // Draw on the 24-bit grid of a float mantissa so that both ends are reachable.
  const auto bits = static_cast<uint32_t>(Engine()() >> 40);  // 0 .. 2^24-1
  const float u = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
  return minInclusive + (maxInclusive - minInclusive) * u;
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace tt
