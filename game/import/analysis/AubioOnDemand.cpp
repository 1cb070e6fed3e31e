// aubio is linked through these entry points, not at start: the library comes with a decoder
// library for every format there is (with theirs, more than a hundred shared libraries, which
// took the dynamic loader longer than the rest of the game's start together), and only the
// analysis of a player's own song needs it. It is loaded on the first call and stays loaded.
#include <aubio/aubio.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

void* Library() {
  static void* handle = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    for (const char* name : {"libaubio.so.5", "libaubio.so"})
      if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) return;
    // The library is a dependency of the game: without it no song of the player's own can be
    // analysed, and there is nothing sound to go on with.
    std::fprintf(stderr, "tempo-table: cannot load aubio for the song analysis: %s\n", dlerror());
    std::abort();
  });
  return handle;
}

template <class F>
F Entry(const char* name) {
  void* f = dlsym(Library(), name);
  if (!f) {
    std::fprintf(stderr, "tempo-table: aubio has no %s: %s\n", name, dlerror());
    std::abort();
  }
  return reinterpret_cast<F>(f);
}

}  // namespace

// Each forwards to the entry of the same name in the loaded library, looked up once.
#define TT_AUBIO_FORWARD(ret, name, params, args)            \
  ret name params {                                          \
    static const auto f = Entry<ret(*) params>(#name);       \
    return f args;                                           \
  }

extern "C" {
TT_AUBIO_FORWARD(aubio_tempo_t*, new_aubio_tempo, (const char_t* method, uint_t buf, uint_t hop, uint_t rate),
                 (method, buf, hop, rate))
TT_AUBIO_FORWARD(void, del_aubio_tempo, (aubio_tempo_t* o), (o))
TT_AUBIO_FORWARD(void, aubio_tempo_do, (aubio_tempo_t* o, const fvec_t* in, fvec_t* out), (o, in, out))
TT_AUBIO_FORWARD(smpl_t, aubio_tempo_get_last_s, (aubio_tempo_t* o), (o))
TT_AUBIO_FORWARD(aubio_onset_t*, new_aubio_onset, (const char_t* method, uint_t buf, uint_t hop, uint_t rate),
                 (method, buf, hop, rate))
TT_AUBIO_FORWARD(void, del_aubio_onset, (aubio_onset_t* o), (o))
TT_AUBIO_FORWARD(void, aubio_onset_do, (aubio_onset_t* o, const fvec_t* in, fvec_t* out), (o, in, out))
TT_AUBIO_FORWARD(smpl_t, aubio_onset_get_last_s, (const aubio_onset_t* o), (o))
TT_AUBIO_FORWARD(uint_t, aubio_onset_set_minioi_ms, (aubio_onset_t* o, smpl_t ms), (o, ms))
TT_AUBIO_FORWARD(fvec_t*, new_fvec, (uint_t length), (length))
TT_AUBIO_FORWARD(void, del_fvec, (fvec_t* s), (s))
}
