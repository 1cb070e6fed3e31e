#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Shaping and rasterising of UTF-8 text through a chain of fonts. A glyph the first face lacks comes
// from the next face of the chain. No SDL type appears here: a rendered run is a coverage mask that
// the UI uploads as a texture and tints with the label's colour, so a colour change never rasterises.
namespace tt::ui {

enum class TextAlign : uint8_t { Left, Center, Right };

// Code points first..last, both included.
struct CodeRange {
  char32_t first = 0, last = 0;
};

// A named chain of font files, first face first ("pixel", "cjk", "dyslexic").
struct FontChainFiles {
  std::string name;
  std::vector<std::string> files;  // absolute paths
  // By file index (may be shorter than `files`): code points that face is never asked for, so a
  // later face draws them; for a face whose letters of one script do not match the rest of it
  // (full-width Cyrillic in a Japanese pixel font, say).
  std::vector<std::vector<CodeRange>> skip;
  // By file index (may be shorter than `files`): which face of a collection (.ttc) to open; 0 when
  // not given. One collection holds the same design in the glyph forms of several languages.
  std::vector<int> faceIndex;
};

class FontChain;  // made and owned by the TextEngine

struct TextRequest {
  std::string_view utf8;
  const FontChain* font = nullptr;
  int pixelSize = 16;     // em size in screen pixels: glyphs are rasterised at the size they are drawn
  int wrapWidth = 0;      // pixels; 0 keeps one line per explicit '\n'
  TextAlign align = TextAlign::Left;  // of lines within the run's width
  float lineSpacing = 1.0f;           // times the font's line height
};

struct TextMetrics {
  int width = 0, height = 0;  // pixels of the whole run
  int lines = 0;
};

// 8-bit coverage, row-major, top row first, `width` bytes a row.
struct RenderedText {
  int width = 0, height = 0, lines = 0;
  std::vector<uint8_t> alpha;
};

// The code points of a UTF-8 text as labels decode it (a malformed byte becomes U+FFFD).
std::u32string CodePoints(std::string_view utf8);

class TextEngine {
 public:
  static TextEngine& Get();
  ~TextEngine();

  // Opens every file of the chain; null with *error naming the file that is missing or unreadable.
  // Loading a name again returns the chain already loaded.
  const FontChain* LoadChain(const FontChainFiles& entry, std::string* error);
  const FontChain* Chain(std::string_view name) const;  // null when not loaded
  // True when some face of the chain has a glyph for the code point.
  bool HasGlyph(const FontChain& chain, char32_t codePoint) const;

  // Which face of the chain draws each code point of the text, by the same rules as Render (-1: no
  // face has it), and the file (and face in it) a face of the chain was opened from.
  std::vector<int> FacesOf(const FontChain& chain, std::string_view utf8);
  struct FaceSource {
    std::string path;
    int index = 0;
  };
  FaceSource FaceOf(const FontChain& chain, int face) const;

  TextMetrics Measure(const TextRequest& request);
  // Fills `out`, reusing its buffer; false (and `out` empty) for an empty text or a null font.
  bool Render(const TextRequest& request, RenderedText& out);

  long rasterisations() const { return rasterisations_; }  // runs rendered so far (for benchmarks)
  // Fonts open at a pixel size across all chains; the least recently used are closed beyond a few
  // dozen, so labels trying many sizes do not keep every size's tables in memory.
  size_t openSizedFonts() const;
  void Shutdown();  // closes every face; chains handed out before become invalid

 private:
  TextEngine();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  long rasterisations_ = 0;
};

}  // namespace tt::ui
