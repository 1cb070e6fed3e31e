/*
 * Sends messages through Write, which drops them when logging is off, gives them to the sink if
 * one is set, and otherwise prints them to stderr with a level tag.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace tt {
namespace {
bool g_enabled = true;
Log::Sink& SinkRef() {
  // Built on first use, so logging during another file's static initialisation finds a constructed
  // sink.
  static Log::Sink sink;
  return sink;
}
}  // namespace

void Log::SetEnabled(bool on) { g_enabled = on; }
bool Log::Enabled() { return g_enabled; }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  if (!g_enabled) return;
  if (auto& sink = SinkRef()) {
    sink(level, message);
    return;
  }
  const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  // A string_view need not end in a zero byte, so the length is passed explicitly.
  std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(message.size()), message.data());
}

void Log::SetSink(Sink sink) { SinkRef() = std::move(sink); }

}  // namespace tt
