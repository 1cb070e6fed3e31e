/*
 * Runs LoadContent on the built assets folder and on altered copies of it, checking both the
 * catalogue it returns and the message it gives on bad input. The shipped catalogue is loaded once
 * and shared by the tests that only read it. Tests that change something make a TempAssets, edit
 * its content files, call Load and look at either the content or the error. The table from
 * Faults() feeds one parameterised test, which breaks a fresh copy for each row. Most of this
 * needs the assets to be built beforehand, and such tests fail, not skip, when they are absent.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "game/content/ContentLoader.h"
#include "game/content/TextIds.h"

namespace tt::game {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The assets come from the build folder; only the music recipe further down is read from the
// source tree.
const fs::path kAssets = fs::path(TT_BINARY_DIR) / "assets";

// A file that cannot be opened gives an empty string, on which json::parse then throws, so a wrong
// path in a test shows up as a failure.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A private copy of the shipped assets: the content files are copied so that a test can break one;
// the art and the music are linked, since no test changes them.
class TempAssets {
 public:
  // mkdtemp writes the unique name over the X characters, so the template has to be a writable
  // array and not a pointer to a literal. The unique folder keeps tests that run at the same time
  // apart.
  TempAssets() {
    char tmpl[] = "/tmp/tt_content_XXXXXX";
    root_ = mkdtemp(tmpl);
    // Without the recursive option the texts subfolder would not be copied.
    fs::copy(kAssets / "content", root_ / "content", fs::copy_options::recursive);
    // Writing below art or audio would go through the link and change the shared assets, so tests
    // may edit only what is under content.
    fs::create_directory_symlink(kAssets / "art", root_ / "art");
    fs::create_directory_symlink(kAssets / "audio", root_ / "audio");
  }
  // remove_all deletes the links themselves and does not follow them, so the shipped art and audio
  // stay. The error_code overload reports a failed removal in ec, where the other one would throw
  // out of a destructor.
  ~TempAssets() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Two objects holding the same root would both delete it, the first one while the other still
  // needs it.
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const fs::path& root() const { return root_; }
  json Read(const std::string& rel) const { return json::parse(ReadFile(root_ / rel)); }
  void Write(const std::string& rel, const json& j) const { WriteFile(root_ / rel, j.dump(2)); }
  // For text that Write cannot produce: broken syntax, or a key that occurs twice, since a json
  // object holds one value per key.
  void WriteRaw(const std::string& rel, const std::string& text) const { WriteFile(root_ / rel, text); }
  // The whole file is parsed, changed and written back. Object keys may come out in another order,
  // but arrays keep theirs, so indices such as tracks[0] still point at the same entry. It needs a
  // file that parses; json::parse throws otherwise.
  void Edit(const std::string& rel, const std::function<void(json&)>& change) const {
    json j = Read(rel);
    change(j);
    Write(rel, j);
  }
  ContentLoadResult Load() const { return LoadContent(root_.string()); }

 private:
  fs::path root_;
};

// Looks for one file only, as a sign that the asset target has run; it does not check that the
// folder is complete.
bool ShippedContentIsBuilt() { return fs::exists(kAssets / "content" / "tracks.json"); }

// A macro and not a function, because GTEST_FAIL returns from the function it stands in. Inside a
// helper it would leave the helper and the test would run on.
#define REQUIRE_SHIPPED_CONTENT() \
  if (!ShippedContentIsBuilt()) GTEST_FAIL() << "build the tt_assets target first: " << kAssets

// ---------------------------------------------------------------------------------------------
// The shipped catalogue

class ShippedContentTest : public ::testing::Test {
 protected:
  // Runs once for the suite, so its tests share one load and must not change the result. When the
  // assets are not built the pointer stays null, and SetUp then fails each test before anything
  // reads it.
  static void SetUpTestSuite() {
    if (!ShippedContentIsBuilt()) return;
    result_ = new ContentLoadResult(LoadContent(kAssets.string()));
  }
  static void TearDownTestSuite() {
    delete result_;
    result_ = nullptr;
  }
  // Follows two pointers without a check. That holds in test bodies because a fatal failure in
  // SetUp keeps the body from running.
  const Content& content() const { return *result_->content; }
  void SetUp() override {
    REQUIRE_SHIPPED_CONTENT();
    ASSERT_TRUE(*result_) << result_->error->message();
  }
  static ContentLoadResult* result_;
};
ContentLoadResult* ShippedContentTest::result_ = nullptr;

TEST_F(ShippedContentTest, HasTheTutorialAndFifteenStoryStagesWithEveryReferenceSet) {
  const auto& stages = content().stageContainer.stages;
  // An ASSERT, since the later stages[1] and the loop rely on the size. The sixteen are the
  // tutorial at index 0 and stages 1 to 15.
  ASSERT_EQ(stages.size(), 16u);
  for (size_t i = 0; i < stages.size(); ++i) {
    SCOPED_TRACE("stage " + std::to_string(i));
    EXPECT_EQ(stages[i]->stageNumber, static_cast<int>(i));
    EXPECT_EQ(stages[i]->isTutorial, i == 0);
    ASSERT_NE(stages[i]->track, nullptr);
    ASSERT_NE(stages[i]->level, nullptr);
    ASSERT_NE(stages[i]->gameMode, nullptr);
    ASSERT_NE(stages[i]->phrase, nullptr);
    EXPECT_FALSE(stages[i]->phrase->english.empty());
    EXPECT_NE(stages[i]->avatar, nullptr);
  }
  // A new game points at the first story stage, not at the tutorial.
  EXPECT_EQ(content().stageContainer.currentStage, stages[1]);
}

TEST_F(ShippedContentTest, TheStoryTracksAreTheStagesTracksInStoryOrder) {
  const auto& story = content().tracksContainer.tracksStory;
  const auto& stages = content().stageContainer.stages;
  ASSERT_EQ(story.size(), 15u);
  // The tutorial's track is not in the story list, hence the shift by one: story[0] belongs to
  // stages[1] and story[14] to stages[15]. Pointers are compared, so both lists must refer to the
  // same record, not to equal copies.
  for (size_t i = 0; i < story.size(); ++i) EXPECT_EQ(story[i], stages[i + 1]->track) << "story track " << i;
  EXPECT_FALSE(content().tracksContainer.tracksFree.empty());
  EXPECT_NE(content().tracksContainer.currentTrack, nullptr);
}

TEST_F(ShippedContentTest, HasTheSevenLevelsAndTheSixModesWithRisingMultipliers) {
  // The casts rely on the level and mode enums counting up from 0 without gaps.
  for (int i = 0; i < 7; ++i) {
    const LevelSO* level = content().FindLevel(static_cast<EnumLevels>(i));
    ASSERT_NE(level, nullptr) << ToString(static_cast<EnumLevels>(i));
    EXPECT_EQ(level->id, ToString(level->levelType));
    EXPECT_GE(level->particlesColor.size(), 2u);
  }
  EXPECT_EQ(content().levels().size(), 7u);
  ASSERT_EQ(content().modes().size(), 6u);
  // Starting from zero also requires the first mode's multiplier to be positive. Each later mode,
  // in enum order, must then pay strictly more than the one before.
  float previous = 0.0f;
  for (int i = 0; i < 6; ++i) {
    const GameModeSO* mode = content().FindMode(static_cast<EnumGameModes>(i));
    ASSERT_NE(mode, nullptr) << ToString(static_cast<EnumGameModes>(i));
    EXPECT_GT(mode->pointsMultiplier, previous) << ToString(mode->mode);
    previous = mode->pointsMultiplier;
  }
  EXPECT_EQ(content().FindMode(EnumGameModes::Normal)->pointsMultiplier, 1.0f);
}

TEST_F(ShippedContentTest, EveryLevelAndModeIsPlayedSomewhereInTheStory) {
  std::set<EnumLevels> levels;
  std::set<EnumGameModes> modes;
  for (const StageSO* s : content().stageContainer.stages) {
    levels.insert(s->level->levelType);
    modes.insert(s->gameMode->mode);
  }
  // Sets drop repeats, so seven levels and six modes mean that none of those in the catalogue is
  // left out of the story.
  EXPECT_EQ(levels.size(), 7u);
  EXPECT_EQ(modes.size(), 6u);
}

TEST_F(ShippedContentTest, EveryTextTheGameShowsHasEnglish) {
  // The ids come from the code's own list, so an id added there without an English text fails here
  // by name.
  for (const char* id : text_ids::All()) {
    const TextSO* t = content().FindText(id);
    ASSERT_NE(t, nullptr) << id;
    EXPECT_FALSE(t->english.empty()) << id;
  }
}

TEST_F(ShippedContentTest, TranslationsAreReadFromTheirOwnFiles) {
  const TextSO* perfect = content().FindText(text_ids::kGradePerfect);
  ASSERT_NE(perfect, nullptr);
  EXPECT_EQ(perfect->GetText(EnumLanguages::English), "Perfect");
  EXPECT_EQ(perfect->GetText(EnumLanguages::German), "Perfekt");
  EXPECT_EQ(perfect->GetText(EnumLanguages::Russian), "Идеально");
  EXPECT_EQ(perfect->GetText(EnumLanguages::Chinese), "完美");
  // A language name is written once, in its own language, and every language falls back to it.
  const TextSO* german = content().FindText("language.german");
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(german->GetText(EnumLanguages::Japanese), "Deutsch");
}

TEST_F(ShippedContentTest, EveryTrackHasItsClipWithoutDecodingIt) {
  for (const auto& t : content().tracks()) {
    SCOPED_TRACE(t->id);
    ASSERT_NE(t->clip, nullptr);
    EXPECT_GT(t->clip->length(), 0.0f);
    EXPECT_FALSE(t->clip->isLoaded()) << "loading the catalogue must not decode music";
    EXPECT_GT(t->bpm, 0.0f);
    // The shipped catalogue names each clip after its track: a track with the id "x" must point at
    // audio/x.ogg.
    EXPECT_EQ(t->clip->path(), (kAssets / "audio" / (t->id + ".ogg")).string());
  }
}

// The music is rendered from its own recipe; the catalogue must agree with it on ids and tempos, or
// the ball would fly off the beat.
TEST_F(ShippedContentTest, EveryTrackMatchesTheMusicRecipe) {
  // This is the recipe the music is made from, a different file from the catalogue's
  // content/tracks.json although the names match.
  const fs::path recipePath = fs::path(TT_SOURCE_DIR) / "assets" / "audio" / "tracks.json";
  ASSERT_TRUE(fs::exists(recipePath)) << recipePath;
  const json recipe = json::parse(ReadFile(recipePath));
  // The recipe may be a bare array or an object with a "tracks" array. The reference points into
  // recipe and copies nothing.
  const json& list = recipe.is_array() ? recipe : recipe.at("tracks");
  std::map<std::string, double> bpmById;
  for (const auto& r : list) bpmById[r.at("id").get<std::string>()] = r.at("bpm").get<double>();
  for (const auto& t : content().tracks()) {
    auto it = bpmById.find(t->id);
    ASSERT_NE(it, bpmById.end()) << "track " << t->id << " is not in the music recipe";
    // The recipe's tempo is read as a double and the record holds a float. Narrowing it first lets
    // a tempo that a float cannot hold exactly still compare equal.
    EXPECT_EQ(t->bpm, static_cast<float>(it->second)) << t->id;
  }
  // The ending's music scores the ending film; no run is played to it, so it has no track record.
  for (const auto& [id, bpm] : bpmById)
    if (id != "ending_theme") {
      EXPECT_NE(content().FindTrack(id), nullptr) << id << " has no record";
    }
}

TEST_F(ShippedContentTest, CommandLineLookUpsFindIdsAndListTheKnownOnes) {
  std::string error;
  const std::string firstTrack = content().tracks().front()->id;
  EXPECT_EQ(content().ResolveTrack(firstTrack, &error), content().tracks().front().get());
  // Names given on the command line match in any case, as "beach" and "SPLIT" show. The content
  // files are stricter: a stage whose level is "beach" is refused in the fault table below.
  EXPECT_EQ(content().ResolveLevel("beach", &error), content().FindLevel(EnumLevels::Beach));
  EXPECT_EQ(content().ResolveMode("SPLIT", &error), content().FindMode(EnumGameModes::Split));

  EXPECT_EQ(content().ResolveTrack("no-such-track", &error), nullptr);
  EXPECT_NE(error.find("unknown track \"no-such-track\""), std::string::npos) << error;
  EXPECT_NE(error.find(firstTrack), std::string::npos) << "the known ids are listed: " << error;
  EXPECT_EQ(content().ResolveLevel("Moon", &error), nullptr);
  // The names are searched as one string, so their order and the separators are part of what is
  // checked.
  EXPECT_NE(error.find("Stadium, Yard, Gym, Playground, Factory, Beach, Attic"), std::string::npos) << error;
  EXPECT_EQ(content().ResolveMode("Hard", &error), nullptr);
  EXPECT_NE(error.find("Normal, Double, Wind, Dark, Hidden, Split"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------------
// Changes a modder makes

TEST(ContentChangeTest, ANewTrackWithANewClipAppearsWithoutACodeChange) {
  // Has to come before TempAssets, whose constructor copies the content folder and would throw if
  // it did not exist.
  REQUIRE_SHIPPED_CONTENT();
  TempAssets assets;
  const json tracks = assets.Read("content/tracks.json");
  const std::string existing = tracks["tracks"][0]["clip"].get<std::string>();
  // The new clip goes under content because audio is a link to the shared folder. Copying an
  // existing clip gives the loader a real sound file to open.
  fs::copy_file(assets.root() / existing, assets.root() / "content" / "new-song.ogg");
  assets.Edit("content/tracks.json", [](json& j) {
    // The entry has no cover, which is allowed and leaves the pointer null. A tempo of 133.5 is
    // exact in a float, so it can be compared for equality below.
    j["tracks"].push_back({{"id", "new-song"},
                           {"clip", "content/new-song.ogg"},
                           {"bpm", 133.5},
                           {"artist", "A Modder"},
                           {"track", "New Song"},
                           {"isFavorite", true}});
    j["tracksFree"].push_back("new-song");
  });
  const auto result = assets.Load();
  ASSERT_TRUE(result) << result.error->message();
  std::string error;
  const TrackSO* t = result.content->ResolveTrack("new-song", &error);
  ASSERT_NE(t, nullptr) << error;
  EXPECT_EQ(t->bpm, 133.5f);
  EXPECT_EQ(t->artist, "A Modder");
  EXPECT_TRUE(t->isFavorite);
  EXPECT_EQ(t->cover, nullptr);
  EXPECT_EQ(result.content->tracksContainer.tracksFree.back(), t);
}

TEST(ContentChangeTest, AMissingOrEmptyTranslationFallsBackToEnglish) {
  REQUIRE_SHIPPED_CONTENT();
  TempAssets assets;
  // A translation file may be absent altogether, while a missing en.json is an error, as the fault
  // table shows. Spanish is left alone to show that the fallback touches only the languages that
  // lack the text.
  fs::remove(assets.root() / "content/texts/de.json");
  assets.Edit("content/texts/fr.json", [](json& j) { j["grade.perfect"] = ""; });
  const auto result = assets.Load();
  ASSERT_TRUE(result) << result.error->message();
  const TextSO* perfect = result.content->FindText(text_ids::kGradePerfect);
  EXPECT_EQ(perfect->GetText(EnumLanguages::German), "Perfect");
  EXPECT_EQ(perfect->GetText(EnumLanguages::French), "Perfect");
  EXPECT_EQ(perfect->GetText(EnumLanguages::Spanish), "Perfecto");
}

TEST(ContentChangeTest, NotesForTheDesignersAreSkipped) {
  REQUIRE_SHIPPED_CONTENT();
  TempAssets assets;
  assets.Edit("content/levels.json", [](json& j) { j["levels"][0]["_why"] = "night match"; });
  // Text files too, in English and in a translation, whatever the note's value is; an id that
  // merely contains an underscore is still a text id and still checked.
  assets.Edit("content/texts/en.json", [](json& j) { j["_note"] = "phrases are chat lines"; });
  assets.Edit("content/texts/pl.json", [](json& j) {
    j["_note"] = json::array({"keep it short"});
    j["_"] = 3;
  });
  const auto result = assets.Load();
  ASSERT_TRUE(result) << result.error->message();
  // Skipping means that no text record is made, so a note cannot be looked up as if it were a
  // text.
  EXPECT_EQ(result.content->FindText("_note"), nullptr);
  EXPECT_EQ(result.content->FindText("_"), nullptr);

  // A fresh copy, so that the extra id is its only change and the only possible cause of the
  // refusal. The underscore in "ui_play" is not at the start, so it does not mark a note.
  TempAssets typo;
  typo.Edit("content/texts/pl.json", [](json& j) { j["ui_play"] = "Graj"; });
  const auto rejected = typo.Load();
  ASSERT_FALSE(rejected);
  EXPECT_NE(rejected.error->message().find("ui_play"), std::string::npos) << rejected.error->message();
}

// ---------------------------------------------------------------------------------------------
// Each fault on its own, with the message that names it

struct Fault {
  const char* name;
  // The message must contain this path, which is the file where the loader notices the fault. That
  // need not be the edited one: the row "phrase text missing in English" edits the text files, but
  // the error is reported for stages.json.
  const char* file;                       // the file that is broken
  std::function<void(TempAssets&)> make;  // breaks it
  // Each piece is searched for on its own, so their order here does not matter. The index in a
  // piece such as "tracks[1]" has to match the entry that make changes.
  std::vector<std::string> expected;      // pieces the message must hold
};

// GoogleTest finds this through the namespace of Fault. Without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

void EditJson(TempAssets& a, const char* rel, const std::function<void(json&)>& f) { a.Edit(rel, f); }

// Building the table touches no files: each row only stores a function, which runs later on the
// copy made by its own test. A row should break one thing only, because a load reports a single
// error and a second fault could hide the first.
std::vector<Fault> Faults() {
  const char* tracks = "content/tracks.json";
  const char* stages = "content/stages.json";
  const char* levels = "content/levels.json";
  const char* modes = "content/modes.json";
  const char* build = "content/build.json";
  const char* en = "content/texts/en.json";
  // The returned function runs long after this one has ended, so it captures rel and f by value.
  // References would dangle; the copied pointer is fine because the paths are string literals.
  auto edit = [](const char* rel, std::function<void(json&)> f) {
    return [rel, f](TempAssets& a) { EditJson(a, rel, f); };
  };
  return {
      {"zero tempo",
       tracks,
       edit(tracks, [](json& j) { j["tracks"][0]["bpm"] = 0; }),
       {"tracks[0] \"", "field \"bpm\"", "must be a positive number"}},
      {"negative tempo",
       tracks,
       edit(tracks, [](json& j) { j["tracks"][1]["bpm"] = -120; }),
       {"tracks[1] \"", "field \"bpm\"", "positive"}},
      {"tempo as text",
       tracks,
       edit(tracks, [](json& j) { j["tracks"][0]["bpm"] = "fast"; }),
       {"field \"bpm\"", "must be a number, got a string"}},
      {"tempo missing",
       tracks,
       edit(tracks, [](json& j) { j["tracks"][0].erase("bpm"); }),
       {"field \"bpm\"", "is missing"}},
      {"clip file missing",
       tracks,
       edit(tracks, [](json& j) { j["tracks"][0]["clip"] = "audio/nothing.ogg"; }),
       {"tracks[0] \"", "field \"clip\"", "nothing.ogg"}},
      {"clip not a sound",
       tracks,
       edit(tracks, [](json& j) { j["tracks"][0]["clip"] = "art/covers/vinyl.svg"; }),
       {"field \"clip\"", "vinyl.svg"}},
      {"clip is a folder",
       tracks,
       edit(tracks, [](json& j) { j["tracks"][0]["clip"] = "audio"; }),
       {"field \"clip\"", "not a regular file"}},
      {"clip outside the assets",
       tracks,
       edit(tracks, [](json& j) { j["tracks"][0]["clip"] = "../../etc/passwd"; }),
       {"field \"clip\"", "must not leave the assets folder"}},
      {"clip by absolute path",
       tracks,
       edit(tracks, [](json& j) { j["tracks"][0]["clip"] = "/dev/zero"; }),
       {"field \"clip\"", "must be relative"}},
      {"cover not a picture",
       tracks,
       edit(tracks, [](json& j) { j["tracks"][0]["cover"] = "content/tracks.json"; }),
       {"field \"cover\""}},
      {"duplicate track id",
       tracks,
       edit(tracks, [](json& j) { j["tracks"][1]["id"] = j["tracks"][0]["id"]; }),
       {"tracks[1] \"", "field \"id\"", "used by another track"}},
      {"unknown current track",
       tracks,
       edit(tracks, [](json& j) { j["currentTrack"] = "ghost"; }),
       {"field \"currentTrack\"", "unknown track \"ghost\"", "known tracks: "}},
      {"unknown story track",
       tracks,
       edit(tracks, [](json& j) { j["tracksStory"][3] = "ghost"; }),
       {"field \"tracksStory[3]\"", "\"ghost\""}},
      {"no story tracks",
       tracks,
       edit(tracks, [](json& j) { j["tracksStory"] = json::array(); }),
       {"field \"tracksStory\"", "at least one"}},
      {"misspelt track field",
       tracks,
       edit(tracks, [](json& j) { j["tracks"][2]["artits"] = j["tracks"][2]["artist"]; }),
       {"tracks[2] \"", "field \"artits\"", "not a known field"}},
      {"fifteen stages",
       stages,
       edit(stages, [](json& j) { j["stages"].erase(15); }),
       {"field \"stages\"", "exactly 16", "got 15"}},
      {"stage without track",
       stages,
       edit(stages, [](json& j) { j["stages"][4].erase("track"); }),
       {"stages[4]", "field \"track\"", "is missing"}},
      {"stage with unknown track",
       stages,
       edit(stages, [](json& j) { j["stages"][4]["track"] = "ghost"; }),
       {"stages[4]", "field \"track\"", "unknown track \"ghost\""}},
      {"stage with unknown level",
       stages,
       edit(stages, [](json& j) { j["stages"][2]["level"] = "Moon"; }),
       {"stages[2]", "field \"level\"", "unknown level \"Moon\"", "Stadium"}},
      {"stage level in wrong case",
       stages,
       edit(stages, [](json& j) { j["stages"][2]["level"] = "beach"; }),
       {"stages[2]", "field \"level\"", "\"beach\""}},
      {"stage with unknown mode",
       stages,
       edit(stages, [](json& j) { j["stages"][7]["gameMode"] = "Hard"; }),
       {"stages[7]", "field \"gameMode\"", "unknown mode \"Hard\""}},
      {"stage with unknown phrase",
       stages,
       edit(stages, [](json& j) { j["stages"][9]["phrase"] = "stage.99"; }),
       {"stages[9]", "field \"phrase\"", "stage.99", "en.json"}},
      {"stage avatar missing",
       stages,
       edit(stages, [](json& j) { j["stages"][3]["avatar"] = "art/avatars/nobody.svg"; }),
       {"stages[3]", "field \"avatar\"", "nobody.svg"}},
      {"stage avatar null",
       stages,
       edit(stages, [](json& j) { j["stages"][3]["avatar"] = nullptr; }),
       {"stages[3]", "field \"avatar\"", "must be a string"}},
      {"stage number out of place",
       stages,
       edit(stages, [](json& j) { j["stages"][5]["stageNumber"] = 6; }),
       {"stages[5]", "field \"stageNumber\"", "(5), got 6"}},
      {"two tutorials",
       stages,
       edit(stages, [](json& j) { j["stages"][8]["isTutorial"] = true; }),
       {"stages[8]", "field \"isTutorial\"", "only stage 0"}},
      {"one particle colour",
       levels,
       edit(levels, [](json& j) { j["levels"][3]["particlesColor"] = json::array({"#FFFFFFFF"}); }),
       {"levels[3] \"", "field \"particlesColor\"", "at least two colours"}},
      {"bad colour",
       levels,
       edit(levels, [](json& j) { j["levels"][1]["ballColor"] = "#12"; }),
       {"levels[1] \"", "field \"ballColor\"", "#RRGGBB"}},
      {"colour channel above one",
       levels,
       edit(levels,
            [](json& j) {
              // The first two channels are within range, so only the 255 can cause the refusal.
              j["levels"][1]["ballSecondColor"] = json::array({1, 0.5, 255});
            }),
       {"field \"ballSecondColor\"", "outside 0..1"}},
      {"bad particle colour",
       levels,
       edit(levels, [](json& j) { j["levels"][0]["particlesColor"][1] = "#GGGGGG"; }),
       {"field \"particlesColor[1]\""}},
      {"unknown level type",
       levels,
       edit(levels, [](json& j) { j["levels"][2]["levelType"] = "Moon"; }),
       {"levels[2] \"", "field \"levelType\"", "Stadium, Yard"}},
      {"background missing",
       levels,
       edit(levels, [](json& j) { j["levels"][0]["background"] = "art/levels/none.svg"; }),
       {"levels[0] \"", "field \"background\"", "none.svg"}},
      {"table not a picture",
       levels,
       edit(levels, [](json& j) { j["levels"][0]["table"] = "content/levels.json"; }),
       {"levels[0] \"", "field \"table\""}},
      {"duplicate level id",
       levels,
       edit(levels, [](json& j) { j["levels"][4]["id"] = "Yard"; }),
       {"levels[4] \"Yard\"", "field \"id\"", "used by another level"}},
      {"zero multiplier",
       modes,
       edit(modes, [](json& j) { j["modes"][2]["pointsMultiplier"] = 0; }),
       {"modes[2] \"", "field \"pointsMultiplier\"", "positive"}},
      {"unknown mode kind",
       modes,
       edit(modes, [](json& j) { j["modes"][0]["mode"] = "Easy"; }),
       {"modes[0] \"", "field \"mode\"", "Normal, Double"}},
      {"duplicate mode id",
       modes,
       edit(modes, [](json& j) { j["modes"][1]["id"] = "Normal"; }),
       {"modes[1] \"Normal\"", "field \"id\"", "used by another mode"}},
      {"build flag not a boolean",
       build,
       edit(build, [](json& j) { j["isNintendoAsiaBuild"] = "yes"; }),
       {"field \"isNintendoAsiaBuild\"", "true or false"}},
      {"build flag missing",
       build,
       edit(build, [](json& j) { j.erase("isNintendoAsiaBuild"); }),
       {"field \"isNintendoAsiaBuild\"", "is missing"}},
      {"game text missing in English",
       en,
       edit(en, [](json& j) { j.erase("win.points"); }),
       {"\"win.points\"", "is missing; the game shows this text"}},
      {"empty English text",
       en,
       edit(en, [](json& j) { j["ui.play"] = ""; }),
       {"\"ui.play\"", "must not be empty"}},
      {"English text not a string",
       en,
       edit(en, [](json& j) { j["ui.play"] = 3; }),
       {"\"ui.play\"", "must be a string"}},
      {"phrase text missing in English",
       stages,
       [](TempAssets& a) {
         // The phrase is removed from every language. Left in a translation, it would be an id the
         // English file lacks, which is a fault of its own, as the next row shows. Erasing a key
         // that a file does not have does nothing.
         for (const auto& file : fs::directory_iterator(a.root() / "content/texts"))
           a.Edit("content/texts/" + file.path().filename().string(),
                  [](json& j) { j.erase("stage.4.phrase"); });
       },
       {"stages[4]", "field \"phrase\"", "stage.4.phrase"}},
      {"translation of an unknown id",
       "content/texts/de.json",
       edit("content/texts/de.json", [](json& j) { j["grade.perfcet"] = "Perfekt"; }),
       {"\"grade.perfcet\"", "not a text id of the English file"}},
      {"duplicate text id",
       en,
       [](TempAssets& a) {
         // Written as raw text because an edit through json would keep just one of the two
         // entries. It also replaces the whole file, so the duplicate has to be reported ahead of
         // all the texts that are now missing.
         a.WriteRaw("content/texts/en.json", "{\"ui.play\": \"Play\", \"ui.play\": \"Go\"}");
       },
       {"field \"ui.play\"", "appears twice"}},
      {"English file missing",
       en,
       [](TempAssets& a) { fs::remove(a.root() / "content/texts/en.json"); },
       {"is missing"}},
      {"tracks file missing",
       tracks,
       [](TempAssets& a) { fs::remove(a.root() / "content/tracks.json"); },
       {"is missing"}},
      {"broken JSON",
       levels,
       [](TempAssets& a) {
         a.WriteRaw("content/levels.json", "{\n  \"levels\": [\n    {\"id\": \"x\",,}\n  ]\n}");
       },
       {"not valid JSON", "line 3"}},
      {"not an object",
       modes,
       [](TempAssets& a) { a.WriteRaw("content/modes.json", "[1, 2, 3]"); },
       {"must hold an object, got an array"}},
      {"deep nesting",
       build,
       [](TempAssets& a) {
         // The brackets balance, so this is well-formed JSON and only its depth of 5000 can make
         // parsing stop. The depth must also be reported ahead of the outer value being an array
         // instead of an object.
         a.WriteRaw("content/build.json", std::string(5000, '[') + std::string(5000, ']'));
       },
       {"nested too deeply"}},
  };
}

// Adds nothing to the base; it gives the parameterised tests their suite name and the type of
// their parameter.
class ContentFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(ContentFaultTest, StopsWithAMessageNamingTheFileTheEntryAndTheField) {
  REQUIRE_SHIPPED_CONTENT();
  const Fault& f = GetParam();
  TempAssets assets;
  // The copy is intact until this call, so whatever error follows comes from this row's change.
  f.make(assets);
  const auto result = assets.Load();
  ASSERT_FALSE(result) << f.name << " was not noticed";
  ASSERT_TRUE(result.error.has_value());
  // A failed load hands back no partly filled catalogue: there is either content or an error.
  EXPECT_EQ(result.content, nullptr);
  const std::string message = result.error->message();
  // The full path inside the temporary folder is expected, not just the file name, so the message
  // leads to the copy that was actually loaded.
  EXPECT_NE(message.find((assets.root() / f.file).string()), std::string::npos)
      << "names the file " << f.file << ": " << message;
  for (const auto& piece : f.expected)
    EXPECT_NE(message.find(piece), std::string::npos) << piece << " in: " << message;
}

INSTANTIATE_TEST_SUITE_P(EachFault, ContentFaultTest, ::testing::ValuesIn(Faults()),
                         [](const ::testing::TestParamInfo<Fault>& p) {
                           // Test names may hold only letters, digits and underscores, so "zero
                           // tempo" becomes zero_tempo. Names must also be unique, so two rows may
                           // not differ in punctuation or spaces alone.
                           std::string n;
                           // The cast matters because isalnum is undefined for negative values,
                           // which a plain char can have.
                           for (const char* c = p.param.name; *c; ++c)
                             n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return n;
                         });

TEST(ContentFaultMessageTest, AMessageReadsFileEntryFieldReason) {
  // The values are given in the order file, entry, field, reason. This test fixes the order and
  // punctuation of the whole message, which the fault table does not check.
  const ContentError e{"assets/content/tracks.json", "tracks[3] \"intro\"", "bpm",
                       "must be a positive number, got 0"};
  EXPECT_EQ(
      e.message(),
      "assets/content/tracks.json: tracks[3] \"intro\": field \"bpm\": must be a positive number, got 0");
  // An empty entry or field drops out together with its separator, so a fault of a whole file
  // reads as the file and the reason alone.
  EXPECT_EQ((ContentError{"f.json", "", "", "is missing"}).message(), "f.json: is missing");
}

TEST(ContentFaultMessageTest, AMissingAssetsFolderIsAnErrorNotACrash) {
  const auto result = LoadContent("/nonexistent/tt-assets");
  ASSERT_FALSE(result);
  // With nothing there at all, the English texts are the file reported, so they are the first
  // missing file the loader complains about.
  EXPECT_NE(result.error->message().find("/nonexistent/tt-assets/content/texts/en.json: is missing"),
            std::string::npos)
      << result.error->message();
}

}  // namespace
}  // namespace tt::game
