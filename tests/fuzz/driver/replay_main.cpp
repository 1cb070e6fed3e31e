// Stand-in for libFuzzer when building with a compiler that lacks it: replays every file of the
// corpus folder, then a fixed, seeded set of random and mutated inputs, so the same target keeps
// running under ctest and the sanitizers on every build.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The tokens of a dictionary file in libFuzzer's format: one quoted token a line, optionally named
// (name="..."), with \xNN, \\ and \" escapes; other lines are comments or blank.
std::vector<std::vector<uint8_t>> ReadDictionary(const char* path) {
  std::vector<std::vector<uint8_t>> tokens;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read dictionary %s\n", path);
    std::exit(2);
  }
  std::string line;
  while (std::getline(in, line)) {
    const auto first = line.find('"');
    const auto last = line.rfind('"');
    if (line.empty() || line[0] == '#' || first == std::string::npos || last <= first) continue;
    std::vector<uint8_t> token;
    for (size_t i = first + 1; i < last; ++i) {
      if (line[i] != '\\' || i + 1 >= last) {
        token.push_back(static_cast<uint8_t>(line[i]));
      } else if (line[i + 1] == 'x' && i + 3 < last) {
        token.push_back(static_cast<uint8_t>(std::stoi(line.substr(i + 2, 2), nullptr, 16)));
        i += 3;
      } else {
        token.push_back(static_cast<uint8_t>(line[++i]));
      }
    }
    if (!token.empty()) tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace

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
  const std::vector<std::vector<uint8_t>> dictionary =
      argc > 3 && std::string(argv[3]) != "-" ? ReadDictionary(argv[3]) : std::vector<std::vector<uint8_t>>{};
  // The target's file cap: inputs reach it, so the size and nesting limits are tried, not only
  // what fits in a few hundred bytes.
  const size_t maxLen = argc > 4 ? static_cast<size_t>(std::strtoull(argv[4], nullptr, 10)) : 4096;
  size_t extremes = 0;
  for (const size_t length : {maxLen - 1, maxLen, maxLen + 1}) {
    // Nesting as deep as the cap allows, each way, and a flat list as long as it.
    for (const char* open : {"[", "{\"a\":"}) {
      std::vector<uint8_t> deep;
      while (deep.size() + std::strlen(open) <= length) deep.insert(deep.end(), open, open + std::strlen(open));
      deep.resize(length, ' ');
      LLVMFuzzerTestOneInput(deep.data(), deep.size());
      ++extremes;
    }
    std::vector<uint8_t> flat = {'['};
    while (flat.size() + 2 < length) flat.insert(flat.end(), {'0', ','});
    flat.push_back('0');
    flat.push_back(']');
    flat.resize(std::min(flat.size(), length));
    LLVMFuzzerTestOneInput(flat.data(), flat.size());
    ++extremes;
    // Each corpus input grown to the cap: its first container holding deep nesting.
    for (const auto& input : corpus) {
      std::vector<uint8_t> grown = input;
      const auto at = std::find_if(grown.begin(), grown.end(), [](uint8_t c) { return c == '[' || c == '{'; });
      if (at == grown.end() || grown.size() >= length) continue;
      const size_t room = length - grown.size();
      const long offset = std::distance(grown.begin(), at) + 1;
      std::vector<uint8_t> nest(room / 2, '[');
      nest.insert(nest.end(), room / 2, ']');
      if (*at == '{') continue;  // an object needs a key first: the list case covers arrays
      nest.push_back(',');
      grown.insert(grown.begin() + offset, nest.begin(), nest.end());
      LLVMFuzzerTestOneInput(grown.data(), grown.size());
      ++extremes;
    }
  }
  std::vector<uint8_t> buf;
  for (int i = 0; i < rounds; ++i) {
    if (!corpus.empty() && (i % 4) != 0) {
      buf = corpus[rng() % corpus.size()];
      const int edits = 1 + static_cast<int>(rng() % 8);
      for (int e = 0; e < edits; ++e) {
        const unsigned kind = rng() % (dictionary.empty() ? 4 : 5);
        if (kind == 4) {
          // A token of the format, put in or written over the bytes at a random place.
          const auto& token = dictionary[rng() % dictionary.size()];
          const size_t at = buf.empty() ? 0 : rng() % buf.size();
          if (rng() % 2)
            buf.insert(buf.begin() + static_cast<long>(at), token.begin(), token.end());
          else
            for (size_t t = 0; t < token.size() && at + t < buf.size(); ++t) buf[at + t] = token[t];
        } else if (kind == 0 && !buf.empty())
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
      // Mostly short, now and then up to the cap.
      buf.resize(i % 64 == 0 ? rng() % (maxLen + 1) : rng() % 512);
      for (auto& b : buf) b = static_cast<uint8_t>(rng());
    }
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
  }
  std::printf("replayed %zu corpus inputs, %zu at the cap of %zu bytes and %d generated inputs (%zu dictionary tokens)\n",
              corpus.size(), extremes, maxLen, rounds, dictionary.size());
  return 0;
}
