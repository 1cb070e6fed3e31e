// Cost of laying out and rasterising the game's own texts: every text of every language in the
// font chain that language uses, at a phone label's size, wrapped as a chat bubble would be.
// Reports per call: the time of Measure and of Render, the heap allocations once the faces and
// glyph look-ups are warm, and the rasterisations Measure made (it must make none); and the
// resident memory the fonts cost.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/TextEngine.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Group {
  const char* chain;
  std::vector<const char*> languages;
};

std::vector<std::string> Texts(const fs::path& dir, const char* stem) {
  std::ifstream in(dir / (std::string(stem) + ".json"));
  std::stringstream s;
  s << in.rdbuf();
  std::vector<std::string> out;
  const auto doc = nlohmann::json::parse(s.str(), nullptr, false);
  if (!doc.is_object()) return out;
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (!it.key().empty() && it.key().front() != '_' && it.value().is_string())
      out.push_back(it.value().get<std::string>());
  return out;
}

// Resident memory in KiB (Linux).
long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

}  // namespace

int main() {
  using namespace tt::ui;
  const fs::path assets = TT_BINARY_DIR "/assets";
  TextEngine& engine = TextEngine::Get();
  std::string error;
  const long rss0 = ResidentKiB();
  const auto l0 = Clock::now();
  if (!LoadFontChains(engine, assets.string(), &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - l0).count();
  std::printf("loading the font chains: %.1f ms, resident memory +%ld KiB\n", loadMs, ResidentKiB() - rss0);

  const Group groups[] = {
      {kPixelChain, {"en", "ru", "de", "tr", "es", "fr", "pl", "pt", "nb", "cs"}},
      {kDyslexicChain, {"en", "de", "tr", "es", "fr", "pl", "pt", "nb", "cs"}},
      {kCjkChain, {"zh-Hans", "zh-Hant", "ja", "ko"}},
  };
  constexpr int kRounds = 20;
  for (const auto& g : groups) {
    std::vector<std::string> texts;
    for (const char* l : g.languages) {
      auto t = Texts(assets / "content/texts", l);
      texts.insert(texts.end(), t.begin(), t.end());
    }
    TextRequest request;
    request.font = engine.Chain(g.chain);
    request.pixelSize = 32;
    request.wrapWidth = 600;
    RenderedText out;
    out.alpha.reserve(1 << 20);
    for (const auto& t : texts) {  // warm: faces at this size, glyph look-ups, scratch buffers
      request.utf8 = t;
      engine.Measure(request);
      engine.Render(request, out);
    }
    const long r0 = engine.rasterisations();
    const uint64_t a0 = tt::bench::AllocationCount();
    const auto t0 = Clock::now();
    for (int round = 0; round < kRounds; ++round)
      for (const auto& t : texts) {
        request.utf8 = t;
        engine.Measure(request);
      }
    const auto t1 = Clock::now();
    const uint64_t a1 = tt::bench::AllocationCount();
    const long r1 = engine.rasterisations();
    for (const auto& t : texts) {
      request.utf8 = t;
      engine.Render(request, out);
    }
    const auto t2 = Clock::now();
    const uint64_t a2 = tt::bench::AllocationCount();
    const double calls = static_cast<double>(texts.size());
    std::printf(
        "%-9s %3zu texts  Measure %7.1f us/call, %.2f allocations/call, %ld rasterisations  |  "
        "Render %7.1f us/call, %.2f allocations/call, %ld rasterisations\n",
        g.chain, texts.size(), std::chrono::duration<double, std::micro>(t1 - t0).count() / (calls * kRounds),
        static_cast<double>(a1 - a0) / (calls * kRounds), r1 - r0,
        std::chrono::duration<double, std::micro>(t2 - t1).count() / calls,
        static_cast<double>(a2 - a1) / calls, engine.rasterisations() - r1);
  }
  std::printf(
      "resident memory after every text at one size: +%ld KiB over the start; %zu fonts open at a size\n",
      ResidentKiB() - rss0, engine.openSizedFonts());
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("RssAnon", 0) == 0 || line.rfind("RssFile", 0) == 0) std::printf("  %s\n", line.c_str());
  std::printf("(allocations count operator new only; the font library's own malloc calls are not seen)\n");
  return 0;
}
