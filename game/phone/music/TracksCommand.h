#pragma once
#include <optional>
#include <ostream>
#include <string>

#include "game/types/Enums.h"

namespace tt::game {

class Content;
class SaveData;

// The free-play list as the music player orders it, without a window: one track a line, artist,
// title, tempo and length as the row shows them, separated by tabs.
// With no key the list is in its first order (tempo, ascending); with a key it is as the list shows
// after choosing that key and direction from the first order.
void PrintFreePlayList(const Content& _content, const SaveData& _progress, std::optional<EnumSortTracksBy> _key,
                       bool _descending, std::ostream& _out);

// "artist", "track", "bpm" or "length"; nothing for another word.
std::optional<EnumSortTracksBy> ParseSortKey(const std::string& _word);

// The saved progress of the save file under Application::persistentDataPath, brought into range as
// the game brings it; a missing file gives a new save's progress. False (with the reason in
// `_err`) when the file exists but cannot be used.
bool LoadProgressForListing(SaveData& _into, std::ostream& _err);

}  // namespace tt::game
