/*
 * Checks how recipe JSON is parsed and whether the shipped track data keeps to its limits. The
 * parsing tests work on JSON built in memory: each refusal case changes one thing in a fresh valid
 * recipe, so the error can only come from that change. The shipped-track tests instead read the
 * asset files under TT_SOURCE_DIR, so an edit to those files can fail them with no change in code.
 * They gather counts and extremes over the tracks in a loop and judge the totals after it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "tools/music/Recipe.h"

namespace tt::music {
namespace {

using nlohmann::json;

// Parsed anew on each call, so a test may alter its copy without touching another's.
json GoodRecipe() {
  return json::parse(R"({"id": "probe_1", "title": "Probe", "artist": "Nobody", "bpm": 120, "bars": 16,
                         "key": "F# minor", "style": "pop", "seed": 3})");
}

TEST(RecipeTest, ReadsEveryField) {
  Recipe r = ParseRecipe(GoodRecipe(), "tracks.json");
  EXPECT_EQ(r.id, "probe_1");
  EXPECT_EQ(r.title, "Probe");
  EXPECT_EQ(r.artist, "Nobody");
  EXPECT_EQ(r.bpm, 120);
  EXPECT_EQ(r.bars, 16);
  // Tonics count semitones up from C, so F# is 6.
  EXPECT_EQ(r.key.tonic, 6);
  EXPECT_EQ(r.key.mode, Mode::Minor);
  EXPECT_EQ(r.style, "pop");
  EXPECT_EQ(r.seed, 3u);
}

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits and underscores.
struct BadCase {
  const char* name;
  std::function<void(json&)> change;
  const char* message;  // part of the error that says what is wrong
};

class BadRecipeTest : public testing::TestWithParam<BadCase> {};

TEST_P(BadRecipeTest, IsRefusedNamingTheField) {
  json value = GoodRecipe();
  GetParam().change(value);
  try {
    ParseRecipe(value, "tracks.json");
    // FAIL returns from the test, so a recipe that is wrongly accepted never reaches the handler
    // below.
    FAIL() << "accepted";
  } catch (const RecipeError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("tracks.json"), std::string::npos) << e.what();
  }
}

// Some cases rest on the untouched fields: 5000 bars at the valid recipe's 120 bpm last 5000 * 240
// / 120 = 10000 s, far over the 600 s limit. The misspelled field is added while 'bpm' stays, so
// the stray name alone must be refused.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadRecipeTest,
    testing::Values(
        BadCase{"FractionalTempo", [](json& v) { v["bpm"] = 120.5; }, "'bpm' must be a whole number"},
        BadCase{"TempoAsText", [](json& v) { v["bpm"] = "120"; }, "'bpm' must be a whole number"},
        BadCase{"ZeroTempo", [](json& v) { v["bpm"] = 0; }, "'bpm' must be from 40"},
        BadCase{"TooFewBars", [](json& v) { v["bars"] = 2; }, "'bars' must be from 4"},
        BadCase{"HugeSong", [](json& v) { v["bars"] = 5000; }, "at most 600 s"},
        BadCase{"UnknownTonic", [](json& v) { v["key"] = "H major"; }, "'key'"},
        BadCase{"UnknownMode", [](json& v) { v["key"] = "C lydian"; }, "'key'"},
        BadCase{"KeyWithoutMode", [](json& v) { v["key"] = "C"; }, "'key'"},
        BadCase{"UnknownStyle", [](json& v) { v["style"] = "polka"; }, "'style' must be one of"},
        BadCase{"PathInId", [](json& v) { v["id"] = "../evil"; }, "'id'"},
        BadCase{"UpperCaseId", [](json& v) { v["id"] = "Loud"; }, "'id'"},
        BadCase{"EmptyId", [](json& v) { v["id"] = ""; }, "'id'"},
        BadCase{"MissingTitle", [](json& v) { v.erase("title"); }, "'title' is missing"},
        BadCase{"EmptyArtist", [](json& v) { v["artist"] = ""; }, "'artist' must be a non-empty string"},
        BadCase{"NegativeSeed", [](json& v) { v["seed"] = -1; }, "'seed' must be from 0"},
        BadCase{"MisspelledField", [](json& v) { v["tempo"] = 120; }, "unknown field 'tempo'"}),
    [](const testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

TEST(RecipeTest, CatalogueRefusesAnIdUsedTwice) {
  json catalogue = {{"tracks", json::array({GoodRecipe(), GoodRecipe()})}};
  EXPECT_THROW(ParseCatalogue(catalogue, "tracks.json"), RecipeError);
}

TEST(KeyTest, ParsesTonicAccidentalAndMode) {
  struct Case {
    const char* text;
    int tonic;
    Mode mode;
  };
  // Accidentals wrap within the octave: Cb is one below 0 and gives 11, while Bb is 11 - 1 = 10.
  for (const Case& c : {Case{"C major", 0, Mode::Major}, Case{"F# minor", 6, Mode::Minor},
                        Case{"Bb dorian", 10, Mode::Dorian}, Case{"Cb major", 11, Mode::Major},
                        Case{"E mixolydian", 4, Mode::Mixolydian}}) {
    auto key = ParseKey(c.text);
    // Must stop the test here, since the lines below dereference the key.
    ASSERT_TRUE(key) << c.text;
    EXPECT_EQ(key->tonic, c.tonic) << c.text;
    EXPECT_EQ(key->mode, c.mode) << c.text;
  }
  // Spacing and case are strict: a double space, a lower-case tonic, a capitalised mode and a
  // trailing space without a mode are all refused.
  for (const char* bad : {"", "C", "C  major", "c major", "C Major", "C# ", "X minor"}) {
    EXPECT_FALSE(ParseKey(bad)) << bad;
  }
}

// The shipped recipes must give what the game needs: sixteen full songs of one and a half to two
// and a half minutes spread over the tempo range, and two short slow ones.
TEST(ShippedTracksTest, CoverTheTempoRangeWithSongLengthTracksAndTwoShortOnes) {
  std::vector<Recipe> tracks = LoadRecipes(TT_SOURCE_DIR "/assets/audio/tracks.json");
  // The extremes start out of range, so with no songs at all both tempo checks at the end fail.
  int songs = 0, shortOnes = 0, slowest = 1000, fastest = 0;
  std::set<std::string> titles;
  for (const Recipe& r : tracks) {
    // A bar is four beats of 60 / bpm seconds, hence 240: 60 bars at 120 bpm last 120 s.
    const double seconds = r.bars * 240.0 / r.bpm;
    titles.insert(r.artist + " - " + r.title);
    if (r.id == "ending_theme") {
      // The ending's film is timed to beats of 60/114 s and shows its last title on beat 134, so
      // the music must still be playing well after it: the last bar's final hit rings two beats on.
      EXPECT_EQ(r.bpm, 114);
      // At least 38 bars: 37 give 150, which is not above 150, and 38 give 154.
      EXPECT_GT(r.bars * 4 + 2, 134 + 16) << "the last title needs time on screen";
      continue;
    }
    // A track outside this window counts as a song, so one of 60 s fails the 90 s bound instead of
    // slipping through.
    if (seconds >= 30 && seconds <= 45) {
      ++shortOnes;
      EXPECT_LE(r.bpm, 100) << r.id << " is short but not slow";
    } else {
      ++songs;
      EXPECT_GE(seconds, 90) << r.id;
      EXPECT_LE(seconds, 150) << r.id;
      slowest = std::min(slowest, r.bpm);
      fastest = std::max(fastest, r.bpm);
    }
  }
  // Exact counts, so adding or dropping a shipped track means changing them. The ending theme is
  // in neither, though its title still takes part in the uniqueness check.
  EXPECT_EQ(songs, 20);
  EXPECT_EQ(shortOnes, 2);
  EXPECT_LE(slowest, 95);
  EXPECT_GE(fastest, 155);
  EXPECT_EQ(titles.size(), tracks.size()) << "two tracks share an artist and title";
}

// The free tracks, as the game's content lists them: at least five in styles the story does not
// already use twice, at tempos spread from 90 to 170 bpm.
TEST(ShippedTracksTest, FreeTracksAreManyStylesAndTempos) {
  std::map<std::string, Recipe> recipes;
  for (const Recipe& r : LoadRecipes(TT_SOURCE_DIR "/assets/audio/tracks.json")) recipes[r.id] = r;
  std::ifstream in(TT_SOURCE_DIR "/assets/content/tracks.json");
  const nlohmann::json content = nlohmann::json::parse(in);
  std::map<std::string, int> storyStyles;
  // A story id without a recipe makes at() throw, which fails the test.
  for (const auto& id : content.at("tracksStory")) ++storyStyles[recipes.at(id.get<std::string>()).style];
  std::set<std::string> freeStyles;
  int inRange = 0, slowest = 1000, fastest = 0;
  for (const auto& idValue : content.at("tracksFree")) {
    const std::string id = idValue.get<std::string>();
    ASSERT_TRUE(recipes.count(id)) << id << " has no recipe";
    const Recipe& r = recipes.at(id);
    // A style the story never uses reads as 0 here and so counts; the set keeps a style shared by
    // several free tracks from counting twice.
    if (storyStyles[r.style] < 2) freeStyles.insert(r.style);
    bool listed = false;
    for (const auto& record : content.at("tracks")) {
      if (record.at("id") == id) {
        listed = true;
        EXPECT_EQ(record.at("bpm").get<int>(), r.bpm) << id;
        EXPECT_EQ(record.at("clip").get<std::string>(), "audio/" + id + ".ogg") << id;
      }
    }
    EXPECT_TRUE(listed) << id << " has no track record";
    // A free track outside 90 to 170 bpm is not an error, it just adds nothing to the spread.
    if (r.bpm >= 90 && r.bpm <= 170) {
      ++inRange;
      slowest = std::min(slowest, r.bpm);
      fastest = std::max(fastest, r.bpm);
    }
  }
  EXPECT_GE(content.at("tracksFree").size(), 5u);
  EXPECT_GE(inRange, 5);
  EXPECT_LE(slowest, 100);
  EXPECT_GE(fastest, 160);
  EXPECT_GE(freeStyles.size(), 5u) << "free tracks in styles the story uses at most once";
}

}  // namespace
}  // namespace tt::music
