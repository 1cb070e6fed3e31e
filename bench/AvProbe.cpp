// What the screen shows and what the sink plays, on one clock. Records a PulseAudio source (the null
// sink's monitor) and, at the same time, watches two narrow strips of an X window for changes,
// stamping both with CLOCK_MONOTONIC in this one process:
//   - each block of sound read is stamped with the time it was read less the latency Pulse reports
//     for the recording (how long ago its last sample was played into the sink);
//   - each change of the strips is stamped with the time the poll that saw it returned (polls every
//     `poll` ms; a change is seen between the poll before and this one).
// No container, no encoder and no A/V muxing stands between the two, so their alignment is that of
// the two stamps, not of a capture program's own queues.
// Usage: bench_av_probe SOURCE WINDOW_ID SECONDS OUT_PREFIX [X1,X2,WIDTH] [POLL_MS]
//   writes OUT_PREFIX.raw (s16le stereo 48 kHz), OUT_PREFIX.sound.txt (frames read so far, stamp in
//   seconds, reported latency in seconds) and OUT_PREFIX.picture.txt (stamp, change, previous poll).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::atomic<bool> g_stop{false};

bool RecordSound(const char* source, const std::string& prefix, std::string* error) {
  pa_sample_spec sampleFormat{};
  sampleFormat.format = PA_SAMPLE_S16LE;
  sampleFormat.rate = 48000;
  sampleFormat.channels = 2;
  constexpr int kFrames = 240;  // 5 ms blocks
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.fragsize = kFrames * 4;
  int err = 0;
  pa_simple* s = pa_simple_new(nullptr, "bench_av_probe", PA_STREAM_RECORD, source, "probe", &sampleFormat, nullptr,
                               &attr, &err);
  if (!s) {
    *error = std::string("cannot record ") + source + ": " + pa_strerror(err);
    return false;
  }
  FILE* raw = std::fopen((prefix + ".raw").c_str(), "wb");
  FILE* times = std::fopen((prefix + ".sound.txt").c_str(), "w");
  std::vector<int16_t> block(kFrames * 2);
  long long frames = 0;
  while (!g_stop.load()) {
    if (pa_simple_read(s, block.data(), block.size() * sizeof(int16_t), &err) < 0) {
      *error = std::string("recording failed: ") + pa_strerror(err);
      break;
    }
    const double stamp = Now();
    const pa_usec_t latency = pa_simple_get_latency(s, &err);
    frames += kFrames;
    std::fwrite(block.data(), sizeof(int16_t), block.size(), raw);
    std::fprintf(times, "%lld %.6f %.6f\n", frames, stamp, static_cast<double>(latency) * 1e-6);
  }
  std::fclose(raw);
  std::fclose(times);
  pa_simple_free(s);
  return error->empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s SOURCE WINDOW_ID SECONDS OUT_PREFIX [X1,X2,WIDTH] [POLL_MS]\n", argv[0]);
    return 2;
  }
  const char* source = argv[1];
  const Window window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
  const double seconds = std::atof(argv[3]);
  const std::string prefix = argv[4];
  int x1 = 30, x2 = 500, width = 8;
  if (argc > 5) std::sscanf(argv[5], "%d,%d,%d", &x1, &x2, &width);
  const double poll = (argc > 6 ? std::atof(argv[6]) : 1.0) * 1e-3;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  XWindowAttributes wa{};
  if (!XGetWindowAttributes(display, window, &wa)) {
    std::fprintf(stderr, "no window %lu\n", window);
    return 2;
  }
  std::string soundError;
  std::thread sound([&] { RecordSound(source, prefix, &soundError); });
  FILE* picture = std::fopen((prefix + ".picture.txt").c_str(), "w");
  std::vector<unsigned long> previous;
  std::vector<unsigned long> current;
  const double start = Now();
  double last = start;
  while (Now() - start < seconds) {
    current.clear();
    for (int x : {x1, x2}) {
      XImage* image = XGetImage(display, window, x, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(wa.height), AllPlanes, ZPixmap);
      if (!image) continue;
      for (int y = 0; y < wa.height; y += 2)
        for (int i = 0; i < width; ++i) current.push_back(XGetPixel(image, i, y));
      XDestroyImage(image);
    }
    const double stamp = Now();
    if (previous.size() == current.size()) {
      long change = 0;
      for (size_t i = 0; i < current.size(); ++i) {
        const unsigned long a = previous[i], b = current[i];
        for (int shift = 0; shift < 24; shift += 8) {
          const long d = static_cast<long>((a >> shift) & 0xff) - static_cast<long>((b >> shift) & 0xff);
          change += d < 0 ? -d : d;
        }
      }
      if (change > 0) std::fprintf(picture, "%.6f %ld %.6f\n", stamp, change, last);
    }
    previous.swap(current);
    last = stamp;
    const double next = stamp + poll;
    while (Now() < next) std::this_thread::yield();
  }
  g_stop = true;
  sound.join();
  std::fclose(picture);
  XCloseDisplay(display);
  if (!soundError.empty()) {
    std::fprintf(stderr, "%s\n", soundError.c_str());
    return 1;
  }
  return 0;
}
