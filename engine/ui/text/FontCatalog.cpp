#include "engine/ui/text/FontCatalog.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tt::ui {

namespace {
std::string Join(const std::string& dir, const std::string& rel) {
  if (dir.empty() || (!rel.empty() && rel.front() == '/')) return rel;
  return dir.back() == '/' ? dir + rel : dir + "/" + rel;
}
}  // namespace

bool ParseFontCatalog(const std::string& text, const std::string& assetsDir, const std::string& shownName,
                      std::vector<FontChainSpec>* out, std::string* error) {
  using nlohmann::json;
  auto fail = [&](const std::string& what) {
    if (error) *error = shownName + ": " + what;
    return false;
  };
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) return fail("is not valid JSON");
  if (!doc.is_object()) return fail("must be an object of chain name -> list of font files");
  std::vector<FontChainSpec> specs;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& name = it.key();
    if (!name.empty() && name.front() == '_') continue;
    const json& files = it.value();
    if (!files.is_array() || files.empty())
      return fail("chain \"" + name + "\" must be a non-empty list of font files");
    FontChainSpec spec;
    spec.name = name;
    for (size_t i = 0; i < files.size(); ++i) {
      if (!files[i].is_string() || files[i].get_ref<const std::string&>().empty())
        return fail("chain \"" + name + "\" [" + std::to_string(i) + "] must be a file path");
      const auto& rel = files[i].get_ref<const std::string&>();
      spec.files.push_back(Join(assetsDir, rel));
    }
    specs.push_back(std::move(spec));
  }
  for (const char* required : {kPixelChain, kCjkChain, kDyslexicChain}) {
    bool found = false;
    for (const auto& s : specs) found = found || s.name == required;
    if (!found) return fail(std::string("the font chain \"") + required + "\" is missing");
  }
  if (out) *out = std::move(specs);
  return true;
}

bool LoadFontChains(TextEngine& engine, const std::string& assetsDir, std::string* error) {
  const std::string path = Join(assetsDir, kFontCatalogFile);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot be read (missing?)";
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  std::vector<FontChainSpec> specs;
  if (!ParseFontCatalog(buf.str(), assetsDir, path, &specs, error)) return false;
  for (const auto& spec : specs)
    if (!engine.LoadChain(spec, error)) return false;
  return true;
}

}  // namespace tt::ui
