/*
 * Turns the JSON font catalogue into chain entries and loads them into the text engine.
 * LoadFontChains reads the file under a size limit, passes the text to ParseFontCatalog, then
 * loads the resulting entries one by one. Parsing checks the whole catalogue before handing
 * anything over, so a faulty one loads no chain. Errors stop at the first fault and name the
 * catalogue, and where it applies the chain and the file's position in it.
 */
#include "engine/ui/text/FontCatalog.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/BoundedJson.h"

namespace tt::ui {

namespace {
// Applied both when reading the file and when parsing the text, since ParseFontCatalog can be
// called without a file.
constexpr size_t kMaxFontCatalogBytes = 1 << 16;
// Adds a slash only where one is lacking: "assets" and "assets/" both give
// "assets/content/fonts.json". An absolute `rel` is returned unchanged.
std::string Join(const std::string& dir, const std::string& rel) {
  if (dir.empty() || (!rel.empty() && rel.front() == '/')) return rel;
  return dir.back() == '/' ? dir + rel : dir + "/" + rel;
}
// "U+0400-U+04FF" or a single "U+00E9".
bool ParseRange(const std::string& text, CodeRange* out) {
  // Reads one "U+" number at i and moves i past it; the caller decides what may follow.
  auto number = [](const std::string& t, size_t& i, char32_t* v) {
    if (t.compare(i, 2, "U+") != 0) return false;
    i += 2;
    const size_t start = i;
    unsigned long n = 0;
    // Six digits at most, so n cannot overflow; a seventh is left in the text and makes the caller
    // fail. "E9" gives 14 * 16 + 9 = 233.
    while (i < t.size() && std::isxdigit(static_cast<unsigned char>(t[i])) && i - start < 6) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i++])));
      n = n * 16 + static_cast<unsigned long>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    if (i == start || n > 0x10FFFF) return false;
    *v = static_cast<char32_t>(n);
    return true;
  };
  size_t i = 0;
  if (!number(text, i, &out->first)) return false;
  // A single code point is a range of one: "U+00E9" gives 233 to 233.
  out->last = out->first;
  if (i < text.size()) {
    if (text[i] != '-') return false;
    ++i;
    if (!number(text, i, &out->last)) return false;
  }
  // Leftover text or a reversed range fails. *out may already be partly written then, so callers
  // must drop it on false.
  return i == text.size() && out->first <= out->last;
}

}  // namespace

// Builds into a local list and moves it to *out only at the end, so *out is untouched on failure;
// with a null `out` the text is only checked.
bool ParseFontCatalog(const std::string& text, const std::string& assetsDir, const std::string& shownName,
                      std::vector<FontChainFiles>* out, std::string* error) {
  using json = nlohmann::ordered_json;
  auto fail = [&](const std::string& what) {
    if (error) *error = shownName + ": " + what;
    return false;
  };
  std::string why;
  const auto parsed = ParseBoundedOrderedJson(text, {kMaxFontCatalogBytes, 8}, &why);
  if (!parsed) return fail("is not valid JSON (" + why + ")");
  const json& doc = *parsed;
  if (!doc.is_object()) return fail("must be an object of chain name -> list of font files");
  std::vector<FontChainFiles> entries;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& name = it.key();
    if (!name.empty() && name.front() == '_') continue;
    const json& files = it.value();
    if (!files.is_array() || files.empty())
      return fail("chain \"" + name + "\" must be a non-empty list of font files");
    FontChainFiles entry;
    entry.name = name;
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string where = "chain \"" + name + "\" [" + std::to_string(i) + "]";
      // Points at the path string in either form: the list item itself, or the "file" member of an
      // object.
      const json* file = &files[i];
      std::vector<CodeRange> skip;
      if (files[i].is_object()) {
        for (auto k = files[i].begin(); k != files[i].end(); ++k)
          if (k.key() != "file" && k.key() != "skip" && k.key() != "face" &&
              (k.key().empty() || k.key().front() != '_'))
            return fail(where + " has an unknown key \"" + k.key() + "\"");
        if (!files[i].contains("file")) return fail(where + " needs a \"file\"");
        file = &files[i]["file"];
        if (files[i].contains("face")) {
          const json& face = files[i]["face"];
          // The range is checked as long long, before the narrowing to int; a fraction such as 1.0
          // is refused because it is not an integer.
          if (!face.is_number_integer() || face.get<long long>() < 0 || face.get<long long>() > 0xFFFF)
            return fail(where + " \"face\" must be the index of a face in the file (0 for the first)");
          // Grown only as far as the last file that names a face. With three files and a face on
          // the second, the list has two items, the first 0; LoadChain takes face 0 for the files
          // beyond its end.
          entry.faceIndex.resize(i + 1);
          entry.faceIndex[i] = static_cast<int>(face.get<long long>());
        }
        if (files[i].contains("skip")) {
          const json& ranges = files[i]["skip"];
          if (!ranges.is_array()) return fail(where + " \"skip\" must be a list of code point ranges");
          for (const auto& r : ranges) {
            CodeRange range;
            if (!r.is_string() || !ParseRange(r.get_ref<const std::string&>(), &range))
              return fail(where + " \"skip\" has " + r.dump() + ", not a range like \"U+0400-U+04FF\"");
            skip.push_back(range);
          }
        }
      }
      if (!file->is_string() || file->get_ref<const std::string&>().empty())
        return fail(where + " must be a file path");
      // Inside the assets folder only, as the content's own paths.
      const std::string& rel = file->get_ref<const std::string&>();
      if (rel.front() == '/') return fail(where + " must be relative to the assets folder, got \"" + rel + "\"");
      // Checks whole path segments, so "a/../b" is refused but "a..b" is allowed. When no slash is
      // left, the segment ends at the string's end and start moves past it, which ends the loop.
      for (size_t start = 0; start <= rel.size();) {
        const size_t slash = std::min(rel.find('/', start), rel.size());
        if (rel.compare(start, slash - start, "..") == 0 && slash - start == 2)
          return fail(where + " must not leave the assets folder, got \"" + rel + "\"");
        start = slash + 1;
      }
      // Unsigned, so that the bytes of UTF-8 names, 0x80 and up, are not taken for negative values
      // below 0x20.
      for (unsigned char c : rel)
        if (c < 0x20 || c == 0x7f || c == '\\') return fail(where + " contains a character not allowed in a path");
      entry.files.push_back(Join(assetsDir, file->get_ref<const std::string&>()));
      if (!skip.empty()) {
        // Sparse like faceIndex: files before this one without a "skip" get an empty list, and
        // later ones may have no item.
        entry.skip.resize(i + 1);
        entry.skip[i] = std::move(skip);
      }
    }
    entries.push_back(std::move(entry));
  }
  // Checked last, so a fault within an entry is reported before a missing chain. Other chains are
  // optional.
  for (const char* required : {kPixelChain, kCjkChain, kDyslexicChain}) {
    bool found = false;
    for (const auto& s : entries) found = found || s.name == required;
    if (!found) return fail(std::string("the font chain \"") + required + "\" is missing");
  }
  if (out) *out = std::move(entries);
  return true;
}

bool LoadFontChains(TextEngine& engine, const std::string& assetsDir, std::string* error) {
  const std::string path = Join(assetsDir, kFontCatalogFile);
  std::string text, why;
  if (ReadBoundedFile(path, kMaxFontCatalogBytes, &text, &why) != BoundedReadStatus::Read) {
    if (error) *error = path + ": cannot be read (" + (why.empty() ? "missing?" : why) + ")";
    return false;
  }
  std::vector<FontChainFiles> entries;
  if (!ParseFontCatalog(text, assetsDir, path, &entries, error)) return false;
  // Chains loaded before a failure stay in the engine. LoadChain returns an existing chain of the
  // same name as it is, so calling this again does not pick up a changed catalogue entry.
  for (const auto& entry : entries)
    if (!engine.LoadChain(entry, error)) return false;
  return true;
}

}  // namespace tt::ui
