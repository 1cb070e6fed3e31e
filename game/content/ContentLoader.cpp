#include "game/content/ContentLoader.h"

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/audio/AudioClip.h"
#include "engine/core/BoundedJson.h"
#include "engine/render/Sprite.h"
#include "game/content/TextIds.h"

namespace tt::game {

// Empty parts are left out with their separators, so a fault of a whole file reads "file: reason".
// File a/tracks.json, entry tracks[3], field bpm and reason "is missing" give a/tracks.json:
// tracks[3]: field "bpm": is missing.
std::string ContentError::message() const {
  std::string m = file;
  if (!entry.empty()) m += ": " + entry;
  if (!field.empty()) m += ": field \"" + field + "\"";
  m += ": " + reason;
  return m;
}

const char* LanguageFileStem(EnumLanguages language) {
  switch (language) {
    case EnumLanguages::English:
      return "en";
    case EnumLanguages::Russian:
      return "ru";
    case EnumLanguages::German:
      return "de";
    case EnumLanguages::Turkish:
      return "tr";
    case EnumLanguages::Spanish:
      return "es";
    case EnumLanguages::French:
      return "fr";
    case EnumLanguages::Polish:
      return "pl";
    case EnumLanguages::Portuguese:
      return "pt";
    case EnumLanguages::Norwegian:
      return "nb";
    case EnumLanguages::Czech:
      return "cs";
    case EnumLanguages::Chinese:
      return "zh-Hans";
    case EnumLanguages::ChineseTr:
      return "zh-Hant";
    case EnumLanguages::Japanese:
      return "ja";
    case EnumLanguages::Korean:
      return "ko";
  }
  // Reached only by a value outside the cases above. With no default label, a compiler that checks
  // enum switches can point out a new language without a case.
  return "en";
}

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// LoadTexts casts 0 to 13 to EnumLanguages, so this has to grow with the enum and with
// LanguageFileStem; a language numbered past it would not be read.
constexpr int kLanguageCount = 14;
// The wrong-count message in LoadStages spells out 16 and 1..15 as text, so change it along with
// this.
constexpr int kStageCount = 16;  // the tutorial and 15 story stages
// Objects and arrays count together. The parser reports the outermost one at depth 0, so 32 levels
// pass and a 33rd is refused.
constexpr int kMaxJsonDepth = 32;
// 16 * 1,048,576 = 16,777,216 bytes; a file of exactly this size is still read. Only the reader
// made by FromFolder applies the limit.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

const char* const kTracksFile = "content/tracks.json";
const char* const kLevelsFile = "content/levels.json";
const char* const kModesFile = "content/modes.json";
const char* const kStagesFile = "content/stages.json";
const char* const kBuildFile = "content/build.json";

// Thrown inside the loader only; LoadContent turns it into the returned error.
struct Failure {
  // Failure does not derive from std::exception, so when the parser callback in ReadJson throws
  // it, the handlers for JSON exceptions there let it pass unchanged.
  ContentError error;
};

// The braces fill ContentError in member order, so reordering that struct would silently mix up
// the messages. Being noreturn lets callers test a pointer, call this, and use the pointer
// afterwards without an else.
[[noreturn]] void Fail(std::string file, std::string entry, std::string field, std::string reason) {
  throw Failure{{std::move(file), std::move(entry), std::move(field), std::move(reason)}};
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// References between records are exact; the message lists what there is to choose from.
std::string UnknownReference(const char* kind, const char* plural, const std::string& id,
                             const std::vector<std::string>& known) {
  std::string list;
  for (const auto& k : known) list += (list.empty() ? "" : ", ") + k;
  return "names the unknown " + std::string(kind) + " " + Quoted(id) + " (known " + plural + ": " + list +
         ")";
}

const char* TypeName(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "an array";
    case json::value_t::string:
      return "a string";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number";
    default:
      return "something else";
  }
}

// Compares the name with ToString for 0 to N - 1, so the match is exact, case included. The enum
// has to run from 0 without gaps and N has to be its count, or valid names are refused. On failure
// *out is left untouched.
template <class E, int N>
bool ParseEnumName(const std::string& name, E* out) {
  for (int i = 0; i < N; ++i) {
    if (name == ToString(static_cast<E>(i))) {
      *out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

template <class E, int N>
std::string EnumNames() {
  std::string s;
  for (int i = 0; i < N; ++i) {
    if (i) s += ", ";
    s += ToString(static_cast<E>(i));
  }
  return s;
}

// A record object being read: every accessor names the file, the entry and the field when the value
// is missing or wrong, and CheckKeys catches fields that nothing reads.
class Entry {
 public:
  // Keeps a reference to the value, so the parsed file must outlive the Entry; the Load methods
  // hold both as locals. The check uses file_ and name_ because the parameters have been moved
  // from by then.
  Entry(const json& value, std::string file, std::string name)
      : v_(value), file_(std::move(file)), name_(std::move(name)) {
    if (!v_.is_object()) Fail(file_, name_, "", std::string("must be an object, got ") + TypeName(v_));
  }

  const std::string& file() const { return file_; }
  const std::string& name() const { return name_; }
  // Records start with a positional name such as tracks[3]; the id is added once it has been read,
  // so later messages show both.
  void Rename(std::string name) { name_ = std::move(name); }
  [[noreturn]] void Fault(const std::string& field, const std::string& reason) const {
    Fail(file_, name_, field, reason);
  }

  // Null when absent (or, with nullAsAbsent, null).
  const json* Find(const std::string& field, bool nullAsAbsent = false) const {
    auto it = v_.find(field);
    if (it == v_.end() || (nullAsAbsent && it->is_null())) return nullptr;
    return &*it;
  }
  // A field set to null counts as present here, so it is reported by the caller's type check
  // instead, as in "must be a string, got null".
  const json& Require(const std::string& field) const {
    const json* f = Find(field);
    if (!f) Fault(field, "is missing");
    return *f;
  }

  std::string String(const std::string& field, bool allowEmpty = false) const {
    const json& f = Require(field);
    if (!f.is_string()) Fault(field, std::string("must be a string, got ") + TypeName(f));
    std::string s = f.get<std::string>();
    // CheckRelativePath relies on this when it looks at the first character of a path without
    // testing for an empty one.
    if (s.empty() && !allowEmpty) Fault(field, "must not be empty");
    return s;
  }

  float PositiveFloat(const std::string& field) const {
    const json& f = Require(field);
    if (!f.is_number()) Fault(field, std::string("must be a number, got ") + TypeName(f));
    const double d = f.get<double>();
    // Checked as a double before narrowing: 1e39 is finite here but lies beyond FLT_MAX, about
    // 3.4e38, so a float could not hold it. Zero is refused along with negatives.
    if (!std::isfinite(d) || d <= 0.0 || d > FLT_MAX)
      Fault(field, "must be a positive number, got " + f.dump());
    return static_cast<float>(d);
  }

  int32_t Int(const std::string& field) const {
    const json& f = Require(field);
    // Goes by how the number is written: 3 passes, but 3.0 is parsed as a float and refused.
    if (!f.is_number_integer())
      Fault(field, std::string("must be a whole number, got ") + (f.is_number() ? f.dump() : TypeName(f)));
    // Unsigned values are compared as uint64_t, since one above INT64_MAX would turn negative when
    // read as int64_t. 3000000000 exceeds 2147483647 and is refused, while -5 takes the signed
    // branch and passes.
    if (f.is_number_unsigned() ? f.get<uint64_t>() > INT32_MAX
                               : (f.get<int64_t>() < INT32_MIN || f.get<int64_t>() > INT32_MAX))
      Fault(field, "is out of range: " + f.dump());
    return static_cast<int32_t>(f.get<int64_t>());
  }

  // Passing nullopt makes the field mandatory. The fallback covers only an absent field: an
  // explicit null or a 0 is a type error.
  bool Bool(const std::string& field, std::optional<bool> fallback) const {
    const json* f = Find(field);
    if (!f) {
      if (fallback) return *fallback;
      Fault(field, "is missing");
    }
    if (!f->is_boolean()) Fault(field, std::string("must be true or false, got ") + TypeName(*f));
    return f->get<bool>();
  }

  // The list must match the fields that the calling Load method reads: a new field left out of it
  // would be refused in every file that uses it.
  void CheckKeys(std::initializer_list<const char*> known) const {
    for (auto it = v_.begin(); it != v_.end(); ++it) {
      const std::string& key = it.key();
      if (!key.empty() && key[0] == '_') continue;  // a designer's note
      bool ok = false;
      for (const char* k : known) ok = ok || key == k;
      if (!ok) {
        std::string list;
        for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
        Fault(key, "is not a known field (known: " + list + ")");
      }
    }
  }

 private:
  const json& v_;
  std::string file_, name_;
};

// Pictures and clips are named relative to the assets folder and must stay inside it.
void CheckRelativePath(const Entry& e, const std::string& field, const std::string& path) {
  // Bytes are taken as unsigned so that UTF-8 letters, 0x80 and up, pass; as negative chars they
  // would compare below 0x20.
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f || c == '\\') e.Fault(field, "contains a character not allowed in a path");
  if (path.front() == '/') e.Fault(field, "must be relative to the assets folder, got " + Quoted(path));
  std::stringstream parts(path);
  std::string part;
  // Compares whole path parts, so art/../x.png is refused while art/a..b.png passes.
  while (std::getline(parts, part, '/'))
    if (part == "..") e.Fault(field, "must not leave the assets folder, got " + Quoted(path));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Alpha is 1 when left out. The value is passed apart from the field name so that array elements
// can be reported under names such as particlesColor[1].
Color ParseColor(const Entry& e, const std::string& field, const json& v) {
  const char* form = "must be \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b] / [r, g, b, a] with channels in 0..1";
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
      e.Fault(field, std::string(form) + ", got " + Quoted(s));
    float ch[4] = {1, 1, 1, 1};
    // Takes two digits per channel, starting after the '#'. For "#FF8000", FF gives 255 / 255 = 1,
    // 80 gives 128 / 255, about 0.502, 00 gives 0, and alpha keeps its 1.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) e.Fault(field, std::string(form) + ", got " + Quoted(s));
      ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {ch[0], ch[1], ch[2], ch[3]};
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) e.Fault(field, std::string(form) + ", got " + v.dump());
      const double d = v[i].get<double>();
      if (!(d >= 0.0 && d <= 1.0)) e.Fault(field, "has a channel outside 0..1: " + v.dump());
      ch[i] = static_cast<float>(d);
    }
    return {ch[0], ch[1], ch[2], ch[3]};
  }
  e.Fault(field, std::string(form) + ", got " + TypeName(v));
}

std::string ParseErrorReason(const JsonFault& err, const std::string& text) {
  // Count lines up to the failing byte ourselves: the library's message quotes raw input.
  size_t line = 1, column = 1;
  const size_t end = std::min(text.size(), err.byte > 0 ? err.byte - 1 : 0);
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  std::string what = err.detail;
  const auto colon = what.find(": ");
  std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
  const auto lastRead = detail.find("; last read");
  if (lastRead != std::string::npos) detail.resize(lastRead);
  return "is not valid JSON (line " + std::to_string(line) + ", column " + std::to_string(column) +
         "): " + detail;
}

class Loader {
 public:
  // Only references are stored, so source and options have to live as long as the Loader;
  // LoadContent keeps it within its own call.
  Loader(const ContentSource& source, const ContentLoadOptions& options) : src_(source), options_(options) {}

  std::unique_ptr<Content> Run();

 private:
  std::string Shown(const std::string& rel) const { return src_.root.empty() ? rel : src_.root + "/" + rel; }

  // Reads and parses one file; returns false for an absent optional file.
  bool ReadJson(const std::string& rel, bool required, json* out);
  std::shared_ptr<AudioClip> Clip(const Entry& e, const std::string& field);
  std::shared_ptr<Sprite> Picture(const Entry& e, const std::string& field, bool optional);

  void LoadTexts();
  void CheckRequiredTexts(const std::string& rel, const json& english);
  void LoadTracks();
  void LoadLevels();
  void LoadModes();
  void LoadStages();
  void LoadBuild();

  const ContentSource& src_;
  const ContentLoadOptions& options_;
  std::unique_ptr<Content> content_ = std::make_unique<Content>();
  // Keyed by the path as written: records naming the same path share one clip, while two spellings
  // such as a/b and a//b are opened separately.
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

}  // namespace

// Fills the Content's private record lists for the loader.
class ContentBuilder {
 public:
  static auto& Tracks(Content& c) { return c.tracks_; }
  static auto& Levels(Content& c) { return c.levels_; }
  static auto& Modes(Content& c) { return c.modes_; }
  static auto& Stages(Content& c) { return c.stages_; }
  static auto& Texts(Content& c) { return c.texts_; }
};

namespace {

bool Loader::ReadJson(const std::string& rel, bool required, json* out) {
  const std::string shown = Shown(rel);
  std::string text, error;
  bool missing = false;
  if (!src_.readFile || !src_.readFile(rel, &text, &missing, &error)) {
    if (missing && !required) return false;
    Fail(shown, "", "", missing ? "is missing" : (error.empty() ? "cannot be read" : error));
  }

  // Duplicate keys would silently keep the last value; nesting is bounded so that nothing
  // downstream recurses without limit on hostile input. Linear in the text, whatever its shape.
  JsonFault fault;
  std::string why;
  auto parsed = ParseBoundedJson(text, {kMaxFileBytes, kMaxJsonDepth, true}, &why, nullptr, &fault);
  if (!parsed) {
    switch (fault.kind) {
      case JsonFault::Kind::TooDeep:
        Fail(shown, "", "", "is nested too deeply");
      case JsonFault::Kind::DuplicateKey:
        Fail(shown, "", fault.key, "appears twice in the same object");
      case JsonFault::Kind::TooLarge:
        Fail(shown, "", "", "is " + why);
      default:
        Fail(shown, "", "", ParseErrorReason(fault, text));
    }
  }
  *out = std::move(*parsed);
  if (!out->is_object()) Fail(shown, "", "", std::string("must hold an object, got ") + TypeName(*out));
  return true;
}

std::shared_ptr<AudioClip> Loader::Clip(const Entry& e, const std::string& field) {
  const std::string path = e.String(field);
  CheckRelativePath(e, field, path);
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second;
  std::string error;
  std::shared_ptr<AudioClip> clip = src_.openClip ? src_.openClip(path, &error) : nullptr;
  if (!clip) e.Fault(field, error.empty() ? "cannot open the clip " + Quoted(path) : error);
  // Tested before the clip is cached, so whatever a later record finds in clips_ has passed this
  // check.
  if (clip->samples() <= 0 || clip->frequency() <= 0 || clip->channels() <= 0)
    e.Fault(field, "the clip " + Quoted(path) + " holds no sound");
  clips_[path] = clip;
  return clip;
}

std::shared_ptr<Sprite> Loader::Picture(const Entry& e, const std::string& field, bool optional) {
  // Only an optional picture may be absent or null, and it yields nullptr. For a required one,
  // e.String below reports either as a fault.
  if (optional && !e.Find(field, /*nullAsAbsent=*/true)) return nullptr;
  const std::string path = e.String(field);
  CheckRelativePath(e, field, path);
  auto it = sprites_.find(path);
  if (it != sprites_.end()) return it->second;
  std::string error;
  std::shared_ptr<Sprite> sprite = src_.loadSprite ? src_.loadSprite(path, &error) : nullptr;
  if (!sprite) e.Fault(field, error.empty() ? "cannot load the picture " + Quoted(path) : error);
  sprites_[path] = sprite;
  return sprite;
}

// Checked before any translation is read, so that a text lost from English is reported as such and
// not as a translation of an unknown id.
void Loader::CheckRequiredTexts(const std::string& rel, const json& english) {
  // Ids from the options are added to the game's own list, not used in its place; with
  // useGameTextIds off, they are the whole list.
  std::vector<std::string> required = options_.requiredTextIds;
  if (options_.useGameTextIds)
    for (const char* id : text_ids::All()) required.emplace_back(id);
  // Tests presence only; LoadTexts checks type and emptiness as it walks the English entries right
  // after.
  for (const auto& id : required)
    if (!english.contains(id)) Fail(Shown(rel), Quoted(id), "", "is missing; the game shows this text");
}

void Loader::LoadTexts() {
  auto& texts = ContentBuilder::Texts(*content_);
  // The English pass creates the text records and the other passes only fill slots in them, so
  // English has to come before every other language in this loop.
  for (int i = 0; i < kLanguageCount; ++i) {
    const auto language = static_cast<EnumLanguages>(i);
    const bool english = language == EnumLanguages::English;
    const std::string rel = std::string("content/texts/") + LanguageFileStem(language) + ".json";
    json file;
    if (!ReadJson(rel, english, &file)) continue;  // a language without a file falls back to English
    if (english) CheckRequiredTexts(rel, file);
    for (auto it = file.begin(); it != file.end(); ++it) {
      const std::string& id = it.key();
      if (!id.empty() && id.front() == '_') continue;  // a designer's note, whatever its value
      const json& value = it.value();
      if (!value.is_string())
        Fail(Shown(rel), Quoted(id), "", std::string("must be a string, got ") + TypeName(value));
      std::string s = value.get<std::string>();
      if (english) {
        // English is what every other language falls back to, so it has to say something.
        if (s.empty()) Fail(Shown(rel), Quoted(id), "", "the English text must not be empty");
        auto text = std::make_unique<TextSO>();
        text->id = id;
        text->english = std::move(s);
        // emplace would ignore a second text with the same id, but ReadJson has already refused
        // duplicate keys.
        texts.emplace(id, std::move(text));
      } else {
        auto found = texts.find(id);
        if (found == texts.end())
          Fail(Shown(rel), Quoted(id), "",
               std::string("is not a text id of the English file ") +
                   LanguageFileStem(EnumLanguages::English) +
                   ".json (a typo, or the English text is missing)");
        found->second->Slot(language) = std::move(s);
      }
    }
  }
}

void Loader::LoadTracks() {
  json file;
  // With required set, ReadJson either fills the file or throws, so its result can be ignored.
  ReadJson(kTracksFile, true, &file);
  Entry top(file, Shown(kTracksFile), "");
  top.CheckKeys({"currentTrack", "tracksStory", "tracksFree", "tracks"});

  const json& list = top.Require("tracks");
  if (!list.is_array() || list.empty()) top.Fault("tracks", "must be a non-empty array of tracks");
  auto& tracks = ContentBuilder::Tracks(*content_);
  for (size_t i = 0; i < list.size(); ++i) {
    Entry e(list[i], top.file(), "tracks[" + std::to_string(i) + "]");
    const std::string id = e.String("id");
    e.Rename(e.name() + " " + Quoted(id));
    e.CheckKeys({"id", "clip", "bpm", "artist", "track", "cover", "isFavorite"});
    if (content_->FindTrack(id)) e.Fault("id", "is used by another track");
    auto t = std::make_unique<TrackSO>();
    t->id = id;
    t->bpm = e.PositiveFloat("bpm");
    t->artist = e.String("artist");
    t->track = e.String("track");
    t->isFavorite = e.Bool("isFavorite", false);
    t->clip = Clip(e, "clip");
    t->cover = Picture(e, "cover", /*optional=*/true);
    tracks.push_back(std::move(t));
  }

  // Runs after all the tracks are loaded, so their order in the file does not matter. The pointers
  // it returns are non-owning and refer to records held in the Content's track list.
  auto reference = [&](const json& v, const std::string& field) -> TrackSO* {
    if (!v.is_string()) top.Fault(field, std::string("must name a track id, got ") + TypeName(v));
    TrackSO* t = content_->FindTrack(v.get<std::string>());
    if (!t) top.Fault(field, UnknownReference("track", "tracks", v.get<std::string>(), content_->TrackIds()));
    return t;
  };
  auto& container = content_->tracksContainer;
  container.currentTrack = reference(top.Require("currentTrack"), "currentTrack");
  for (const char* field : {"tracksStory", "tracksFree"}) {
    const json& ids = top.Require(field);
    if (!ids.is_array()) top.Fault(field, std::string("must be an array of track ids, got ") + TypeName(ids));
    // Anything that is not tracksStory is taken as tracksFree, so a third list would need its own
    // case here. A track may be in both lists or in neither.
    auto& out = std::string(field) == "tracksStory" ? container.tracksStory : container.tracksFree;
    for (size_t i = 0; i < ids.size(); ++i)
      out.push_back(reference(ids[i], std::string(field) + "[" + std::to_string(i) + "]"));
  }
  // The phone's background music draws from the story tracks, so there must be one.
  if (container.tracksStory.empty()) top.Fault("tracksStory", "must list at least one track");
}

void Loader::LoadLevels() {
  json file;
  ReadJson(kLevelsFile, true, &file);
  Entry top(file, Shown(kLevelsFile), "");
  top.CheckKeys({"levels"});
  const json& list = top.Require("levels");
  if (!list.is_array() || list.empty()) top.Fault("levels", "must be a non-empty array of levels");
  auto& levels = ContentBuilder::Levels(*content_);
  for (size_t i = 0; i < list.size(); ++i) {
    Entry e(list[i], top.file(), "levels[" + std::to_string(i) + "]");
    const std::string id = e.String("id");
    e.Rename(e.name() + " " + Quoted(id));
    e.CheckKeys({"id", "levelType", "background", "foreground", "table", "ballColor", "ballSecondColor",
                 "particlesColor"});
    if (content_->FindLevel(id)) e.Fault("id", "is used by another level");
    auto l = std::make_unique<LevelSO>();
    l->id = id;
    const std::string type = e.String("levelType");
    if (!ParseEnumName<EnumLevels, 7>(type, &l->levelType))
      e.Fault("levelType", "must be one of " + EnumNames<EnumLevels, 7>() + ", got " + Quoted(type));
    l->ballColor = ParseColor(e, "ballColor", e.Require("ballColor"));
    l->ballSecondColor = ParseColor(e, "ballSecondColor", e.Require("ballSecondColor"));
    const json& particles = e.Require("particlesColor");
    // LevelManager uses the first two colours as the ends of the particles' start colour; further
    // ones are loaded but have no effect there.
    if (!particles.is_array() || particles.size() < 2)
      e.Fault("particlesColor", "must be an array of at least two colours (the particles' colour range)");
    for (size_t c = 0; c < particles.size(); ++c)
      l->particlesColor.push_back(ParseColor(e, "particlesColor[" + std::to_string(c) + "]", particles[c]));
    l->background = Picture(e, "background", false);
    // A level without a foreground keeps a null sprite, which LevelManager answers by turning that
    // renderer off.
    l->foreground = Picture(e, "foreground", true);
    l->table = Picture(e, "table", false);
    levels.push_back(std::move(l));
  }
}

void Loader::LoadModes() {
  json file;
  ReadJson(kModesFile, true, &file);
  Entry top(file, Shown(kModesFile), "");
  top.CheckKeys({"modes"});
  const json& list = top.Require("modes");
  if (!list.is_array() || list.empty()) top.Fault("modes", "must be a non-empty array of modes");
  auto& modes = ContentBuilder::Modes(*content_);
  for (size_t i = 0; i < list.size(); ++i) {
    Entry e(list[i], top.file(), "modes[" + std::to_string(i) + "]");
    const std::string id = e.String("id");
    e.Rename(e.name() + " " + Quoted(id));
    e.CheckKeys({"id", "mode", "pointsMultiplier"});
    if (content_->FindMode(id)) e.Fault("id", "is used by another mode");
    auto m = std::make_unique<GameModeSO>();
    m->id = id;
    const std::string type = e.String("mode");
    // Only ids have to be unique: two records may name the same mode, for example with different
    // multipliers.
    if (!ParseEnumName<EnumGameModes, 6>(type, &m->mode))
      e.Fault("mode", "must be one of " + EnumNames<EnumGameModes, 6>() + ", got " + Quoted(type));
    m->pointsMultiplier = e.PositiveFloat("pointsMultiplier");
    modes.push_back(std::move(m));
  }
}

void Loader::LoadStages() {
  json file;
  ReadJson(kStagesFile, true, &file);
  Entry top(file, Shown(kStagesFile), "");
  top.CheckKeys({"stages"});
  const json& list = top.Require("stages");
  if (!list.is_array() || list.size() != kStageCount)
    top.Fault("stages",
              "must be an array of exactly 16 stages (0 the tutorial, then 1..15), got " +
                  (list.is_array() ? std::to_string(list.size()) + " entries" : std::string(TypeName(list))));
  auto& stages = ContentBuilder::Stages(*content_);
  for (size_t i = 0; i < list.size(); ++i) {
    Entry e(list[i], top.file(), "stages[" + std::to_string(i) + "]");
    e.CheckKeys({"stageNumber", "track", "level", "gameMode", "phrase", "avatar", "isTutorial"});
    auto s = std::make_unique<StageSO>();
    s->stageNumber = e.Int("stageNumber");
    // The story indexes the list by stage number.
    if (s->stageNumber != static_cast<int32_t>(i))
      e.Fault("stageNumber", "must equal the stage's place in the list (" + std::to_string(i) + "), got " +
                                 std::to_string(s->stageNumber));
    // The default suits stages 1 to 15, but stage 0 has to state true itself, or the next check
    // refuses it.
    s->isTutorial = e.Bool("isTutorial", false);
    if (s->isTutorial != (i == 0))
      e.Fault("isTutorial", i == 0 ? "must be true: stage 0 is the tutorial"
                                   : "must be false: only stage 0 is the tutorial");

    // Shared by the three references below. find and ids are passed as functions so that the list
    // of known ids is built only when a lookup fails.
    auto lookup = [&](const char* field, const char* kind, const char* plural, auto find, auto ids) {
      const std::string id = e.String(field);
      auto* r = find(id);
      if (!r) e.Fault(field, UnknownReference(kind, plural, id, ids()));
      return r;
    };
    const Content& c = *content_;
    s->track = lookup(
        "track", "track", "tracks", [&](const std::string& id) { return c.FindTrack(id); },
        [&] { return c.TrackIds(); });
    s->level = lookup(
        "level", "level", "levels", [&](const std::string& id) { return c.FindLevel(std::string_view(id)); },
        [&] { return c.LevelIds(); });
    s->gameMode = lookup(
        "gameMode", "mode", "modes", [&](const std::string& id) { return c.FindMode(std::string_view(id)); },
        [&] { return c.ModeIds(); });
    const std::string phrase = e.String("phrase");
    s->phrase = content_->FindText(phrase);
    if (!s->phrase) e.Fault("phrase", "names the text " + Quoted(phrase) + ", which is not in texts/en.json");
    s->avatar = Picture(e, "avatar", false);
    stages.push_back(std::move(s));
  }
  // The checks above make container.stages[n] the stage numbered n, and the exact count of 16
  // guarantees that index 1 exists.
  auto& container = content_->stageContainer;
  for (const auto& s : stages) container.stages.push_back(s.get());
  // A new save plays stage 1; the story progress sets the real one before the first frame.
  container.currentStage = container.stages[1];
}

void Loader::LoadBuild() {
  json file;
  ReadJson(kBuildFile, true, &file);
  Entry top(file, Shown(kBuildFile), "");
  top.CheckKeys({"isNintendoAsiaBuild"});
  // No fallback is given, so the field has to be written out even when it is false.
  content_->build.isNintendoAsiaBuild = top.Bool("isNintendoAsiaBuild", std::nullopt);
}

std::unique_ptr<Content> Loader::Run() {
  LoadTexts();
  LoadTracks();
  LoadLevels();
  LoadModes();
  LoadStages();
  LoadBuild();
  // This leaves content_ null, so a Loader is good for one Run.
  return std::move(content_);
}

}  // namespace

ContentSource ContentSource::FromFolder(const std::string& assetsDir) {
  ContentSource src;
  src.root = assetsDir;
  // Copied into the lambdas below, which live on in the returned ContentSource after this function
  // has ended.
  const fs::path root(assetsDir);
  // Only regular files: a path that names a device or a pipe would block the start.
  auto regular = [root](const std::string& rel, std::string* error,
                        bool* missing) -> std::optional<fs::path> {
    // An absolute rel would replace root in this join; for clips and pictures, CheckRelativePath
    // has refused a leading slash before the path gets here.
    const fs::path full = root / rel;
    std::error_code ec;
    if (!fs::exists(full, ec)) {
      if (missing) *missing = true;
      if (error) *error = "no file " + full.string();
      return std::nullopt;
    }
    // missing stays unset here, so a folder standing in the place of an optional language file is
    // an error and is not skipped.
    if (!fs::is_regular_file(full, ec)) {
      if (error) *error = full.string() + " is not a regular file";
      return std::nullopt;
    }
    return full;
  };
  src.readFile = [regular](const std::string& rel, std::string* contents, bool* missing, std::string* error) {
    auto full = regular(rel, error, missing);
    if (!full) return false;
    std::error_code ec;
    // If the size cannot be read, file_size returns the largest uintmax_t, so the file is refused
    // here too.
    if (fs::file_size(*full, ec) > kMaxFileBytes) {
      *error = "is larger than 16 MB";
      return false;
    }
    std::ifstream in(*full, std::ios::binary);
    if (!in) {
      *error = "cannot be read";
      return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *contents = buffer.str();
    return true;
  };
  src.openClip = [regular](const std::string& rel, std::string* error) -> std::shared_ptr<AudioClip> {
    auto full = regular(rel, error, nullptr);
    return full ? AudioClip::Open(full->string(), error) : nullptr;
  };
  src.loadSprite = [regular](const std::string& rel, std::string* error) -> std::shared_ptr<Sprite> {
    auto full = regular(rel, error, nullptr);
    return full ? Sprite::Load(full->string(), 100.0f, error) : nullptr;
  };
  return src;
}

ContentLoadResult LoadContent(const ContentSource& source, const ContentLoadOptions& options) {
  ContentLoadResult result;
  try {
    Loader loader(source, options);
    result.content = loader.Run();
  } catch (const Failure& f) {
    result.error = f.error;
  } catch (const std::exception& e) {
    // An exception such as std::bad_alloc belongs to no single file, so the source's root stands
    // in the file's place.
    result.error = ContentError{source.root, "", "", std::string("cannot be loaded: ") + e.what()};
  } catch (...) {
    result.error = ContentError{source.root, "", "", "cannot be loaded"};
  }
  if (result.error) result.content.reset();
  return result;
}

ContentLoadResult LoadContent(const std::string& assetsDir, const ContentLoadOptions& options) {
  // The temporary source lives until the end of this full expression, which covers the reference
  // the Loader keeps during the call.
  return LoadContent(ContentSource::FromFolder(assetsDir), options);
}

}  // namespace tt::game
