// The command line: options, the save-file commands, and the choice of host. Everything the game does
// lives in scenes/ and game/.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <random>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/host/Host.h"
#include "engine/host/Replay.h"
#include "engine/input/KeyNames.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/content/ContentLoader.h"
#include "game/persistence/SaveCommands.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/persistence/WriteFailures.h"
#include "game/import/PlayerSongs.h"
#include "game/phone/music/TracksCommand.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"
#include "game/debug/ColorblindEffect.h"
#include "game/debug/DebugOverlay.h"
#include "game/persistence/ExtraSettings.h"
#include "game/settings/InputSettings.h"
#include "game/settings/InputSettingsManager.h"
#include "scenes/BootFlow.h"
#include "scenes/EndingScene.h"
#include "scenes/LogoScene.h"
#include "scenes/MainScene.h"
#include "scenes/StoryAutoplay.h"
#include "scenes/StoryClips.h"
#include "scenes/SettingsPreviewScene.h"
#include "scenes/UiGalleryScene.h"
#include "engine/core/WorkerThread.h"

namespace {

struct Options {
  bool headless = false;
  long frames = -1;
  double seconds = -1.0;
  float dt = 1.0f / 60.0f;
  uint64_t seed = 0;
  bool seedGiven = false;
  bool log = false;
  std::string screenshot;
  std::string dataDir;
  std::string assetsDir;
  std::string platform = "mobile";
  bool autoplay = false;
  bool story = false;
  std::string track, level, mode;
  std::string report;
  std::string saveVerb;
  std::string saveStage;
  bool tracks = false;
  std::string tracksSort;
  bool tracksDescending = false;
  std::string phoneTab;
  std::string scene;  // empty: the logo on the desktop, the main scene headless
  std::string windowSize;
  std::string record, replay;
  std::vector<std::string> presses;
  bool debug = false;
  std::string colorFilter;
  std::vector<std::string> importFiles;
  bool import = false;
  int speed = 100;
};

// FRAME:KEY, a key pressed during frame FRAME and let go in the next.
bool ParseScriptedPress(const std::string& text, std::vector<tt::ScriptedInput>* out, std::string* error) {
  // The first colon splits the text, and strtol must stop exactly on it. For "120:left" the colon
  // is at index 3 and the number ends there, so the frame is 120; in "12x:left" the parse stops at
  // the x and the text is refused, as is the negative frame of "-1:left".
  const size_t colon = text.find(':');
  long frame = -1;
  char* end = nullptr;
  if (colon != std::string::npos) frame = std::strtol(text.c_str(), &end, 10);
  if (colon == std::string::npos || end != text.c_str() + colon || frame < 0) {
    *error = "expected FRAME:KEY, for example 120:left";
    return false;
  }
  // Any key the game knows, by the names replay files use ("left", "a", "keypad-1"): a player who
  // moved a zone to another key scripts that key.
  const std::string name = text.substr(colon + 1);
  // KeyCode::None is the answer for a name that is not known, so it doubles as the error case.
  // Nothing is added to out unless both the frame and the key were accepted.
  const tt::KeyCode key = tt::KeyFromId(name);
  if (key != tt::KeyCode::None) {
    out->push_back({frame, tt::ScriptedInput::Kind::KeyDown, key});
    out->push_back({frame + 1, tt::ScriptedInput::Kind::KeyUp, key});
    return true;
  }
  *error = "unknown key \"" + name + "\"";
  return false;
}

// Prints to stderr, which leaves stdout to the listings and to the report of --report -, and
// returns 2 so that main can write "return Fail(...)".
int Fail(const std::string& message) {
  std::fprintf(stderr, "tempo-table: %s\n", message.c_str());
  return 2;
}

// A replay is watched, not played: it runs on a private copy of the viewer's data folder (so it is
// judged and unlocked as the viewer's game would be), and whatever the run writes goes there and is
// gone when the program ends. The viewer's own saves, bests and settings are never touched.
class ViewerDataCopy {
 public:
  ~ViewerDataCopy() {
    std::error_code ignored;
    if (!copy_.empty()) std::filesystem::remove_all(copy_, ignored);
  }
  // False with `why` when the copy cannot be made.
  bool Make(const std::string& viewerData, std::string* why) {
    namespace fs = std::filesystem;
    std::error_code e;
    std::string pattern = (fs::temp_directory_path(e) / "tempo-table-replay-XXXXXX").string();
    if (e || !::mkdtemp(pattern.data())) {
      *why = "cannot make a folder for the replay's run";
      return false;
    }
    copy_ = pattern;
    const fs::path saves = fs::path(viewerData) / "saves";
    if (fs::exists(saves, e)) fs::copy(saves, copy_ / "saves", fs::copy_options::recursive, e);
    if (e) {
      *why = "cannot copy " + saves.string() + " for the replay: " + e.message();
      return false;
    }
    return true;
  }
  std::string path() const { return copy_.string(); }

 private:
  std::filesystem::path copy_;
};

// What a replayed run is checked by: the run's own result, not the viewer's bests.
bool SameRun(const nlohmann::json& recorded, const nlohmann::json& replayed, std::string* difference) {
  for (const char* field : {"track", "mode", "level", "started", "won", "accuracy", "grade", "points", "hits",
                            "restarts", "frames"}) {
    const auto a = recorded.find(field), b = replayed.find(field);
    if (a == recorded.end() && b == replayed.end()) continue;
    if (a == recorded.end() || b == replayed.end() || *a != *b) {
      *difference = std::string(field) + " was " + (a == recorded.end() ? "absent" : a->dump()) + ", now " +
                    (b == replayed.end() ? "absent" : b->dump());
      return false;
    }
  }
  return true;
}

// The longest a scripted run may ask to go: a day of frames at 240 Hz (what a recording can hold).
constexpr double kMaxRunSeconds = 24.0 * 3600.0;
constexpr double kMaxRunFrames = static_cast<double>(tt::kMaxReplayFrames);

// A number within (0, max], NaN and the infinities refused (CLI11's own checks let NaN through).
CLI::Validator PositiveUpTo(double max, const std::string& unit) {
  return CLI::Validator(
      [max, unit](std::string& text) -> std::string {
        double v = 0.0;
        char* end = nullptr;
        errno = 0;
        v = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || !(v > 0.0) || v > max ||
            errno == ERANGE)
          return "must be a number of " + unit + " above 0 and at most " + CLI::detail::to_string(max) + ", not \"" +
                 text + "\"";
        return {};
      },
      "", "positive, finite");
}

// A whole count within [1, max], written as digits: 1e23 and 12.5 are refused.
CLI::Validator WholeUpTo(double max, const std::string& unit) {
  return CLI::Validator(
      [max, unit](std::string& text) -> std::string {
        long long v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < 1 ||
            static_cast<double>(v) > max)
          return "must be a whole number of " + unit + " from 1 to " + std::to_string(static_cast<long long>(max)) +
                 ", not \"" + text + "\"";
        return {};
      },
      "", "whole, positive");
}

// A seed as it is written: 0 to 2^64-1, never saturated.
bool ParseSeed(const std::string& text, uint64_t* out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The parser's message on one line (some of its messages run over several).
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tt;
  LimitAllocatorPools();
  Options o;
  CLI::App cli{"Tempo Table: return the ball on the beat.", "tempo-table"};
  cli.add_flag("--headless", o.headless, "No window and no sound card; a fixed frame step");
  cli.add_option("--frames", o.frames, "Stop after this many frames")
      ->transform(WholeUpTo(kMaxRunFrames, "frames"));
  cli.add_option("--seconds", o.seconds, "Stop after this much frame time")
      ->transform(PositiveUpTo(kMaxRunSeconds, "seconds"));
  cli.add_option("--dt", o.dt, "Frame step of the headless host, in seconds")
      ->transform(PositiveUpTo(1.0, "seconds"))
      ->check(CLI::Range(0.0001, 1.0));
  std::string seedText;
  auto* seedOpt = cli.add_option("--seed", seedText, "Random seed (ball targets), 0 to 18446744073709551615")
                      ->check(CLI::Validator(
                          [](std::string& text) -> std::string {
                            uint64_t v = 0;
                            return ParseSeed(text, &v) ? std::string()
                                                       : "must be a whole number from 0 to 18446744073709551615, not \"" +
                                                             text + "\"";
                          },
                          "", "seed"));
  cli.add_flag("--log", o.log, "Print the game's log");
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to FILE (in a window: as it was presented)");
  cli.add_option("--data-dir", o.dataDir,
                 "Folder for the save file (default: the user's preferences folder)");
  cli.add_option("--assets", o.assetsDir, "Content folder to play (default: the one beside the binary)");
  cli.add_option("--platform", o.platform, "mobile (touch, default) or switch (controller)")
      ->check(CLI::IsMember({"mobile", "switch"}));
  cli.add_flag("--autoplay", o.autoplay, "Return every ball on the beat");
  cli.add_flag("--story", o.story,
               "With --autoplay: play the story through the phone (Messages, the stage, Play, Next after each "
               "win; the tutorial first while it is not passed) from the saved progress to the ending and back "
               "to the main scene, where it stops");
  cli.add_option("--track", o.track, "Track id to play, or a song file of your own (imported first if it is new)");
  cli.add_option("--level", o.level, "Level to play on");
  cli.add_option("--speed", o.speed,
                 "Practice speed in percent, 50 to 100 in steps of 5: the track slowed with its pitch kept "
                 "(rendered once, then kept beside the save); a practice run records no personal best")
      ->check([](const std::string& v) {
        const int p = std::atoi(v.c_str());
        return p >= 50 && p <= 100 && p % 5 == 0 && std::to_string(p) == v ? std::string()
                                                                            : std::string("expected 50, 55, ... 100");
      });
  cli.add_option("--mode", o.mode, "Game mode");
  cli.add_option("--window-size", o.windowSize, "Window (or headless picture) size in pixels, WIDTHxHEIGHT")
      ->check([](const std::string& v) {
        // Digits only, converted without overflow (a scanf of 99999999999 is undefined).
        const size_t x = v.find_first_of("xX");
        int w = 0, h = 0;
        const bool ok = x != std::string::npos &&
                        std::from_chars(v.data(), v.data() + x, w).ptr == v.data() + x &&
                        std::from_chars(v.data() + x + 1, v.data() + v.size(), h).ptr == v.data() + v.size() &&
                        x > 0 && x + 1 < v.size() && v[0] != '-' && v[x + 1] != '-';
        return ok && w > 0 && h > 0 && w <= 16384 && h <= 16384
                   ? std::string()
                   : std::string("expected WIDTHxHEIGHT up to 16384x16384, for example 1080x1920");
      });
  cli.add_option("--scene", o.scene,
                 "Scene to start: logo (the start of the game, the desktop's default), main (straight to the "
                 "game, the default with --headless or --track), ending (the story's ending), or the "
                 "developer previews ui-gallery (the interface toolkit) and settings (the settings tab)")
      ->check(CLI::IsMember({"logo", "main", "ending", "ui-gallery", "settings"}));
  cli.add_flag("--debug", o.debug, "Show the frame rate and the screen size (F3 toggles them)");
  cli.add_option("--color-filter", o.colorFilter,
                 "Colour-blind filter for this run: off, protan or deutan (default: the settings file)")
      ->check(CLI::IsMember({"off", "protan", "deutan"}));
  cli.add_option("--phone-tab", o.phoneTab,
                 "Phone tab to open on when the game waits in the phone: home, music, levels, messages or chat")
      ->check(CLI::IsMember({"home", "music", "levels", "messages", "chat"}));
  cli.add_option("--record", o.record,
                 "Write the run's inputs, frame steps and choices to FILE (JSON) at exit");
  cli.add_option("--replay", o.replay, "Play a run recorded with --record again, to the same result");
  cli.add_option("--press", o.presses,
                 "Headless: press KEY during frame FRAME (FRAME:KEY, repeatable; keys: "
                 "left, right, up, down, space, return, escape, a to z, 0 to 9, keypad-0 to keypad-9, f1 to f12, "
                 "tab, left-shift and the other names replay files use)");
  cli.add_option("--report", o.report, "At exit, write a JSON summary of the run to FILE (- for stdout)");

  // Options such as --data-dir may also follow the subcommand.
  cli.fallthrough();
  auto* save = cli.add_subcommand("save", "Look at or change the save file");
  save->fallthrough();
  save->require_subcommand(1);
  save->add_subcommand("show", "Print the save record as JSON")->callback([&] { o.saveVerb = "show"; });
  save->add_subcommand("reset", "Reset progress and settings and save")->callback([&] {
    o.saveVerb = "reset";
  });
  auto* setStage = save->add_subcommand("set-stage", "Set the story stage (1 to 15) and save");
  setStage->add_option("N", o.saveStage, "Stage number, 1 to 15")->required();
  setStage->callback([&] { o.saveVerb = "set-stage"; });
  auto* tracks = cli.add_subcommand("tracks", "Print the free-play list as the music player orders it for the saved progress");
  tracks->fallthrough();
  tracks->add_option("--sort", o.tracksSort, "Sort key: artist, track, bpm or length (default: the first order, by tempo)")
      ->check(CLI::IsMember({"artist", "track", "bpm", "length"}));
  tracks->add_flag("--descending", o.tracksDescending, "Sort from the end: Z to A, fast to slow, long to short");
  tracks->callback([&] { o.tracks = true; });
  auto* import = cli.add_subcommand(
      "import", "Analyse your own songs (WAV, FLAC, Ogg Vorbis, Opus, MP3) into the music player's library");
  import->fallthrough();
  import->add_option("FILE", o.importFiles, "Song files to import")->required();
  import->callback([&] { o.import = true; });

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // Every refusal, the parser's and the game's, exits 2 with one line naming what was wrong.
    return Fail(OneLine(e.what()) + " (--help lists the options)");
  }
  o.seedGiven = seedOpt->count() > 0;
  if (o.seedGiven) ParseSeed(seedText, &o.seed);

  Replay replay;
  if (!o.replay.empty()) {
    if (!o.presses.empty()) return Fail("--press cannot be mixed into a replay");
    std::string why;
    if (!LoadReplayFile(o.replay, TT_GAME_VERSION, &replay, &why)) return Fail(why);
    // The recording's choices stand; the command line may still pick the host and the outputs.
    o.seed = replay.seed;
    o.seedGiven = true;
    o.track = replay.track;
    o.mode = replay.mode;
    o.level = replay.level;
    o.platform = replay.platform;
    o.autoplay = replay.autoplay;
    o.windowSize = std::to_string(replay.width) + "x" + std::to_string(replay.height);
    // Judged with the recording's offsets and keys (none recorded: the defaults), not today's.
    game::InputSettings recorded;
    std::string problem;
    if (!replay.playerSettings.empty() && !game::InputSettings::Parse(replay.playerSettings, recorded, &problem))
      return Fail("the replay's \"playerSettings\" " + problem);
    game::InputSettingsManager::overrideValues = recorded;
  }
  // Recorded and replayed runs are the game itself from its first frame, never the logo before it,
  // whose length on the desktop depends on the time the content takes to load.
  if (!o.replay.empty() || !o.record.empty()) {
    if (o.scene.empty()) o.scene = "main";
    if (o.scene != "main") return Fail("--record and --replay play the game itself: --scene main");
  }
  if (o.story) {
    if (!o.autoplay) return Fail("--story needs --autoplay: it presses the phone's buttons, the balls are autoplay's");
    if (!o.track.empty() || !o.level.empty() || !o.mode.empty())
      return Fail("--story plays the stages' own tracks, levels and modes: leave out --track, --level and --mode");
    if (!o.record.empty() || !o.replay.empty()) return Fail("--story cannot be recorded or replayed");
    if (!o.scene.empty() && o.scene != "main" && o.scene != "logo") return Fail("--story plays from --scene main or logo");
  }
  std::vector<ScriptedInput> pressScript;
  if (!o.presses.empty() && !o.headless) return Fail("--press needs --headless");
  for (const std::string& p : o.presses) {
    std::string why;
    if (!ParseScriptedPress(p, &pressScript, &why)) return Fail("--press " + p + ": " + why);
  }
  if (!o.seedGiven) {
    o.seed = static_cast<uint64_t>(std::random_device{}());
    o.seedGiven = true;
  }

  Log::SetEnabled(o.log);
  Application::persistentDataPath = o.dataDir.empty() ? DefaultPersistentDataPath() : o.dataDir;
  ViewerDataCopy viewerData;
  if (!o.replay.empty()) {
    std::string why;
    if (!viewerData.Make(Application::persistentDataPath, &why)) return Fail(why);
    Application::persistentDataPath = viewerData.path();
  }

  if (!o.saveVerb.empty()) {
    // The save commands write the save too: what killed copies left half-written goes first.
    game::SaveLoadManager::RemoveStaleTemporariesOfEveryFile(std::string(game::kSaveFileName));
    std::vector<std::string> args;
    if (o.saveVerb == "set-stage") args.push_back(o.saveStage);
    return game::RunSaveCommand(o.saveVerb, args, std::cout, std::cerr);
  }

  if (o.import) {
    // The import writes the song library: what killed copies left half-written goes first.
    game::SaveLoadManager::RemoveStaleTemporariesOfEveryFile(std::string(game::kSaveFileName));
    return game::RunImportCommand(o.importFiles, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
  }

  Application::assetsPath = o.assetsDir.empty() ? FindAssetsBesideBinary() : o.assetsDir;
  if (Application::assetsPath.empty())
    return Fail("cannot find the assets folder beside the binary; pass --assets DIR");

  if (o.tracks) {
    auto loaded = game::LoadContent(Application::assetsPath);
    if (!loaded) return Fail(loaded.error ? loaded.error->message() : "the content could not be loaded");
    game::SaveData progress;
    if (!game::LoadProgressForListing(progress, std::cerr)) return 1;
    game::PrintFreePlayList(*loaded.content, progress, game::ParseSortKey(o.tracksSort), o.tracksDescending,
                            std::cout);
    return 0;
  }

  // A run chosen on the command line starts at once, in the window as headless; the plain start
  // goes through the logo.
  if (o.scene.empty()) o.scene = o.headless || !o.track.empty() || o.speed != 100 ? "main" : "logo";
  const bool throughLogo = o.scene == "logo";
  // Through the logo, the content is read while the logo plays, unless the command line needs it
  // now: to resolve its choices, or for the console's logo, which depends on a build flag.
  const bool contentInBackground =
      throughLogo && o.track.empty() && o.level.empty() && o.mode.empty() && o.platform != "switch" && o.speed == 100;
  // Before the loading threads: video's start may fork (see StartDesktopVideo).
  if (!o.headless) StartDesktopVideo();
  // Otherwise the window opens (and the graphics driver starts) while the content loads on a worker.
  std::future<decltype(game::LoadContent(Application::assetsPath))> loading;
  std::vector<std::future<void>> preloading;  // pictures and sound headers, beside the content
  if (!contentInBackground) {
    if (!throughLogo) preloading = scenes::PreloadAssetsInBackground(Application::assetsPath);
    loading = std::async(std::launch::async, [] {
      SdlThreadState sdlState;
      return game::LoadContent(Application::assetsPath);
    });
  }
  if (!o.headless) {
    HostConfig early;  // at the size the run will ask for, so the window need not be resized
    if (!o.windowSize.empty()) {
      char x = 0;
      std::sscanf(o.windowSize.c_str(), "%d%c%d", &early.windowWidth, &x, &early.windowHeight);
    }
    OpenDesktopWindowEarly(early);
  }
  std::unique_ptr<game::Content> content;
  if (!contentInBackground) {
    auto loaded = loading.get();
    if (!loaded) return Fail(loaded.error ? loaded.error->message() : "the content could not be loaded");
    content = std::move(loaded.content);
    for (auto& work : preloading) work.get();
  }
  std::string fontError;
  if (!ui::LoadFontChains(ui::TextEngine::Get(), Application::assetsPath, &fontError)) return Fail(fontError);

  scenes::StoryClips storyClips;
  if (!scenes::LoadStoryClips(Application::assetsPath, &storyClips, &fontError)) return Fail(fontError);

  scenes::MainSceneOptions scene;
  scene.content = content.get();
  scene.storyClips = &storyClips;
  std::string error;
  if (content) {
    // The player's own songs play by their ids (--track song-..., a replay of one) like the shipped tracks.
    game::SongLibrary library;
    library.Load();
    game::AddLibraryTracks(*content, library);
    std::error_code ec;
    if (!o.track.empty() && !content->FindTrack(o.track) && std::filesystem::is_regular_file(o.track, ec)) {
      game::TerminalProgress progress(std::cerr, ::isatty(STDERR_FILENO) != 0);
      const std::string name = std::filesystem::path(o.track).filename().string();
      const game::ImportOutcome imported =
          game::ImportSong(library, o.track, [&](double done) { progress.Show(name, done); });
      progress.Clear();
      if (!imported.song) return Fail(o.track + ": " + imported.refusal);
      const game::TrackSO* own = game::TrackForSong(*content, *imported.song, &error);
      if (!own) return Fail(error);
      o.track = own->id;
    }
  }
  if (!o.track.empty() && !(scene.track = content->ResolveTrack(o.track, &error))) return Fail(error);
  if (o.speed != 100) {
    if (!o.record.empty() || !o.replay.empty()) return Fail("--record and --replay play at full speed: leave out --speed");
    if (o.story) return Fail("--story plays at full speed: leave out --speed");
    game::TrackSO* full = scene.track ? scene.track : content->tracksContainer.currentTrack;
    game::TerminalProgress progress(std::cerr, ::isatty(STDERR_FILENO) != 0);
    scene.track = game::PracticeTrack(*content, *full, o.speed,
                                      [&](double done) { progress.Show(full->track + " at " + std::to_string(o.speed) + " %", done); },
                                      &error);
    progress.Clear();
    if (!scene.track) return Fail(error);
  }
  if (!o.level.empty() && !(scene.level = content->ResolveLevel(o.level, &error))) return Fail(error);
  if (!o.mode.empty() && !(scene.mode = content->ResolveMode(o.mode, &error))) return Fail(error);
  game::DebugOverlay::showAtStart = o.debug;
  if (!o.colorFilter.empty()) game::ExtraSettings::Parse(o.colorFilter, game::ColorblindEffect::overrideSetting.emplace());
  scene.autoplay = o.autoplay;
  if (o.phoneTab == "music") scene.phoneTab = game::EnumMobileTabs::MusicPlayer;
  if (o.phoneTab == "levels") scene.phoneTab = game::EnumMobileTabs::LevelChoose;
  if (o.phoneTab == "messages") scene.phoneTab = game::EnumMobileTabs::MessagesScreen;
  if (o.phoneTab == "chat") scene.phoneTab = game::EnumMobileTabs::ChatScreen;
  scenes::StoryAutoplay::enabled = o.story;
  // In a window the player has the phone in hand; headless, nobody would press Play.
  scenes::StoryAutoplay::pressHomePlay =
      o.headless && o.autoplay && !o.story && o.track.empty() && o.replay.empty() && o.speed == 100;
  scene.launchOnStart = !o.track.empty() || o.speed != 100;

  game::PlatformSettings::requestedPlatform =
      o.platform == "switch" ? game::EnumPlatform::Switch : game::EnumPlatform::Mobile;
  game::BuildSettings::keepLogging = o.log;
  Random::InitState(o.seed);

  auto bootContent = std::make_shared<scenes::BootContent>();
  int loadFailure = 0;
  if (contentInBackground)
    scenes::RegisterMainSceneLoadedInBackground(scene, Application::assetsPath, bootContent);
  else
    scenes::RegisterScenes(scene);
  if (throughLogo) {
    scenes::LogoSceneOptions logo;
    logo.buildSettings = content ? &content->build : nullptr;
    scenes::RegisterLogoScene(logo);
    SceneManager::Instance().onLoadFailed = [&loadFailure](int, const std::string& message) {
      Fail(message);
      loadFailure = 2;
      Application::Quit();
    };
  }
  scenes::EndingSceneOptions ending;
  ending.content = content.get();
  if (contentInBackground) ending.contentSource = [bootContent] { return bootContent->content.get(); };
  ending.storyClips = &storyClips;
  scenes::RegisterEndingScene(ending);
  const bool endingFirst = o.scene == "ending";
  // Straight at the ending no main scene has read the save before it: its titles take the saved
  // language all the same.
  if (endingFirst)
    if (auto saved = game::SerializationManager::Load(std::string(game::kSaveFileName))) game::SaveData::current(saved.get());
  const bool settingsPreview = o.scene == "settings";
  if (settingsPreview) scenes::RegisterSettingsPreview(*content);
  const bool gallery = o.scene == "ui-gallery" || settingsPreview;
  if (o.scene == "ui-gallery") {
    if (!scenes::PrepareUiGallery(Application::assetsPath, *content, &error)) return Fail(error);
    scenes::RegisterUiGallery();
  }

  HostConfig host;
  host.headless = o.headless;
  host.frames = o.frames;
  host.seconds = o.seconds;
  host.dt = o.dt;
  host.screenshotPath = o.screenshot;
  if (!o.windowSize.empty()) {
    char x = 0;
    std::sscanf(o.windowSize.c_str(), "%d%c%d", &host.windowWidth, &x, &host.windowHeight);
  }
  host.script = pressScript;
  if (!o.replay.empty()) {
    host.frameSteps = replay.frameSteps;
    host.script = replay.inputs;
  }
  host.firstScene = settingsPreview ? scenes::kSettingsPreviewScene
                   : gallery        ? scenes::kUiGalleryScene
                   : throughLogo    ? scenes::kLogoScene
                   : endingFirst    ? scenes::kEndingScene
                                    : scenes::kMainScene;
  // A scripted run without a limit ends by itself: when the run is won, and in any case after the
  // track could have been played a few times over, so automation never hangs.
  const bool untilWon = !o.story && !gallery && !endingFirst && o.headless && o.frames < 0 && o.seconds < 0;
  // The whole story ends by itself back in the main scene after the ending; the cap allows every
  // stage's track half again, the ending, and the time at the phone between runs.
  if (o.story && o.headless && o.frames < 0 && o.seconds < 0) {
    double total = 600.0 + (storyClips.ending ? storyClips.ending->length() : 120.0);
    if (content)
      for (const auto& stage : content->stages())
        total += stage->track && stage->track->clip ? 1.5 * stage->track->clip->length() + 30.0 : 300.0;
    else
      total += 5400.0;
    host.seconds = total + (throughLogo ? scenes::kLogoSequenceSeconds : 0.0);
  }
  // The ending plays to its end, returns to the main scene and stops there.
  if (endingFirst && o.headless && o.frames < 0 && o.seconds < 0)
    host.seconds = storyClips.ending->length() + 1.0;
  if (gallery && o.headless && o.frames < 0 && o.seconds < 0) host.frames = 2;
  if (untilWon) {
    // Without the content yet (read behind the logo), a cap long enough for any shipped track.
    const game::TrackSO* track = !content ? nullptr : scene.track ? scene.track : content->tracksContainer.currentTrack;
    const float length = track && track->clip ? track->clip->length() : 300.0f;
    host.seconds = 3.0 * length + 60.0 + (throughLogo ? scenes::kLogoSequenceSeconds : 0.0);
  }
  auto recorder = std::make_shared<ReplayRecorder>();
  const bool recording = !o.record.empty();
  if (recording) {
    Replay& r = recorder->replay;
    r.gameVersion = TT_GAME_VERSION;
    r.seed = o.seed;
    const game::TrackSO* track = scene.track ? scene.track : content->tracksContainer.currentTrack;
    r.track = track ? track->id : "";
    r.level = scene.level ? scene.level->id : content->levels().front()->id;
    const game::GameModeSO* mode = scene.mode ? scene.mode : content->FindMode(game::EnumGameModes::Normal);
    r.mode = mode ? mode->id : "";
    r.platform = o.platform;
    r.autoplay = o.autoplay;
    r.width = host.windowWidth;
    r.height = host.windowHeight;
    r.playerSettings = game::InputSettings::Load().ToJson();
  }
  // A replay runs exactly its recorded frames; the win does not cut it short.
  const bool stopAtWin = untilWon && o.replay.empty();
  const bool story = o.story;
  host.afterInput = [stopAtWin, recording, recorder, story] {
    if (recording) recorder->Sample();
    if (stopAtWin && scenes::RunIsWon()) Application::Quit();
    if (story && scenes::StoryAutoplayFinished()) Application::Quit();
    game::NintendoInput::Poll();
  };
  // A replay of a recording that kept its result is checked against it.
  bool replayMismatch = false;
  // An output the command line asked for that could not be written fails the run (exit 1): a script
  // must not take a missing report for a run that never happened.
  int outputFailure = 0;
  host.beforeShutdown = [&o, &replay, &replayMismatch, &outputFailure, recording, recorder] {
    std::string json = scenes::RunReportJson();
    if (recording) {
      recorder->Finish();
      recorder->replay.result = json;
      std::string why;
      if (!SaveReplayFile(o.record, recorder->replay, &why)) {
        std::fprintf(stderr, "tempo-table: %s\n", why.c_str());
        outputFailure = 1;
      }
    }
    if (!o.replay.empty() && (replay.hasChecksum || !replay.result.empty())) {
      std::string why;
      if (replay.hasChecksum && !replay.checksumMatches)
        why = "its content does not match its checksum (the file was changed after it was recorded)";
      else if (!replay.result.empty() &&
               !SameRun(nlohmann::json::parse(replay.result, nullptr, false), nlohmann::json::parse(json), &why))
        why = "the run does not end as recorded: " + why;
      replayMismatch = !why.empty();
      if (replayMismatch)
        std::fprintf(stderr, "tempo-table: the replay %s is not verified: %s\n", o.replay.c_str(), why.c_str());
      else
        std::printf("tempo-table: the replay %s is verified: it ends as recorded\n", o.replay.c_str());
      std::fflush(stdout);
      nlohmann::json report = nlohmann::json::parse(json);
      report["verified"] = !replayMismatch;
      json = report.dump(2);
    }
    if (!o.report.empty()) {
      json += "\n";
      if (o.report == "-") {
        std::cout << json;
        // Checked through the flush: a closed or full pipe shows only there.
        std::cout.flush();
        if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
          std::fprintf(stderr, "tempo-table: cannot write the report to the standard output\n");
          outputFailure = 1;
        }
      } else {
        try {
          WriteFileAtomically(o.report, {reinterpret_cast<const uint8_t*>(json.data()), json.size()});
        } catch (const std::exception& e) {
          std::fprintf(stderr, "tempo-table: cannot write the report to %s: %s\n", o.report.c_str(), e.what());
          outputFailure = 1;
        }
      }
    }
  };
  // What killed runs left half-written beside this run's outputs goes before they are written again.
  if (recording) RemoveStaleTemporaries(o.record);
  if (!o.report.empty() && o.report != "-") RemoveStaleTemporaries(o.report);
  if (!o.screenshot.empty()) RemoveStaleTemporaries(o.screenshot);
  int code = o.headless ? RunHeadlessHost(host) : RunDesktopHost(host);
  // The scenes hold pointers into the content: tear them down while it is still alive.
  SceneManager::Instance().Reset();
  // Progress that could not be kept (said on stderr as it happened) fails a scripted run.
  if (code == 0 && o.headless && game::WriteFailures::Any()) code = 1;
  if (code == 0) code = outputFailure;
  if (loadFailure) return loadFailure;
  return code == 0 && replayMismatch ? 2 : code;
}
