#pragma once
#include <functional>
#include <string_view>

namespace tt {

enum class LogLevel { Info, Warning, Error };

// One switch for the whole game: the game turns logging off at start and `--log` turns it back on.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void SetEnabled(bool on);
  static bool Enabled();
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Replaces where messages go (stderr by default); tests capture them. An empty sink restores stderr.
  static void SetSink(Sink sink);
};

}  // namespace tt
