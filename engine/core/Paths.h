#pragma once
#include <string>

namespace tt {

// The user's preferences folder for this game (created if missing), with a trailing slash removed;
// empty when the platform has none.
std::string DefaultPersistentDataPath();
// Folder holding the running executable, without a trailing slash.
std::string ExecutableDir();
// The shipped assets folder beside the binary: <exe>/../assets in a build tree, or
// <exe>/../share/tempo-table/assets when installed. Empty when neither exists.
std::string FindAssetsBesideBinary();

}  // namespace tt
