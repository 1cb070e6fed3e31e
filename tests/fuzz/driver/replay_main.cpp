// Stand-in for libFuzzer when building with a compiler that lacks it: replays every file of the
// corpus folder, then a fixed, seeded set of random and mutated inputs, so the same target keeps
// running under ctest and the sanitizers on every build.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  std::vector<std::vector<uint8_t>> corpus;
  if (argc > 1 && std::filesystem::is_directory(argv[1])) {
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  for (const auto& input : corpus) LLVMFuzzerTestOneInput(input.data(), input.size());

  std::mt19937 rng(12345);
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 20000;
  std::vector<uint8_t> buf;
  for (int i = 0; i < rounds; ++i) {
    if (!corpus.empty() && (i % 4) != 0) {
      buf = corpus[rng() % corpus.size()];
      const int edits = 1 + static_cast<int>(rng() % 8);
      for (int e = 0; e < edits; ++e) {
        const unsigned kind = rng() % 4;
        if (kind == 0 && !buf.empty())
          buf[rng() % buf.size()] = static_cast<uint8_t>(rng());
        else if (kind == 1 && !buf.empty())
          buf.resize(rng() % buf.size());
        else if (kind == 2)
          buf.insert(buf.begin() + static_cast<long>(buf.empty() ? 0 : rng() % buf.size()),
                     static_cast<uint8_t>(rng()));
        else if (!buf.empty())
          buf[rng() % buf.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
      }
    } else {
      buf.resize(rng() % 512);
      for (auto& b : buf) b = static_cast<uint8_t>(rng());
    }
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
  }
  std::printf("replayed %zu corpus inputs and %d generated inputs\n", corpus.size(), rounds);
  return 0;
}
