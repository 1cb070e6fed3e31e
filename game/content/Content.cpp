#include "game/content/Content.h"

#include <algorithm>
#include <cctype>

namespace tt::game {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because this std::equal form reads as many characters from b as a
  // has. The casts matter too: std::tolower is undefined for negative char values other than EOF.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Linear scan; with duplicate ids the earliest record wins.
template <class T>
T* FindById(const std::vector<std::unique_ptr<T>>& records, std::string_view id) {
  for (const auto& r : records)
    if (r->id == id) return r.get();
  return nullptr;
}

template <class T>
std::vector<std::string> Ids(const std::vector<std::unique_ptr<T>>& records) {
  std::vector<std::string> ids;
  ids.reserve(records.size());
  for (const auto& r : records) ids.push_back(r->id);
  return ids;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Listing(const std::vector<std::string>& ids) {
  std::string out;
  for (const auto& id : ids) {
    if (!out.empty()) out += ", ";
    out += id;
  }
  return out.empty() ? "(none)" : out;
}

// Accepts a case-insensitive match only when it is unique. With ids "Rain" and "RAIN", asking for
// "RAIN" returns that record at once, while "rain" matches both and fails as ambiguous. A null
// error pointer skips the message, and on success *error is left untouched.
template <class T>
T* Resolve(const std::vector<std::unique_ptr<T>>& records, std::string_view id, const char* kind,
           const char* plural, std::string* error) {
  if (T* exact = FindById(records, id)) return exact;
  // Holds the latest match, so it is meaningful only when exactly one was collected.
  T* found = nullptr;
  std::vector<std::string> matches;
  for (const auto& r : records) {
    if (SameIgnoringCase(r->id, id)) {
      found = r.get();
      matches.push_back(r->id);
    }
  }
  if (matches.size() == 1) return found;
  if (error) {
    if (matches.size() > 1)
      *error = std::string(kind) + " " + Quoted(id) + " is ambiguous; it matches " + Listing(matches);
    else
      *error = "unknown " + std::string(kind) + " " + Quoted(id) + "; known " + plural + ": " +
               Listing(Ids(records));
  }
  return nullptr;
}

}  // namespace

TrackSO* Content::FindTrack(std::string_view id) const {
  TrackSO* shipped = FindById(tracks_, id);
  return shipped ? shipped : FindById(playerTracks_, id);
}

TrackSO* Content::AddPracticeTrack(std::unique_ptr<TrackSO> track) {
  practiceTracks_.push_back(std::move(track));
  return practiceTracks_.back().get();
}

TrackSO* Content::AddPlayerTrack(std::unique_ptr<TrackSO> track) {
  playerTracks_.push_back(std::move(track));
  return playerTracks_.back().get();
}
LevelSO* Content::FindLevel(std::string_view id) const { return FindById(levels_, id); }
GameModeSO* Content::FindMode(std::string_view id) const { return FindById(modes_, id); }

TextSO* Content::FindText(std::string_view id) const {
  // The map's transparent std::less<> comparator lets a string_view be looked up without building
  // a std::string.
  auto it = texts_.find(id);
  return it == texts_.end() ? nullptr : it->second.get();
}

// Several levels may share a type; the earliest in the vector is returned.
LevelSO* Content::FindLevel(EnumLevels type) const {
  for (const auto& l : levels_)
    if (l->levelType == type) return l.get();
  return nullptr;
}

GameModeSO* Content::FindMode(EnumGameModes type) const {
  for (const auto& m : modes_)
    if (m->mode == type) return m.get();
  return nullptr;
}

TrackSO* Content::ResolveTrack(std::string_view id, std::string* error) const {
  if (TrackSO* own = FindById(playerTracks_, id)) return own;
  return Resolve(tracks_, id, "track", "tracks", error);
}
LevelSO* Content::ResolveLevel(std::string_view name, std::string* error) const {
  return Resolve(levels_, name, "level", "levels", error);
}
GameModeSO* Content::ResolveMode(std::string_view name, std::string* error) const {
  return Resolve(modes_, name, "mode", "modes", error);
}

std::vector<std::string> Content::TrackIds() const { return Ids(tracks_); }
std::vector<std::string> Content::LevelIds() const { return Ids(levels_); }
std::vector<std::string> Content::ModeIds() const { return Ids(modes_); }

}  // namespace tt::game
