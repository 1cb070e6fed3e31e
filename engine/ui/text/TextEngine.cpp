#include "engine/ui/text/TextEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <tuple>
#include <string_view>
#include <unordered_map>

namespace tt::ui {

namespace {

// Script of a code point as HarfBuzz names it; 0 for characters that belong to no script of their
// own (spaces, digits, punctuation), which join the run they stand in.
const char* ScriptOf(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
      (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF))
    return "Latn";
  if (c >= 0x400 && c <= 0x52F) return "Cyrl";
  if (c >= 0x3040 && c <= 0x309F) return "Hira";
  if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F))
    return "Kana";
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0x20000 && c <= 0x2FA1F))
    return "Hani";
  if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F))
    return "Hang";
  return nullptr;
}

// Ideographs and kana may be broken between any two of them; Korean is broken at its spaces.
bool BreaksAround(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// Closing marks that must not start a line, and opening ones that must not end it.
constexpr std::u32string_view kNoLineStart =
    U"\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1A\uFF1B\u300D\u300F\u3009\u300B\u3011\uFF09\u30FC\u2026\u30FB"
    U"!?.,:;)"
    U"\u3063\u30C3\u3083\u3085\u3087\u30E3\u30E5\u30E7\u3041\u3043\u3045\u3047\u3049\u30A1\u30A3\u30A5\u30A7"
    U"\u30A9";
constexpr std::u32string_view kNoLineEnd = U"\u300C\u300E\u3008\u300A\u3010\uFF08(";
bool NoBreakBefore(char32_t c) { return kNoLineStart.find(c) != std::u32string_view::npos; }
bool NoBreakAfter(char32_t c) { return kNoLineEnd.find(c) != std::u32string_view::npos; }

// A no-break space is not among these: it holds its neighbours together like a letter.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Decodes one code point; malformed or overlong input becomes U+FFFD and consumes one byte, so a
// broken string still shows where it is broken instead of stopping the label.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const int c = cont(static_cast<size_t>(k));
    if (c < 0) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | static_cast<char32_t>(c);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<size_t>(len);
  return cp;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

constexpr int kProbeSize = 16;

// A font file read through a small cache of its blocks, shared by every font opened from it. The
// shaper asks the font library for glyph advances on every run, and the library reloads a glyph
// from the file whenever it is not in its own small cache: straight from the file that is a seek
// and a read per glyph per run. Mapping the whole file instead would keep every page a glyph ever
// touched resident (megabytes of a CJK font); the block cache keeps the hot ones and no more.
class FontFile {
 public:
  static constexpr size_t kBlock = 4096;
  static constexpr size_t kBlocks = 256;  // 1 MiB a file at most

  ~FontFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  static std::shared_ptr<FontFile> Open(const std::string& path, std::string* reason) {
    auto file = std::make_shared<FontFile>();
    file->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file->fd_ < 0) {
      *reason = std::strerror(errno);
      return nullptr;
    }
    struct stat st {};
    if (::fstat(file->fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      *reason = "not a regular file";
      return nullptr;
    }
    if (st.st_size <= 0) {
      *reason = "the file is empty";
      return nullptr;
    }
    file->size_ = static_cast<size_t>(st.st_size);
    file->slots_.reserve(kBlocks);
    return file;
  }

  // A font at a pixel size reading through this file's cache; `index` picks a face of a collection.
  TTF_Font* OpenFont(int pixelSize, int index) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->hidden.unknown.data1 = new Stream{this, 0};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = [](SDL_RWops* ctx) -> Sint64 { return static_cast<Sint64>(Of(ctx).file->size_); };
    rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
      Sint64& pos = Of(ctx).pos;
      const Sint64 size = static_cast<Sint64>(Of(ctx).file->size_);
      const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? pos : size;
      const Sint64 to = base + offset;
      if (to < 0) return SDL_SetError("seek before the start of a font file");
      pos = std::min(to, size);
      return pos;
    };
    rw->read = [](SDL_RWops* ctx, void* ptr, size_t size, size_t maxnum) -> size_t {
      if (size == 0) return 0;
      Stream& st = Of(ctx);
      Sint64& pos = st.pos;
      const size_t got = st.file->Read(static_cast<size_t>(pos), static_cast<uint8_t*>(ptr), size * maxnum);
      pos += static_cast<Sint64>(got);
      return got / size;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* ctx) -> int {
      delete &Of(ctx);
      SDL_FreeRW(ctx);
      return 0;
    };
    return TTF_OpenFontIndexRW(rw, 1, pixelSize, index);  // closes the stream itself when it fails
  }

  size_t cachedBlocks() const { return slots_.size(); }
  // Lets go of every cached block (a read afterwards reads the file again).
  void DropBlocks() {
    slots_.clear();
    table_.fill(0);
  }

 private:
  static constexpr size_t kNoBlock = static_cast<size_t>(-1);
  struct Slot {
    size_t block = kNoBlock;
    uint64_t lastUse = 0;
    size_t length = 0;
    std::unique_ptr<uint8_t[]> bytes;
  };

  // One per open font: streams of one file seek independently and share the blocks.
  struct Stream {
    FontFile* file;
    Sint64 pos;
  };
  static Stream& Of(SDL_RWops* ctx) { return *static_cast<Stream*>(ctx->hidden.unknown.data1); }

  size_t Read(size_t pos, uint8_t* out, size_t want) {
    size_t done = 0;
    while (done < want && pos < size_) {
      const Slot* slot = Block(pos / kBlock);
      if (!slot) break;
      const size_t at = pos % kBlock;
      if (at >= slot->length) break;
      const size_t n = std::min(want - done, slot->length - at);
      std::memcpy(out + done, slot->bytes.get() + at, n);
      done += n;
      pos += n;
    }
    return done;
  }

  // Blocks are found through a fixed open-addressing table, so that replacing one allocates
  // nothing; the least recently used slot is looked for only on a miss, which reads the file anyway.
  static constexpr size_t kTable = 1024;  // a power of two, four times the slots
  static size_t Home(size_t block) {
    return static_cast<size_t>((block * 0x9E3779B97F4A7C15ull) >> 54) & (kTable - 1);
  }

  size_t Find(size_t block) const {
    for (size_t h = Home(block);; h = (h + 1) & (kTable - 1)) {
      if (table_[h] == 0) return kNoBlock;
      if (slots_[table_[h] - 1].block == block) return h;
    }
  }
  void Insert(size_t block, size_t slot) {
    size_t h = Home(block);
    while (table_[h] != 0) h = (h + 1) & (kTable - 1);
    table_[h] = static_cast<uint16_t>(slot + 1);
  }
  // Removes the entry at h and shifts the entries after it back, so that no look-up stops early.
  void EraseAt(size_t h) {
    table_[h] = 0;
    for (size_t q = (h + 1) & (kTable - 1); table_[q] != 0; q = (q + 1) & (kTable - 1)) {
      const size_t home = Home(slots_[table_[q] - 1].block);
      const bool movable = h <= q ? (home <= h || home > q) : (home <= h && home > q);
      if (movable) {
        table_[h] = table_[q];
        table_[q] = 0;
        h = q;
      }
    }
  }

  const Slot* Block(size_t block) {
    ++clock_;
    const size_t at = Find(block);
    if (at != kNoBlock) {
      Slot& hit = slots_[table_[at] - 1];
      hit.lastUse = clock_;
      return &hit;
    }
    size_t victim = slots_.size();
    if (victim < kBlocks) {
      slots_.push_back({});
      slots_.back().bytes = std::make_unique<uint8_t[]>(kBlock);
    } else {
      victim = 0;
      for (size_t k = 1; k < slots_.size(); ++k)
        if (slots_[k].lastUse < slots_[victim].lastUse) victim = k;
      if (slots_[victim].block != kNoBlock) EraseAt(Find(slots_[victim].block));
    }
    Slot& slot = slots_[victim];
    const ssize_t n = ::pread(fd_, slot.bytes.get(), kBlock, static_cast<off_t>(block * kBlock));
    if (n <= 0) {
      slot.block = kNoBlock;
      slot.length = 0;
      slot.lastUse = 0;
      return nullptr;
    }
    slot.block = block;
    slot.length = static_cast<size_t>(n);
    slot.lastUse = clock_;
    Insert(block, victim);
    return &slot;
  }

  int fd_ = -1;
  size_t size_ = 0;
  uint64_t clock_ = 0;
  std::vector<Slot> slots_;
  std::array<uint16_t, kTable> table_{};  // slot number + 1 by hashed block number; 0 is free
};

constexpr int kMaxPixelSize = 1024;

// Fonts opened at a pixel size, shared by every chain that names the same file. Each costs a few
// hundred KiB (the face's tables, the shaper's copy of them, the glyph cache), and labels that fit
// themselves to their box try many sizes, so only the most recently used ones stay open.
class SizedFonts {
 public:
  static constexpr size_t kKeep = 24;
  ~SizedFonts() { Clear(); }
  // Starts a Measure or Render: fonts used from here on are not closed before the next call.
  void NextCall() { ++clock_; }
  TTF_Font* Get(FontFile& file, int index, int size) {
    const Key key{&file, index, size};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
      it->second.lastUse = clock_;
      return it->second.font;
    }
    if (fonts_.size() >= kKeep) EvictOldest();
    TTF_Font* font = file.OpenFont(size, index);
    if (font) TTF_SetFontKerning(font, 1);
    fonts_.emplace(key, Entry{font, clock_});  // a failure is remembered too: the file was readable at load
    return font;
  }
  size_t open() const { return fonts_.size(); }
  void Clear() {
    for (auto& [key, e] : fonts_)
      if (e.font) TTF_CloseFont(e.font);
    fonts_.clear();
  }

 private:
  using Key = std::tuple<const FontFile*, int, int>;  // file, face in it, pixel size
  struct Entry {
    TTF_Font* font = nullptr;
    uint64_t lastUse = 0;
  };
  void EvictOldest() {
    auto oldest = fonts_.end();
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
      if (it->second.lastUse < clock_ &&
          (oldest == fonts_.end() || it->second.lastUse < oldest->second.lastUse))
        oldest = it;
    if (oldest == fonts_.end()) return;  // all in use by this call: grow for now
    if (oldest->second.font) TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
  std::map<Key, Entry> fonts_;
  uint64_t clock_ = 0;
};

}  // namespace

std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) out.push_back(DecodeUtf8(utf8, i));
  return out;
}

class FontChain {
 public:
  struct Face {
    std::string path;
    int index = 0;  // the face within a collection
    std::vector<CodeRange> skip;
    std::shared_ptr<FontFile> file;  // outlives the fonts opened from it
    // Answers glyph questions. Opened at load to prove the file, then closed again until the first
    // question: a chain for a language not in force (a CJK collection's face, megabytes of tables
    // and shaping data) costs nothing until that language is chosen.
    mutable TTF_Font* probe = nullptr;
    TTF_Font* Probe() const {
      if (!probe) probe = file->OpenFont(kProbeSize, index);
      return probe;
    }
  };
  SizedFonts* sized = nullptr;  // the engine's
  std::string name;
  std::vector<Face> faces;
  // Which face draws a code point: -1 none, else the face's index. Filled on first ask.
  mutable std::unordered_map<char32_t, int8_t> faceOf;

  ~FontChain() {
    for (auto& f : faces)
      if (f.probe) TTF_CloseFont(f.probe);
  }

  int FaceFor(char32_t c) const {
    auto it = faceOf.find(c);
    if (it != faceOf.end()) return it->second;
    int found = -1;
    for (size_t i = 0; i < faces.size() && found < 0; ++i)
      if (Offers(faces[i], c)) found = static_cast<int>(i);
    faceOf.emplace(c, static_cast<int8_t>(found));
    return found;
  }

  static bool Offers(const Face& f, char32_t c) {
    for (const auto& r : f.skip)
      if (c >= r.first && c <= r.last) return false;
    TTF_Font* probe = f.Probe();
    return probe && TTF_GlyphIsProvided32(probe, static_cast<Uint32>(c)) != 0;
  }

  TTF_Font* At(int face, int size) {
    const Face& f = faces[static_cast<size_t>(face)];
    return sized->Get(*f.file, f.index, size);
  }
};

struct TextEngine::Impl {
  bool ttfStarted = false;
  std::map<std::string, std::unique_ptr<FontChain>, std::less<>> chains;
  std::map<std::string, std::shared_ptr<FontFile>> files;  // by path, shared by the chains naming it
  SizedFonts sized;  // declared after the files, so closed before they are unmapped

  // One stretch of a line drawn by one face in one script.
  struct Run {
    int face = 0;
    const char* script = nullptr;
    size_t begin = 0, end = 0;  // code point indices
    int width = 0;
  };
  struct Line {
    size_t begin = 0, end = 0;  // code point indices, trailing spaces excluded
    int width = 0;
  };
  struct Metrics {
    int ascent = 0, descent = 0, lineSkip = 0;
  };

  // Scratch kept between calls so that steady use allocates nothing.
  std::vector<char32_t> cps;
  std::vector<int> faceIdx;
  std::vector<Run> runs;
  std::vector<Line> lines;
  std::vector<size_t> breaks;
  std::string utf8;

  bool EnsureTtf(std::string* error) {
    if (ttfStarted) return true;
    if (TTF_Init() != 0) {
      if (error) *error = std::string("the font library did not start: ") + TTF_GetError();
      return false;
    }
    ttfStarted = true;
    return true;
  }

  Metrics ChainMetrics(FontChain& chain, int size) {
    Metrics m;
    for (size_t i = 0; i < chain.faces.size(); ++i) {
      TTF_Font* f = chain.At(static_cast<int>(i), size);
      if (!f) continue;
      m.ascent = std::max(m.ascent, TTF_FontAscent(f));
      m.descent = std::max(m.descent, -TTF_FontDescent(f));
      m.lineSkip = std::max(m.lineSkip, TTF_FontLineSkip(f));
    }
    m.lineSkip = std::max(m.lineSkip, m.ascent + m.descent);
    return m;
  }

  void Decode(const FontChain& chain, std::string_view text) {
    cps.clear();
    faceIdx.clear();
    for (size_t i = 0; i < text.size();) {
      char32_t c = DecodeUtf8(text, i);
      if (c == '\r') continue;
      if (c == '\t') c = ' ';
      cps.push_back(c);
    }
    for (char32_t c : cps) faceIdx.push_back(c == '\n' ? -1 : chain.FaceFor(c));
    WholeWords(chain);
    // Spaces and marks that any face has take the face of the character before them, so that a
    // sentence is not cut into runs at every space by a face that happens to come first.
    int prev = -1;
    for (size_t i = 0; i < cps.size(); ++i) {
      const char32_t c = cps[i];
      int& f = faceIdx[i];
      if (c != '\n' && prev >= 0 && f != prev && f >= 0 && !Core(c) &&
          FontChain::Offers(chain.faces[static_cast<size_t>(prev)], c))
        f = prev;
      if (f >= 0) prev = f;
    }
  }

  // A character that belongs to a word: not a space, and not one of the scripts that break between
  // any two characters (there every character stands for itself).
  static bool WordChar(char32_t c) { return c != '\n' && !IsSpace(c) && !BreaksAround(c); }
  // Letters and digits: what a reader sees as the word. Its marks (a comma, an ellipsis) may come
  // from another face without it showing.
  static bool Core(char32_t c) { return ScriptOf(c) != nullptr || (c >= '0' && c <= '9'); }

  // A word is drawn by one face: when its letters would come from several (a Polish word whose
  // ą the first face lacks), the first face that has every one of them draws it all. A number
  // after a word goes with the word before it on the line, so "Część 2" is not two fonts either.
  void WholeWords(const FontChain& chain) {
    const size_t n = cps.size();
    int wordFace = -1;  // the face of the last word with letters on this line
    for (size_t b = 0; b < n;) {
      if (cps[b] == '\n') wordFace = -1;
      if (!WordChar(cps[b])) {
        if (BreaksAround(cps[b])) wordFace = faceIdx[b];
        ++b;
        continue;
      }
      size_t e = b;
      bool mixed = false, letters = false;
      int first = -1;
      for (; e < n && WordChar(cps[e]); ++e) {
        letters = letters || ScriptOf(cps[e]) != nullptr;
        const int f = faceIdx[e];
        if (f < 0 || !Core(cps[e])) continue;
        if (first < 0) first = f;
        mixed = mixed || f != first;
      }
      int face = -1;
      if (!letters && first >= 0 && wordFace >= 0 && (mixed || first != wordFace) &&
          Covers(chain, wordFace, b, e))
        face = wordFace;
      else if (mixed)
        for (size_t k = 0; k < chain.faces.size() && face < 0; ++k)
          if (Covers(chain, static_cast<int>(k), b, e)) face = static_cast<int>(k);
      if (face >= 0)
        for (size_t k = b; k < e; ++k)
          if (faceIdx[k] >= 0 && Core(cps[k])) faceIdx[k] = face;
      if (letters) wordFace = face >= 0 ? face : first;
      b = e;
    }
  }

  bool Covers(const FontChain& chain, int face, size_t begin, size_t end) const {
    for (size_t k = begin; k < end; ++k)
      if (faceIdx[k] >= 0 && Core(cps[k]) && !FontChain::Offers(chain.faces[static_cast<size_t>(face)], cps[k]))
        return false;
    return true;
  }

  // Splits [begin, end) into runs of one face and one script, appending to `runs`; returns the
  // total advance.
  int MakeRuns(FontChain& chain, int size, size_t begin, size_t end, std::vector<Run>* out) {
    int total = 0;
    size_t i = begin;
    while (i < end) {
      Run r;
      r.face = faceIdx[i] < 0 ? 0 : faceIdx[i];
      r.begin = i;
      r.script = ScriptOf(cps[i]);
      size_t j = i + 1;
      for (; j < end; ++j) {
        const int f = faceIdx[j] < 0 ? 0 : faceIdx[j];
        if (f != r.face) break;
        const char* s = ScriptOf(cps[j]);
        if (s && r.script && std::strcmp(s, r.script) != 0) break;
        if (s && !r.script) r.script = s;
      }
      r.end = j;
      r.width = RunWidth(chain, size, r);
      total += r.width;
      if (out) out->push_back(r);
      i = j;
    }
    return total;
  }

  TTF_Font* Prepare(FontChain& chain, int size, const Run& r) {
    TTF_Font* font = chain.At(r.face, size);
    if (!font) return nullptr;
    TTF_SetFontScriptName(font, r.script ? r.script : "Zyyy");
    utf8.clear();
    for (size_t k = r.begin; k < r.end; ++k) AppendUtf8(utf8, cps[k]);
    return font;
  }

  int RunWidth(FontChain& chain, int size, const Run& r) {
    TTF_Font* font = Prepare(chain, size, r);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
  }

  int Width(FontChain& chain, int size, size_t begin, size_t end) {
    return MakeRuns(chain, size, begin, end, nullptr);
  }

  // Lays the text out into `lines`. A line ends at '\n', or, with a wrap width, at the last break
  // opportunity that keeps it inside; a word wider than the whole line is cut between characters.
  void Layout(FontChain& chain, int size, int wrapWidth) {
    lines.clear();
    size_t paraBegin = 0;
    const size_t n = cps.size();
    while (paraBegin <= n) {
      size_t paraEnd = paraBegin;
      while (paraEnd < n && cps[paraEnd] != '\n') ++paraEnd;
      WrapParagraph(chain, size, wrapWidth, paraBegin, paraEnd);
      if (paraEnd >= n) break;
      paraBegin = paraEnd + 1;
    }
  }

  static size_t TrimEnd(const std::vector<char32_t>& v, size_t begin, size_t end) {
    while (end > begin && IsSpace(v[end - 1])) --end;
    return end;
  }

  bool CanBreakBefore(size_t i, size_t begin) const {
    if (i <= begin) return false;
    const char32_t prev = cps[i - 1], c = cps[i];
    if (IsSpace(c)) return false;
    if (NoBreakBefore(c) || NoBreakAfter(prev)) return false;
    if (IsSpace(prev)) return true;
    return BreaksAround(prev) || BreaksAround(c);
  }

  void WrapParagraph(FontChain& chain, int size, int wrapWidth, size_t begin, size_t end) {
    if (wrapWidth <= 0) {
      const size_t e = TrimEnd(cps, begin, end);
      lines.push_back({begin, e, Width(chain, size, begin, e)});
      return;
    }
    size_t lineBegin = begin;
    while (true) {
      // Leading spaces of a wrapped line are dropped; a paragraph's own leading spaces are kept.
      if (lineBegin != begin)
        while (lineBegin < end && IsSpace(cps[lineBegin])) ++lineBegin;
      const size_t full = TrimEnd(cps, lineBegin, end);
      const int fullWidth = Width(chain, size, lineBegin, full);
      if (fullWidth <= wrapWidth || full <= lineBegin + 1) {
        lines.push_back({lineBegin, full, fullWidth});
        return;
      }
      // The last break opportunity that still fits. A line's width grows with its end, so the
      // search halves the candidates instead of shaping the line once per opportunity.
      breaks.clear();
      for (size_t i = lineBegin + 1; i < full; ++i)
        if (CanBreakBefore(i, lineBegin)) breaks.push_back(i);
      size_t best = 0;
      int bestWidth = 0;
      size_t lo = 0, hi = breaks.size();  // breaks[0, lo) fit, breaks[hi, ...) do not
      while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const int w = Width(chain, size, lineBegin, TrimEnd(cps, lineBegin, breaks[mid]));
        if (w <= wrapWidth) {
          best = breaks[mid];
          bestWidth = w;
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      if (best == 0) {
        // No opportunity fits: cut the first word between characters, at least one on the line.
        size_t cutLo = lineBegin + 1, cutHi = full;  // ends in (lineBegin, cutLo] fit
        bestWidth = Width(chain, size, lineBegin, cutLo);
        while (cutLo + 1 < cutHi) {
          const size_t mid = (cutLo + cutHi) / 2;
          const int w = Width(chain, size, lineBegin, mid);
          if (w <= wrapWidth) {
            cutLo = mid;
            bestWidth = w;
          } else {
            cutHi = mid;
          }
        }
        best = cutLo;
        lines.push_back({lineBegin, best, bestWidth});
      } else {
        lines.push_back({lineBegin, TrimEnd(cps, lineBegin, best), bestWidth});
      }
      lineBegin = best;
    }
  }
};

TextEngine& TextEngine::Get() {
  static TextEngine engine;
  return engine;
}

TextEngine::TextEngine() : impl_(std::make_unique<Impl>()) {}

TextEngine::~TextEngine() { Shutdown(); }

void TextEngine::Shutdown() {
  if (!impl_) return;
  impl_->chains.clear();
  impl_->sized.Clear();
  impl_->files.clear();
  if (impl_->ttfStarted) {
    TTF_Quit();
    impl_->ttfStarted = false;
  }
}

const FontChain* TextEngine::LoadChain(const FontChainFiles& entry, std::string* error) {
  auto found = impl_->chains.find(entry.name);
  if (found != impl_->chains.end()) return found->second.get();
  if (entry.files.empty()) {
    if (error) *error = "font chain \"" + entry.name + "\" names no font file";
    return nullptr;
  }
  if (!impl_->EnsureTtf(error)) return nullptr;
  auto chain = std::make_unique<FontChain>();
  chain->name = entry.name;
  chain->sized = &impl_->sized;
  for (size_t fi = 0; fi < entry.files.size(); ++fi) {
    const std::string& path = entry.files[fi];
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      if (error) *error = "font file " + path + " (chain \"" + entry.name + "\") is missing";
      return nullptr;
    }
    FontChain::Face face;
    face.path = path;
    if (fi < entry.skip.size()) face.skip = entry.skip[fi];
    if (fi < entry.faceIndex.size()) face.index = entry.faceIndex[fi];
    auto& file = impl_->files[path];
    if (!file) {
      std::string reason;
      file = FontFile::Open(path, &reason);
      if (!file) {
        impl_->files.erase(path);
        if (error) *error = "font file " + path + " (chain \"" + entry.name + "\") cannot be read: " + reason;
        return nullptr;
      }
    }
    face.file = file;
    TTF_Font* proof = file->OpenFont(kProbeSize, face.index);
    if (proof) TTF_CloseFont(proof);
    // What the proof read is not what the labels will need first, if ever.
    file->DropBlocks();
    if (!proof) {
      if (error)
        *error = "font file " + path + " (chain \"" + entry.name + "\") cannot be read: " + TTF_GetError();
      return nullptr;  // faces opened so far close with the chain
    }
    chain->faces.push_back(std::move(face));
  }
  const FontChain* result = chain.get();
  impl_->chains.emplace(entry.name, std::move(chain));
  return result;
}

const FontChain* TextEngine::Chain(std::string_view name) const {
  auto it = impl_->chains.find(name);
  return it == impl_->chains.end() ? nullptr : it->second.get();
}

size_t TextEngine::openSizedFonts() const { return impl_->sized.open(); }

bool TextEngine::HasGlyph(const FontChain& chain, char32_t codePoint) const {
  return chain.FaceFor(codePoint) >= 0;
}

std::vector<int> TextEngine::FacesOf(const FontChain& chain, std::string_view utf8) {
  impl_->Decode(chain, utf8);
  return impl_->faceIdx;
}

TextEngine::FaceSource TextEngine::FaceOf(const FontChain& chain, int face) const {
  if (face < 0 || static_cast<size_t>(face) >= chain.faces.size()) return {};
  const auto& f = chain.faces[static_cast<size_t>(face)];
  return {f.path, f.index};
}

TextMetrics TextEngine::Measure(const TextRequest& request) {
  TextMetrics m;
  if (!request.font || request.utf8.empty() || request.pixelSize <= 0) return m;
  auto& chain = const_cast<FontChain&>(*request.font);
  const int size = std::min(request.pixelSize, kMaxPixelSize);
  auto& d = *impl_;
  d.sized.NextCall();
  d.Decode(chain, request.utf8);
  d.Layout(chain, size, request.wrapWidth);
  const auto cm = d.ChainMetrics(chain, size);
  const int pitch =
      std::max(1, static_cast<int>(static_cast<float>(cm.lineSkip) * request.lineSpacing + 0.5f));
  m.lines = static_cast<int>(d.lines.size());
  for (const auto& l : d.lines) m.width = std::max(m.width, l.width);
  m.height = pitch * (m.lines - 1) + cm.ascent + cm.descent;
  return m;
}

bool TextEngine::Render(const TextRequest& request, RenderedText& out) {
  const TextMetrics m = Measure(request);
  out.alpha.clear();
  out.width = out.height = out.lines = 0;
  if (m.width <= 0 || m.height <= 0) return false;
  auto& chain = const_cast<FontChain&>(*request.font);
  const int size = std::min(request.pixelSize, kMaxPixelSize);
  auto& d = *impl_;
  const auto cm = d.ChainMetrics(chain, size);
  const int pitch =
      std::max(1, static_cast<int>(static_cast<float>(cm.lineSkip) * request.lineSpacing + 0.5f));
  out.width = m.width;
  out.height = m.height;
  out.lines = m.lines;
  out.alpha.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);

  const SDL_Color white{255, 255, 255, 255};
  for (size_t li = 0; li < d.lines.size(); ++li) {
    const auto& line = d.lines[li];
    int x = 0;
    if (request.align == TextAlign::Center) x = (out.width - line.width) / 2;
    if (request.align == TextAlign::Right) x = out.width - line.width;
    const int baseline = static_cast<int>(li) * pitch + cm.ascent;
    d.runs.clear();
    d.MakeRuns(chain, size, line.begin, line.end, &d.runs);
    for (const auto& run : d.runs) {
      TTF_Font* font = d.Prepare(chain, size, run);
      SDL_Surface* s =
          font && !d.utf8.empty() ? TTF_RenderUTF8_Blended(font, d.utf8.c_str(), white) : nullptr;
      if (s) {
        SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? s
                                : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
          SDL_LockSurface(argb);
          const int top = baseline - TTF_FontAscent(font);
          for (int y = 0; y < argb->h; ++y) {
            const int oy = top + y;
            if (oy < 0 || oy >= out.height) continue;
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                              static_cast<ptrdiff_t>(y) * argb->pitch);
            uint8_t* dst = out.alpha.data() + static_cast<size_t>(oy) * static_cast<size_t>(out.width);
            for (int px = 0; px < argb->w; ++px) {
              const int ox = x + px;
              if (ox < 0 || ox >= out.width) continue;
              const auto a = static_cast<uint8_t>(row[px] >> 24);
              if (a > dst[ox]) dst[ox] = a;
            }
          }
          SDL_UnlockSurface(argb);
          if (argb != s) SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(s);
      }
      x += run.width;
    }
  }
  ++rasterisations_;
  return true;
}

}  // namespace tt::ui
