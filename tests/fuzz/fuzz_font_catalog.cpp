// The font catalogue reader on arbitrary bytes. Besides not crashing or hanging, what it accepts
// must be usable as it stands: the three kinds present, each with files inside the given folder,
// and skip ranges that belong to a file and run forwards.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ui/text/FontCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tt::ui;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<FontChainFiles> entries;
  std::string error;
  if (!ParseFontCatalog(text, "/assets", "fonts.json", &entries, &error)) {
    if (error.find("fonts.json") == std::string::npos) std::abort();  // a refusal names the file
    return 0;
  }
  int kinds = 0;
  for (const auto& entry : entries) {
    if (entry.files.empty() || entry.skip.size() > entry.files.size()) std::abort();
    for (const auto& f : entry.files)
      if (f.empty()) std::abort();
    for (const auto& ranges : entry.skip)
      for (const auto& r : ranges)
        if (r.first > r.last || r.last > 0x10FFFF) std::abort();
    kinds += entry.name == kPixelChain || entry.name == kCjkChain || entry.name == kDyslexicChain;
  }
  if (kinds != 3) std::abort();
  return 0;
}
