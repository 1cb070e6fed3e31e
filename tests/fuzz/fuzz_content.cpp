// Feeds arbitrary bytes to the content loader as one of its files (tracks, stages, levels, modes,
// build flags, the English or the German texts) on top of an otherwise valid catalogue held in
// memory. The loader must either load or return an error that names a file; it must never crash,
// hang or let an exception out.
//
// The first byte picks the file, the rest is its contents. With TT_CONTENT_FUZZ_SEEDS=<dir> in the
// environment the first call writes the valid files there as seeds (one per kind).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "game/content/ContentLoader.h"

namespace {

using nlohmann::json;
using tt::game::ContentLoadOptions;
using tt::game::ContentSource;

// The order is part of the input format: the first byte of an input, and so of each seed, is an
// index here. ValidFiles() fills its map by the same indices, so reordering means changing both
// and discarding old seeds.
const char* const kFiles[] = {"content/tracks.json",  "content/stages.json", "content/levels.json",
                              "content/modes.json",   "content/build.json",  "content/texts/en.json",
                              "content/texts/de.json"};
constexpr size_t kKinds = sizeof(kFiles) / sizeof(kFiles[0]);

// Builds a small catalogue whose files refer to one another by id and to the clips and pictures
// that World holds. A name changed in one place has to change in the others, or the untouched set
// no longer loads.
std::map<std::string, std::string> ValidFiles() {
  std::map<std::string, std::string> files;
  json tracks = {{"currentTrack", "a"}, {"tracksStory", {"a", "b"}}, {"tracksFree", {"b"}}};
  // Track b carries a cover, a favourite flag and a fractional bpm that track a lacks, so both
  // shapes are in the valid set.
  tracks["tracks"] = {{{"id", "a"}, {"clip", "audio/a.ogg"}, {"bpm", 100}, {"artist", "X"}, {"track", "A"}},
                      {{"id", "b"},
                       {"clip", "audio/b.ogg"},
                       {"bpm", 128.5},
                       {"artist", "Y"},
                       {"track", "B"},
                       {"cover", "art/cover.svg"},
                       {"isFavorite", true}}};
  files[kFiles[0]] = tracks.dump(1);

  json stages = json::array();
  const char* levelIds[] = {"Stadium", "Beach"};
  const char* modeIds[] = {"Normal", "Split"};
  // Even stages take track b, Stadium, Normal and phrase.even; odd ones take a, Beach, Split and
  // phrase.odd. Only stage 0 is a tutorial. The entry point checks for these 16 after a successful
  // load.
  for (int i = 0; i < 16; ++i)
    stages.push_back({{"stageNumber", i},
                      {"track", i % 2 ? "a" : "b"},
                      {"level", levelIds[i % 2]},
                      {"gameMode", modeIds[i % 2]},
                      {"phrase", i % 2 ? "phrase.odd" : "phrase.even"},
                      {"avatar", "art/avatar.svg"},
                      {"isTutorial", i == 0}});
  files[kFiles[1]] = json{{"stages", stages}}.dump(1);

  // The two levels write colours in different ways: hex with and without alpha, and arrays of
  // three or four numbers. One foreground is null and the other is a path.
  json levels = json::array();
  levels.push_back({{"id", "Stadium"},
                    {"levelType", "Stadium"},
                    {"background", "art/bg.svg"},
                    {"foreground", nullptr},
                    {"table", "art/table.svg"},
                    {"ballColor", "#FFFFFFFF"},
                    {"ballSecondColor", {1, 0.5, 0.25, 0.5}},
                    {"particlesColor", {"#FFFFFF80", "#00000000"}}});
  levels.push_back({{"id", "Beach"},
                    {"levelType", "Beach"},
                    {"background", "art/bg.svg"},
                    {"foreground", "art/fg.svg"},
                    {"table", "art/table.svg"},
                    {"ballColor", "#FF0000"},
                    {"ballSecondColor", "#00FF00"},
                    {"particlesColor", {{0, 0, 1}, {1, 1, 1, 0.25}, "#123456"}}});
  files[kFiles[2]] = json{{"levels", levels}}.dump(1);

  files[kFiles[3]] = json{{"modes",
                           {{{"id", "Normal"}, {"mode", "Normal"}, {"pointsMultiplier", 1}},
                            {{"id", "Split"}, {"mode", "Split"}, {"pointsMultiplier", 2.0}}}}}
                         .dump(1);
  files[kFiles[4]] = json{{"isNintendoAsiaBuild", false}, {"_note", "designer note"}}.dump(1);
  files[kFiles[5]] =
      json{{"phrase.odd", "Odd"}, {"phrase.even", "Even\nline two"}, {"ui.play", "Play"}}.dump(1);
  // Leaves out phrase.even and has an empty ui.play, so incomplete translations belong to the set
  // that must load.
  files[kFiles[6]] = json{{"phrase.odd", "Ungerade"}, {"ui.play", ""}}.dump(1);
  return files;
}

struct World {
  std::map<std::string, std::string> files = ValidFiles();
  std::map<std::string, std::shared_ptr<tt::AudioClip>> clips;
  std::map<std::string, std::shared_ptr<tt::Sprite>> sprites;
  ContentLoadOptions options;

  World() {
    // The keys are the very paths the JSON files name. Each clip is 4410 zero samples at 44100 a
    // second, a tenth of a second of silence, so no audio file is read.
    for (const char* id : {"a", "b"})
      clips[std::string("audio/") + id + ".ogg"] =
          tt::AudioClip::FromSamples(id, std::vector<float>(4410, 0.0f), 1, 44100);
    for (const char* p : {"art/cover.svg", "art/avatar.svg", "art/bg.svg", "art/fg.svg", "art/table.svg"})
      sprites[p] = tt::Sprite::Solid({1, 1});
    options.useGameTextIds = false;
    // The one required id is in the English texts above, so the tiny text files are enough.
    options.requiredTextIds = {"ui.play"};
  }

  // The callbacks keep this World's address and both pointers, not copies, so all three must
  // outlive the source. Two nulls give the untouched catalogue.
  ContentSource Source(const std::string* replacedFile, const std::string* replacement) const {
    ContentSource src;
    src.root = "fuzz";
    src.readFile = [this, replacedFile, replacement](const std::string& rel, std::string* out, bool* missing,
                                                     std::string*) {
      if (replacedFile && rel == *replacedFile) {
        *out = *replacement;
        return true;
      }
      auto it = files.find(rel);
      // A path outside the catalogue is reported as missing, not as a read error, so the unnamed
      // error parameter stays unused.
      if (it == files.end()) {
        *missing = true;
        return false;
      }
      *out = it->second;
      return true;
    };
    src.openClip = [this](const std::string& rel, std::string* error) -> std::shared_ptr<tt::AudioClip> {
      // Mutated JSON may name any path; only the prepared ones are found, and the others give an
      // error without touching the disk.
      auto it = clips.find(rel);
      if (it != clips.end()) return it->second;
      *error = "no clip " + rel;
      return nullptr;
    };
    src.loadSprite = [this](const std::string& rel, std::string* error) -> std::shared_ptr<tt::Sprite> {
      auto it = sprites.find(rel);
      if (it != sprites.end()) return it->second;
      *error = "no picture " + rel;
      return nullptr;
    };
    return src;
  }
};

// Built once, on the first call, then shared unchanged by the later runs, so one input cannot
// affect the next.
const World& TheWorld() {
  static const World world = [] {
    World w;
    // The untouched set must load, or every run would only test the error path.
    const auto ok = tt::game::LoadContent(w.Source(nullptr, nullptr), w.options);
    if (!ok) {
      std::fprintf(stderr, "the fuzz target's own content does not load: %s\n", ok.error->message().c_str());
      std::abort();
    }
    // Seed k is the byte k followed by file k, the layout the entry point takes apart: seed_3
    // begins with 3 and leads back to modes.json. The folder must already exist, as ofstream does
    // not create it.
    if (const char* dir = std::getenv("TT_CONTENT_FUZZ_SEEDS")) {
      for (size_t k = 0; k < kKinds; ++k) {
        std::ofstream out(std::string(dir) + "/seed_" + std::to_string(k), std::ios::binary);
        out.put(static_cast<char>(k));
        out << w.files.at(kFiles[k]);
      }
    }
    return w;
  }();
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Comes before the size check, so even an empty input checks the catalogue and writes the seeds.
  const World& world = TheWorld();
  if (size == 0) return 0;
  // The remainder makes every byte value valid: 9 % 7 = 2 picks levels.json.
  const std::string file = kFiles[data[0] % kKinds];
  // Built from a length, so zero bytes inside are kept. A single-byte input gives an empty file.
  const std::string contents(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto result = tt::game::LoadContent(world.Source(&file, &contents), world.options);
  // A success must carry no error and still have all 16 stages, so a changed stages.json with
  // fewer must be refused rather than loaded in part.
  if (result) {
    if (result.error || result.content->stageContainer.stages.size() != 16) std::abort();
    return 0;
  }
  // A clear error names the file it found at fault.
  if (!result.error) std::abort();
  const std::string message = result.error->message();
  // rfind with position 0 tests the beginning only: the message has to open with the source's root
  // "fuzz" and the content folder, and the reason must not be empty.
  if (message.rfind("fuzz/content/", 0) != 0 || result.error->reason.empty()) {
    std::fprintf(stderr, "unclear error: %s\n", message.c_str());
    std::abort();
  }
  return 0;
}
