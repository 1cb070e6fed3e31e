#include "engine/ui/text/TextEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unordered_map>

namespace tt::ui {

namespace {

// Script of a code point as HarfBuzz names it; 0 for characters that belong to no script of their
// own (spaces, digits, punctuation), which join the run they stand in.
const char* ScriptOf(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
      (c >= 0x1E00 && c <= 0x1EFF))
    return "Latn";
  if (c >= 0x400 && c <= 0x52F) return "Cyrl";
  if (c >= 0x3040 && c <= 0x309F) return "Hira";
  if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F)) return "Kana";
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0x20000 && c <= 0x2FA1F))
    return "Hani";
  if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F)) return "Hang";
  return nullptr;
}

// Ideographs and kana may be broken between any two of them; Korean is broken at its spaces.
bool BreaksAround(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// Closing marks that must not start a line, and opening ones that must not end it.
bool NoBreakBefore(char32_t c) {
  switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1A: case 0xFF1B:
    case 0x300D: case 0x300F: case 0x3009: case 0x300B: case 0x3011: case 0xFF09: case 0x30FC: case 0x2026:
    case 0x30FB: case '!': case '?': case '.': case ',': case ':': case ';': case ')':
    case 0x3063: case 0x30C3: case 0x3083: case 0x3085: case 0x3087: case 0x30E3: case 0x30E5: case 0x30E7:
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049:
    case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9:
      return true;
    default:
      return false;
  }
}
bool NoBreakAfter(char32_t c) {
  switch (c) {
    case 0x300C: case 0x300E: case 0x3008: case 0x300A: case 0x3010: case 0xFF08: case '(':
      return true;
    default:
      return false;
  }
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

// Decodes one code point; malformed or overlong input becomes U+FFFD and consumes one byte, so a
// broken string still shows where it is broken instead of stopping the label.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) { ++i; return b0; }
  int len = 0;
  char32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  else { ++i; return 0xFFFD; }
  for (int k = 1; k < len; ++k) {
    const int c = cont(static_cast<size_t>(k));
    if (c < 0) { ++i; return 0xFFFD; }
    cp = (cp << 6) | static_cast<char32_t>(c);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return 0xFFFD; }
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
constexpr int kMaxPixelSize = 1024;

}  // namespace

class FontChain {
 public:
  struct Face {
    std::string path;
    TTF_Font* probe = nullptr;                 // opened at load: proves the file and answers glyph questions
    std::unordered_map<int, TTF_Font*> sized;  // by pixel size
  };
  std::string name;
  std::vector<Face> faces;
  // Which face draws a code point: -1 none, else the face's index. Filled on first ask.
  mutable std::unordered_map<char32_t, int8_t> faceOf;

  ~FontChain() {
    for (auto& f : faces) {
      for (auto& [size, font] : f.sized) TTF_CloseFont(font);
      if (f.probe) TTF_CloseFont(f.probe);
    }
  }

  int FaceFor(char32_t c) const {
    auto it = faceOf.find(c);
    if (it != faceOf.end()) return it->second;
    int found = -1;
    for (size_t i = 0; i < faces.size(); ++i)
      if (TTF_GlyphIsProvided32(faces[i].probe, static_cast<Uint32>(c))) {
        found = static_cast<int>(i);
        break;
      }
    faceOf.emplace(c, static_cast<int8_t>(found));
    return found;
  }

  TTF_Font* At(int face, int size) {
    auto& f = faces[static_cast<size_t>(face)];
    auto it = f.sized.find(size);
    if (it != f.sized.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(f.path.c_str(), size);
    if (font) TTF_SetFontKerning(font, 1);
    f.sized.emplace(size, font);  // a failure is remembered too: the file was readable at load
    return font;
  }
};

struct TextEngine::Impl {
  bool ttfStarted = false;
  std::map<std::string, std::unique_ptr<FontChain>, std::less<>> chains;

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
    // Spaces and marks that any face has take the face of the character before them, so that a
    // sentence is not cut into runs at every space by a face that happens to come first.
    int prev = -1;
    for (char32_t c : cps) {
      int f = c == '\n' ? -1 : chain.FaceFor(c);
      if (c != '\n' && prev >= 0 && f != prev && f >= 0 && !ScriptOf(c) && chain.faces.size() > 1 &&
          TTF_GlyphIsProvided32(chain.faces[static_cast<size_t>(prev)].probe, static_cast<Uint32>(c)))
        f = prev;
      faceIdx.push_back(f);
      if (f >= 0) prev = f;
    }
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
      // The last break opportunity that still fits.
      size_t best = 0;
      int bestWidth = 0;
      for (size_t i = lineBegin + 1; i < full; ++i) {
        if (!CanBreakBefore(i, lineBegin)) continue;
        const size_t e = TrimEnd(cps, lineBegin, i);
        const int w = Width(chain, size, lineBegin, e);
        if (w > wrapWidth) break;
        best = i;
        bestWidth = w;
      }
      if (best == 0) {
        // No opportunity fits: cut the first word between characters, at least one on the line.
        size_t cut = lineBegin + 1;
        bestWidth = Width(chain, size, lineBegin, cut);
        for (size_t i = lineBegin + 2; i < full; ++i) {
          const int w = Width(chain, size, lineBegin, i);
          if (w > wrapWidth) break;
          cut = i;
          bestWidth = w;
        }
        best = cut;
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
  if (impl_->ttfStarted) {
    TTF_Quit();
    impl_->ttfStarted = false;
  }
}

const FontChain* TextEngine::LoadChain(const FontChainSpec& spec, std::string* error) {
  auto found = impl_->chains.find(spec.name);
  if (found != impl_->chains.end()) return found->second.get();
  if (spec.files.empty()) {
    if (error) *error = "font chain \"" + spec.name + "\" names no font file";
    return nullptr;
  }
  if (!impl_->EnsureTtf(error)) return nullptr;
  auto chain = std::make_unique<FontChain>();
  chain->name = spec.name;
  for (const auto& path : spec.files) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      if (error) *error = "font file " + path + " (chain \"" + spec.name + "\") is missing";
      return nullptr;
    }
    FontChain::Face face;
    face.path = path;
    face.probe = TTF_OpenFont(path.c_str(), kProbeSize);
    if (!face.probe) {
      if (error)
        *error = "font file " + path + " (chain \"" + spec.name + "\") cannot be read: " + TTF_GetError();
      return nullptr;  // faces opened so far close with the chain
    }
    chain->faces.push_back(std::move(face));
  }
  const FontChain* result = chain.get();
  impl_->chains.emplace(spec.name, std::move(chain));
  return result;
}

const FontChain* TextEngine::Chain(std::string_view name) const {
  auto it = impl_->chains.find(name);
  return it == impl_->chains.end() ? nullptr : it->second.get();
}

bool TextEngine::HasGlyph(const FontChain& chain, char32_t codePoint) const {
  return chain.FaceFor(codePoint) >= 0;
}

TextMetrics TextEngine::Measure(const TextRequest& request) {
  TextMetrics m;
  if (!request.font || request.utf8.empty() || request.pixelSize <= 0) return m;
  auto& chain = const_cast<FontChain&>(*request.font);
  const int size = std::min(request.pixelSize, kMaxPixelSize);
  auto& d = *impl_;
  d.Decode(chain, request.utf8);
  d.Layout(chain, size, request.wrapWidth);
  const auto cm = d.ChainMetrics(chain, size);
  const int pitch = std::max(1, static_cast<int>(static_cast<float>(cm.lineSkip) * request.lineSpacing + 0.5f));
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
  const int pitch = std::max(1, static_cast<int>(static_cast<float>(cm.lineSkip) * request.lineSpacing + 0.5f));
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
      SDL_Surface* s = font && !d.utf8.empty() ? TTF_RenderUTF8_Blended(font, d.utf8.c_str(), white) : nullptr;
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
