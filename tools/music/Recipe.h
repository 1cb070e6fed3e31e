#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/music/Theory.h"

namespace tt::music {

// One track as the designers describe it in assets/audio/tracks.json.
struct Recipe {
  std::string id;  // also the file name of the rendered track, so only [a-z0-9_-]
  std::string title;
  std::string artist;
  int bpm = 120;
  int bars = 64;
  std::string keyName;  // as written, e.g. "F# minor"
  Key key;
  std::string style;
  std::uint32_t seed = 0;
};

class RecipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Limits a recipe must keep; outside them the generator refuses it rather than guess.
constexpr int kMinBpm = 40;
constexpr int kMaxBpm = 300;
constexpr int kMinBars = 4;
constexpr double kMaxSeconds = 600.0;

// `where` names the source in error messages (a file name). Throws RecipeError naming the field.
Recipe ParseRecipe(const nlohmann::json& value, std::string_view where);
// A catalogue {"tracks": [ ... ]}, with unique ids.
std::vector<Recipe> ParseCatalogue(const nlohmann::json& value, std::string_view where);
// A file holding either a catalogue or one recipe object.
std::vector<Recipe> LoadRecipes(const std::filesystem::path& path);

}  // namespace tt::music
