/*
 * Turns JSON text into checked Recipe values, so code that receives one can rely on its ranges.
 * LoadRecipes reads a file and picks the catalogue or the single-recipe route; both end in
 * ParseRecipe, which takes the fields one by one through TextField and WholeField. The first
 * problem found goes through Fail and throws, so a caller gets either a complete result or none.
 */
#include "tools/music/Recipe.h"

#include <fstream>
#include <set>

#include "tools/music/Styles.h"

namespace tt::music {
namespace {

using nlohmann::json;

// Being noreturn, it lets callers use an iterator or optional right after the check that calls it,
// with no else branch. An empty track leaves the track part out of the message.
[[noreturn]] void Fail(std::string_view where, const std::string& track, const std::string& message) {
  std::string text(where);
  if (!track.empty()) text += ": track '" + track + "'";
  throw RecipeError(text + ": " + message);
}

// '_' and '-' are accepted only after the first character, so "a-1" passes and "-a" does not.
bool ValidId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    char c = id[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (i > 0 && (c == '_' || c == '-'));
    if (!ok) return false;
  }
  return true;
}

// A string of blanks counts as non-empty and passes.
std::string TextField(const json& value, const char* name, std::string_view where, const std::string& track) {
  auto it = value.find(name);
  if (it == value.end()) Fail(where, track, std::string("field '") + name + "' is missing");
  if (!it->is_string() || it->get<std::string>().empty())
    Fail(where, track, std::string("field '") + name + "' must be a non-empty string");
  return it->get<std::string>();
}

std::int64_t WholeField(const json& value, const char* name, std::int64_t lo, std::int64_t hi,
                        std::string_view where, const std::string& track) {
  auto it = value.find(name);
  if (it == value.end()) Fail(where, track, std::string("field '") + name + "' is missing");
  if (!it->is_number_integer())
    Fail(where, track, std::string("field '") + name + "' must be a whole number (got " + it->dump() + ")");
  // A direct cast would turn 18446744073709551615 into -1. Capped at 2^62 it stays positive and
  // above every hi used here, while the message still prints the number as written.
  std::int64_t n = it->is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                  it->get<std::uint64_t>(), std::uint64_t{1} << 62))
                                            : it->get<std::int64_t>();
  if (n < lo || n > hi)
    Fail(where, track,
         std::string("field '") + name + "' must be from " + std::to_string(lo) + " to " +
             std::to_string(hi) + " (got " + it->dump() + ")");
  return n;
}

}  // namespace

Recipe ParseRecipe(const json& value, std::string_view where) {
  if (!value.is_object()) Fail(where, "", "a track must be an object");
  static const std::set<std::string> kFields{"id", "title", "artist", "bpm", "bars", "key", "style", "seed"};
  std::string label;
  // The id is read early, before it is validated, so that an unknown-field error can name the
  // track; label stays empty when the id is missing or not a string.
  if (auto it = value.find("id"); it != value.end() && it->is_string()) label = it->get<std::string>();
  for (const auto& [name, field] : value.items()) {
    if (!kFields.count(name)) Fail(where, label, "unknown field '" + name + "'");
  }

  Recipe r;
  r.id = TextField(value, "id", where, label);
  if (!ValidId(r.id))
    Fail(
        where, label,
        "field 'id' must be 1 to 64 lower-case letters, digits, '_' or '-', starting with a letter or digit");
  r.title = TextField(value, "title", where, r.id);
  r.artist = TextField(value, "artist", where, r.id);
  r.bpm = static_cast<int>(WholeField(value, "bpm", kMinBpm, kMaxBpm, where, r.id));
  r.bars = static_cast<int>(WholeField(value, "bars", kMinBars, 100000, where, r.id));
  // Four beats a bar at 60 / bpm seconds each give bars * 240 / bpm: 300 bars at 120 bpm is
  // exactly 600 s and passes, 301 is 602 s and fails.
  if (r.bars * 240.0 / r.bpm > kMaxSeconds)
    Fail(where, r.id,
         "fields 'bars' and 'bpm' give " + std::to_string(static_cast<int>(r.bars * 240.0 / r.bpm)) +
             " s of music; at most " + std::to_string(static_cast<int>(kMaxSeconds)) + " s");
  r.keyName = TextField(value, "key", where, r.id);
  auto key = ParseKey(r.keyName);
  if (!key)
    Fail(where, r.id,
         "field 'key' must be a tonic A-G with optional # or b and one of major, minor, dorian, mixolydian "
         "(got \"" +
             r.keyName + "\")");
  r.key = *key;
  r.style = TextField(value, "style", where, r.id);
  if (!FindStyle(r.style)) {
    std::string known;
    for (std::string_view name : StyleNames()) known += (known.empty() ? "" : ", ") + std::string(name);
    Fail(where, r.id, "field 'style' must be one of " + known + " (got \"" + r.style + "\")");
  }
  r.seed = static_cast<std::uint32_t>(WholeField(value, "seed", 0, 0xffffffffll, where, r.id));
  return r;
}

std::vector<Recipe> ParseCatalogue(const json& value, std::string_view where) {
  // The order matters: the const operator[] may only be used once contains has shown that the key
  // exists.
  if (!value.is_object() || !value.contains("tracks") || !value["tracks"].is_array())
    Fail(where, "", "expected an object with a 'tracks' array");
  for (const auto& [name, field] : value.items()) {
    if (name != "tracks") Fail(where, "", "unknown field '" + name + "'");
  }
  std::vector<Recipe> recipes;
  std::set<std::string> ids;
  for (const json& entry : value["tracks"]) {
    Recipe r = ParseRecipe(entry, where);
    if (!ids.insert(r.id).second) Fail(where, r.id, "the id is used by an earlier track too");
    recipes.push_back(std::move(r));
  }
  if (recipes.empty()) Fail(where, "", "'tracks' is empty");
  return recipes;
}

std::vector<Recipe> LoadRecipes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecipeError(path.string() + ": cannot open the file");
  // With exceptions turned off, malformed text yields a discarded value, which becomes a
  // RecipeError carrying the path.
  json value = json::parse(in, nullptr, false);
  if (value.is_discarded()) throw RecipeError(path.string() + ": not valid JSON");
  // The key alone decides, so a "tracks" that is not an array still gets the catalogue's error
  // message.
  if (value.is_object() && value.contains("tracks")) return ParseCatalogue(value, path.string());
  return {ParseRecipe(value, path.string())};
}

}  // namespace tt::music
