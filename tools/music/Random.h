#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace tt::music {

// 64-bit FNV-1a; names the independent random streams and the Ogg stream serial.
constexpr std::uint64_t HashText(std::string_view text, std::uint64_t hash = 0xcbf29ce484222325ull) {
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// SplitMix64. The distributions of <random> differ between standard libraries, so a recipe's seed
// would not give the same song everywhere; this small generator does.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Whole number in [lo, hi); lo when the range is empty.
  int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo));
  }
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  bool Chance(double p) { return Unit() < p; }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Range(0, static_cast<int>(items.size())))];
  }
  // Index drawn with the given non-negative weights (0 when they are all zero).
  int Weighted(const std::vector<int>& weights) {
    int total = 0;
    for (int w : weights) total += w;
    int r = Range(0, total);
    for (std::size_t i = 0; i < weights.size(); ++i) {
      if (r < weights[i]) return static_cast<int>(i);
      r -= weights[i];
    }
    return 0;
  }
  // A separate stream per part of the song, so that changing how one part draws its numbers leaves
  // the others as they were.
  Rng Fork(std::string_view label) const { return Rng(HashText(label, state_ ^ 0x5bd1e995ull)); }

 private:
  std::uint64_t state_;
};

}  // namespace tt::music
