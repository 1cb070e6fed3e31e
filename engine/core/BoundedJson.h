#pragma once
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tt {

// Every JSON file the game reads from outside (saves' neighbours, settings, scores, replays, content)
// goes through this one reader, so that a hostile or broken file costs at most its cap: the size is
// checked while the bytes are read, the nesting while they are parsed (the parser stops at the first
// level too deep, before anything deeper is built), and parsing is linear in the text.
struct JsonLimits {
  size_t maxBytes = 1 << 16;
  int maxDepth = 32;  // the root object or array is depth 1
  // A key twice in one object would silently keep the last value: refused where that matters.
  bool refuseDuplicateKeys = false;
};

// What stopped a parse, for readers that report it their own way.
struct JsonFault {
  enum class Kind { None, TooLarge, TooDeep, DuplicateKey, Syntax, Stream } kind = Kind::None;
  size_t byte = 0;        // Syntax: where the text stopped being JSON (1-based, as the library counts)
  std::string key;        // DuplicateKey
  std::string detail;     // Syntax: the library's reason
};

// Members of the root object whose arrays are handed over one element at a time instead of being
// kept, so that a long list costs what the caller keeps of it, not a tree of its own. The root then
// holds an empty array under that name. Returning false stops the parse with `problem` set.
struct JsonStream {
  std::set<std::string, std::less<>> members;
  std::function<bool(const std::string& member, nlohmann::json&& element, std::string* problem)> element;
};

// The value of `text`, or nothing with `problem` naming what is wrong (not JSON, too large, too deep,
// or what the stream's callback said).
std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, const JsonLimits& limits,
                                               std::string* problem, const JsonStream* stream = nullptr,
                                               JsonFault* fault = nullptr);

// The same, keeping members in the order they are written (files whose order means something).
std::optional<nlohmann::ordered_json> ParseBoundedOrderedJson(std::string_view text, const JsonLimits& limits,
                                                              std::string* problem);

enum class JsonFileStatus { NoFile, Value, Unreadable };
struct JsonFileRead {
  JsonFileStatus status = JsonFileStatus::NoFile;
  nlohmann::json value;
  std::string problem;  // for Unreadable, without the path
};

// Reads at most limits.maxBytes (one more byte and it is refused unread), from a regular file only:
// a pipe or device in the file's place neither blocks nor streams without end. A folder by that name
// counts as no file.
JsonFileRead ReadBoundedJsonFile(const std::string& path, const JsonLimits& limits,
                                 const JsonStream* stream = nullptr);
// The bytes of a regular file of at most `maxBytes`, under the same rules; false with `problem`.
enum class BoundedReadStatus { NoFile, Read, Unreadable };
BoundedReadStatus ReadBoundedFile(const std::string& path, size_t maxBytes, std::string* bytes,
                                  std::string* problem);

}  // namespace tt
