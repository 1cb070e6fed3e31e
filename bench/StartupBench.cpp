// Start-up of a desktop program, measured from outside: from the moment the process is spawned to
// its first window being mapped on the X display (a MapNotify on the root window), to the mapping
// of the window that is then drawn into (the two differ when a window is replaced by another, as
// SDL does when a renderer needs an OpenGL window), to the first picture drawn into a window (the
// first damage the X server reports on it), and, for this game, to the first frame of the main
// scene being presented (the game reports that moment against the spawn time it is handed in
// TT_STARTUP_T0_NS). Runs the program several times and prints the medians.
//
// Usage: bench_startup [--other SECONDS | --game-frames N] PROGRAM [RUNS] [-- program arguments]
//   Without --other the program is this game, started with --frames N (30) and a fresh data folder;
//   it also reports when the main scene's first frame is presented (after the logo, when it starts
//   there), so give it frames enough to get there.
//   With --other it is any program; it is ended SECONDS after its window was mapped.
// Needs an X display (run it under Xvfb; bench/startup.sh and bench/desktop_compare.sh do).
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct Run {
  double mappedMs = -1.0, drawnWindowMappedMs = -1.0, drawnMs = -1.0, firstFrameMs = -1.0, mainSceneMs = -1.0;
};

// The X damage extension, loaded at run time (only its library, not its headers, is installed
// with the X client libraries).
struct Damage {
  using Query = int (*)(Display*, int*, int*);
  using Create = unsigned long (*)(Display*, unsigned long, int);
  Query query = nullptr;
  Create create = nullptr;
  int eventBase = -1;
  static constexpr int kReportNonEmpty = 3;

  void Load(Display* d) {
    void* lib = dlopen("libXdamage.so.1", RTLD_NOW);
    if (!lib) return;
    query = reinterpret_cast<Query>(dlsym(lib, "XDamageQueryExtension"));
    create = reinterpret_cast<Create>(dlsym(lib, "XDamageCreate"));
    int errorBase = 0;
    if (!query || !create || !query(d, &eventBase, &errorBase)) eventBase = -1;
  }
  bool available() const { return eventBase >= 0; }
};
Damage g_damage;

// Ignores errors about windows that went away before they could be watched.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Options {
  std::string program;
  int runs = 5;
  bool other = false;
  int gameFrames = 30;
  double otherSeconds = 2.0;
  std::vector<std::string> args;
};

// One start of the game: spawn, wait for the map and for the game's own report, then let it end.
Run StartOnce(Display* display, const Options& o) {
  Run run;
  const std::string data = (std::filesystem::temp_directory_path() / ("tt-startup-" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);

  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<std::string> args = {o.program};
  if (!o.other) args.insert(args.end(), {"--frames", std::to_string(o.gameFrames), "--data-dir", data});
  args.insert(args.end(), o.args.begin(), o.args.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Drain anything left from the previous run before the clock starts.
  while (XPending(display)) {
    XEvent e;
    XNextEvent(display, &e);
  }
  const long long t0 = NowNs();
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TT_STARTUP_T0_NS=", 17) != 0) envStrings.emplace_back(*e);
  envStrings.push_back("TT_STARTUP_T0_NS=" + std::to_string(t0));
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, o.program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", o.program.c_str(), std::strerror(spawned));
    close(out[0]);
    return run;
  }

  std::string text;
  bool outOpen = true;
  const long long deadline = t0 + (30LL + o.gameFrames / 60) * 1000000000LL;
  long long stopAt = 0;  // --other: when to end it
  std::vector<std::pair<unsigned long, double>> maps;  // window, when it was mapped
  auto done = [&] {
    if (o.other) return stopAt > 0 && NowNs() >= stopAt;
    return run.mappedMs >= 0 && !outOpen;
  };
  while (!done() && NowNs() < deadline) {
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {out[0], POLLIN, 0}};
    poll(fds, outOpen ? 2 : 1, 20);
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      const double ms = static_cast<double>(NowNs() - t0) / 1e6;
      if (e.type == CreateNotify && g_damage.available() && !e.xcreatewindow.override_redirect)
        g_damage.create(display, e.xcreatewindow.window, Damage::kReportNonEmpty);
      if (e.type == MapNotify && !e.xmap.override_redirect) {
        maps.emplace_back(e.xmap.window, ms);
        if (run.mappedMs < 0) {
          run.mappedMs = ms;
          if (o.other) stopAt = NowNs() + static_cast<long long>(o.otherSeconds * 1e9);
        }
      }
      if (g_damage.available() && e.type == g_damage.eventBase && run.drawnMs < 0 && run.mappedMs >= 0) {
        // XDamageNotifyEvent: after the XAnyEvent fields comes the drawable that was damaged.
        const unsigned long drawable = e.xany.window;
        for (const auto& [window, at] : maps)
          if (window == drawable) {
            run.drawnMs = ms;
            run.drawnWindowMappedMs = at;
          }
      }
    }
    if (outOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
      char buf[4096];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0)
        outOpen = false;
      else if (text.size() < (1u << 20))
        text.append(buf, static_cast<size_t>(n));
    }
  }
  if (o.other || NowNs() >= deadline) kill(pid, SIGTERM);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const size_t at = text.find("startup: first-frame-ms=");
  if (at != std::string::npos) run.firstFrameMs = std::atof(text.c_str() + at + 24);
  const size_t mainAt = text.find("startup: main-scene-frame-ms=");
  if (mainAt != std::string::npos) run.mainSceneMs = std::atof(text.c_str() + mainAt + 29);
  if (std::getenv("BENCH_STARTUP_SHOW_OUTPUT")) std::fputs(text.c_str(), stdout);
  if (run.firstFrameMs < 0 && !o.other)
    std::fprintf(stderr, "the game did not report its first frame:\n%s\n", text.c_str());
  std::filesystem::remove_all(data);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  int i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "--other") == 0) {
    o.other = true;
    o.otherSeconds = std::max(0.1, std::atof(argv[i + 1]));
    i += 2;
  } else if (i + 1 < argc && std::strcmp(argv[i], "--game-frames") == 0) {
    o.gameFrames = std::max(1, std::atoi(argv[i + 1]));
    i += 2;
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: %s [--other SECONDS | --game-frames N] PROGRAM [RUNS] [-- program arguments]\n", argv[0]);
    return 2;
  }
  o.program = argv[i++];
  if (i < argc && std::strcmp(argv[i], "--") != 0) o.runs = std::max(1, std::atoi(argv[i++]));
  if (i < argc && std::strcmp(argv[i], "--") == 0)
    for (++i; i < argc; ++i) o.args.emplace_back(argv[i]);

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display (run under Xvfb)\n");
    return 2;
  }
  XSetErrorHandler(IgnoreXErrors);
  g_damage.Load(display);
  if (!g_damage.available()) std::fprintf(stderr, "no X damage extension: the first drawn picture is not timed\n");
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  std::vector<double> mapped, drawnMapped, drawn, first, mainScene;
  for (int r = 0; r < o.runs; ++r) {
    const Run run = StartOnce(display, o);
    std::printf("run %d: first window mapped %.1f ms, drawn window mapped %.1f ms, first picture drawn %.1f ms",
                r + 1, run.mappedMs, run.drawnWindowMappedMs, run.drawnMs);
    if (!o.other) std::printf(", first frame presented %.1f ms, first main-scene frame presented %.1f ms", run.firstFrameMs, run.mainSceneMs);
    std::printf("\n");
    std::fflush(stdout);
    if (run.mappedMs >= 0) mapped.push_back(run.mappedMs);
    if (run.drawnMs >= 0) drawn.push_back(run.drawnMs);
    if (run.drawnWindowMappedMs >= 0) drawnMapped.push_back(run.drawnWindowMappedMs);
    if (run.firstFrameMs >= 0) first.push_back(run.firstFrameMs);
    if (run.mainSceneMs >= 0) mainScene.push_back(run.mainSceneMs);
  }
  std::printf("median of %d: first window mapped %.1f ms, drawn window mapped %.1f ms, first picture drawn %.1f ms",
              o.runs, Median(mapped), Median(drawnMapped), Median(drawn));
  if (!o.other)
    std::printf(", first frame presented %.1f ms, first main-scene frame presented %.1f ms (%zu of %d runs got there)",
                Median(first), Median(mainScene), mainScene.size(), o.runs);
  std::printf("\n");
  XCloseDisplay(display);
  const size_t want = static_cast<size_t>(o.runs);
  return mapped.size() == want && (o.other || first.size() == want) ? 0 : 1;
}
