#pragma once
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tt::game {

// The save name of the main scene's SaveLoadManager and of the save commands: one fixed name, so the
// game and the tools always meet at the same file (persistent data path + "/saves/progress.save").
inline constexpr std::string_view kSaveFileName = "progress";

// The designer aids as commands, on the file of kSaveFileName under Application::persistentDataPath
// (which the caller fills from --data-dir or the preferences folder first):
//   show              prints the record the game would load, all 18 fields and the five properties, as JSON
//   reset             applies ResetSaveWOSaving and saves
//   set-stage N       sets `stage` to N (1..15) and saves; `openedStages` is left alone
// Returns the process exit code: 0 done, 1 the file could not be read or written, 2 bad arguments.
// On any error the file is left exactly as it was and the reason goes to `err`.
int RunSaveCommand(const std::string& verb, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);

}  // namespace tt::game
