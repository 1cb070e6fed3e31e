/*
 * RunGame blocks until the command ends and gathers its stdout and stderr together, and Report
 * then digs the JSON out of that text.
 */
#pragma once
// Runs the real game binary as a user scripting it would and reads what it reports.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace tt::testing_binary {

namespace fs = std::filesystem;

struct GameRun {
  int exitCode = -1;
  std::string out;
};

inline GameRun RunGame(const std::string& args) {
  const std::string cmd = std::string(TT_GAME_BINARY) + " " + args + " 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  // Death by a signal becomes 128 plus its number, so signal 11 gives 139; -1 means the pipe never
  // opened.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

inline fs::path TempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("tt-binary-" + name + "-" + std::to_string(::getpid()));
  // A second call with the same name in one process wipes the first folder.
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

inline nlohmann::json Report(const GameRun& r) {
  const auto start = r.out.rfind("\n{");
  const std::string text = start == std::string::npos ? r.out : r.out.substr(start + 1);
  // Malformed text, or anything but whitespace after the object, yields a discarded value instead
  // of throwing.
  return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace tt::testing_binary
