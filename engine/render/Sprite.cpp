#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <future>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/core/WorkerThread.h"
#include "engine/render/PictureHeader.h"
#include "engine/render/SpriteData.h"

namespace tt {
namespace {

// Atomic because sprites may be made on several threads at once; ids start at 1, so 0 is never
// handed out first.
uint64_t NextSpriteId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

std::vector<SpriteTextureOwner*>& Owners() {
  // Never destroyed: pictures kept in statics (the preload cache) go at exit after any list made
  // later would have, and each asks it as it goes.
  static auto* owners = new std::vector<SpriteTextureOwner*>();
  return *owners;
}

// The root element's width or height in pixels as the SVG rasteriser reads it (96 dots per inch);
// false for sizes it works out otherwise (percentages, font units, nothing given).
bool ParseLength(std::string_view v, double& out) {
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
  // Takes the longest run of number characters, then insists that strtod uses all of it. In "2em"
  // the run is "2e", strtod stops after the 2, and the font unit is refused. "12pt" splits into 12
  // and "pt" and gives 12 * 96 / 72 = 16 pixels.
  size_t n = 0;
  while (n < v.size() && (std::isdigit(static_cast<unsigned char>(v[n])) || v[n] == '.' || v[n] == '-' ||
                          v[n] == '+' || v[n] == 'e' || v[n] == 'E'))
    ++n;
  if (n == 0) return false;
  const std::string number(v.substr(0, n));
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  if (end != number.c_str() + number.size()) return false;
  const std::string_view unit = v.substr(n);
  double scale = 0.0;
  if (unit.empty() || unit == "px")
    scale = 1.0;
  else if (unit == "pt")
    scale = 96.0 / 72.0;
  else if (unit == "pc")
    scale = 96.0 / 6.0;
  else if (unit == "mm")
    scale = 96.0 / 25.4;
  else if (unit == "cm")
    scale = 96.0 / 2.54;
  else if (unit == "in")
    scale = 96.0;
  else
    return false;
  out = value * scale;
  // Zero, negative, infinite and NaN sizes are refused here, so a true result is a usable positive
  // length.
  return out > 0.0 && std::isfinite(out);
}

// Reads the document size from the root element's width, height and viewBox, the way the
// rasteriser settles it, so loading a picture need not draw it. False when the size depends on
// the drawing itself (no size given) or on units the rasteriser resolves otherwise.
bool SvgDocumentSize(const std::string& doc, int& width, int& height) {
  size_t at = 0;
  for (;;) {
    at = doc.find("<svg", at);
    if (at == std::string::npos) return false;
    const char next = at + 4 < doc.size() ? doc[at + 4] : '\0';
    if (std::isspace(static_cast<unsigned char>(next)) || next == '>' || next == '/') break;
    at += 4;
  }
  double w = 0, h = 0, viewW = 0, viewH = 0;
  bool haveW = false, haveH = false, haveView = false;
  size_t i = at + 4;
  while (i < doc.size() && doc[i] != '>') {
    while (i < doc.size() && std::isspace(static_cast<unsigned char>(doc[i]))) ++i;
    const size_t nameStart = i;
    while (i < doc.size() && doc[i] != '=' && doc[i] != '>' &&
           !std::isspace(static_cast<unsigned char>(doc[i])))
      ++i;
    const std::string_view name(doc.data() + nameStart, i - nameStart);
    while (i < doc.size() && std::isspace(static_cast<unsigned char>(doc[i]))) ++i;
    if (i >= doc.size() || doc[i] != '=') {
      if (i < doc.size() && doc[i] != '>') ++i;  // a bare word or a stray '/'
      continue;
    }
    ++i;
    while (i < doc.size() && std::isspace(static_cast<unsigned char>(doc[i]))) ++i;
    if (i >= doc.size() || (doc[i] != '"' && doc[i] != '\'')) return false;
    const char quote = doc[i++];
    const size_t close = doc.find(quote, i);
    if (close == std::string::npos) return false;
    const std::string_view value(doc.data() + i, close - i);
    i = close + 1;
    if (name == "width") {
      haveW = ParseLength(value, w);
      if (!haveW) return false;
    } else if (name == "height") {
      haveH = ParseLength(value, h);
      if (!haveH) return false;
    } else if (name == "viewBox") {
      double box[4] = {};
      std::string list(value);
      for (char& c : list)
        if (c == ',') c = ' ';
      const char* p = list.c_str();
      for (double& b : box) {
        char* end = nullptr;
        b = std::strtod(p, &end);
        if (end == p) return false;
        p = end;
      }
      viewW = box[2];
      viewH = box[3];
      haveView = viewW > 0 && viewH > 0;
    }
  }
  if (i >= doc.size()) return false;
  if (!haveW && haveView) {
    w = viewW;
    haveW = true;
  }
  if (!haveH && haveView) {
    h = viewH;
    haveH = true;
  }
  if (!haveW || !haveH) return false;
  // The rasteriser rounds the document size up to whole pixels. Sizes past any int are given as the
  // largest, for the caller's cap to refuse.
  width = static_cast<int>(std::min(std::ceil(w - 1e-4), 2147483647.0));
  height = static_cast<int>(std::min(std::ceil(h - 1e-4), 2147483647.0));
  return width > 0 && height > 0;
}

// Returns null so that a caller can report and leave in one statement. The message goes to one
// place only: the caller's string if there is one, else the log.
std::shared_ptr<Sprite> Fail(const std::string& message, std::string* error) {
  if (error)
    *error = message;
  else
    Log::Error(message);
  return nullptr;
}

}  // namespace

SpriteTextureOwner::SpriteTextureOwner() { Owners().push_back(this); }
SpriteTextureOwner::~SpriteTextureOwner() { std::erase(Owners(), this); }

// Runs when the last sprite copy or sharedData holder lets go. Owners receive only the id, which
// is what their textures are keyed on, and must not expect to reach the picture through it.
Sprite::Data::~Data() {
  for (SpriteTextureOwner* owner : Owners()) owner->ForgetSprite(id);
  if (surface) SDL_FreeSurface(surface);
}

namespace {

// SDL reads doc in place without copying, so the string must outlive the call. A width or height
// of 0 lets the other side set the scale. The caller frees the surface.
SDL_Surface* RasteriseDocument(const std::string& doc, int width, int height) {
  SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return s;
}

// The root element of a document whose width and height are plain numbers equal to its viewBox's
// size (how this project's art is written): where it starts and ends, the viewBox, and every other
// attribute as written.
struct PlainRoot {
  size_t start = 0, end = 0;  // of "<svg ... >", end one past the '>'
  double x = 0, y = 0, w = 0, h = 0;
  std::string otherAttributes;
};

// Stricter than SvgDocumentSize, because the root tag is going to be rewritten: spaces around '=',
// units, a self-closing root or preserveAspectRatio all make it give up. On false, root may be
// partly filled and must not be used.
bool FindPlainRoot(const std::string& doc, PlainRoot& root) {
  size_t at = 0;
  for (;;) {
    at = doc.find("<svg", at);
    if (at == std::string::npos) return false;
    const char next = at + 4 < doc.size() ? doc[at + 4] : '\0';
    if (std::isspace(static_cast<unsigned char>(next))) break;
    at += 4;
  }
  // Negative defaults can never equal a positive viewBox size, so a missing width or height fails
  // the final comparison.
  double width = -1, height = -1;
  bool haveView = false;
  size_t i = at + 4;
  for (;;) {
    while (i < doc.size() && std::isspace(static_cast<unsigned char>(doc[i]))) ++i;
    if (i >= doc.size() || doc[i] == '/') return false;
    if (doc[i] == '>') break;
    const size_t nameStart = i;
    while (i < doc.size() && doc[i] != '=' && !std::isspace(static_cast<unsigned char>(doc[i])) && doc[i] != '>')
      ++i;
    const std::string name = doc.substr(nameStart, i - nameStart);
    if (i >= doc.size() || doc[i] != '=') return false;
    ++i;
    if (i >= doc.size() || (doc[i] != '"' && doc[i] != '\'')) return false;
    const char quote = doc[i++];
    const size_t close = doc.find(quote, i);
    if (close == std::string::npos) return false;
    const std::string value = doc.substr(i, close - i);
    i = close + 1;
    char* end = nullptr;
    if (name == "width" || name == "height") {
      const double v = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0') return false;  // units other than user units: not plain
      (name == "width" ? width : height) = v;
    } else if (name == "viewBox") {
      std::string list = value;
      for (char& c : list)
        if (c == ',') c = ' ';
      const char* p = list.c_str();
      double box[4];
      for (double& b : box) {
        b = std::strtod(p, &end);
        if (end == p) return false;
        p = end;
      }
      root.x = box[0], root.y = box[1], root.w = box[2], root.h = box[3];
      haveView = true;
    } else if (name == "preserveAspectRatio") {
      return false;
    } else {
      // Kept with its original quote character, since the value may contain the other kind.
      // Namespace declarations travel this way into every band's root tag.
      root.otherAttributes += " " + name + "=" + quote + value + quote;
    }
  }
  // Equal sizes mean one user unit is one document pixel, so a single scale turns output rows into
  // viewBox units. The negated comparisons also refuse NaN.
  if (!haveView || !(root.w > 0) || !(root.h > 0) || width != root.w || height != root.h) return false;
  root.start = at;
  root.end = i + 1;
  return true;
}

// Seventeen significant digits let a double be read back exactly, so a band's view does not shift
// through its text form.
std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

}  // namespace

namespace render_detail {

SDL_Surface* RasteriseInBands(const std::string& doc, int width) {
  constexpr long kMinPixels = 1L << 20;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // One band per core, at most eight. An unknown core count is reported as 0, is raised to 1
  // above, and so ends in the whole-picture path.
  const int bands = static_cast<int>(std::min(8u, cores));
  if (bands < 2) return nullptr;
  PlainRoot root;
  if (!FindPlainRoot(doc, root)) return nullptr;
  // As the rasteriser works it out for a width: scale, then the size rounded up to whole pixels.
  const float scale = static_cast<float>(width) / static_cast<float>(root.w);
  const int outW = static_cast<int>(std::ceil(static_cast<float>(root.w) * scale));
  const int outH = static_cast<int>(std::ceil(static_cast<float>(root.h) * scale));
  // Below about a million pixels, or with under eight rows a band, the caller draws the picture
  // whole: 1000 x 1000 is refused, 1024 x 1024 passes.
  if (static_cast<long>(outW) * outH < kMinPixels || outH < bands * 8) return nullptr;

  // Row boundaries, with one extra entry for the end. Multiplying before dividing spreads the
  // remainder without gaps or overlaps: 1001 rows in 4 bands start at 0, 250, 500 and 750 and end
  // at 1001.
  std::vector<int> rows(static_cast<size_t>(bands) + 1);
  for (int k = 0; k <= bands; ++k) rows[static_cast<size_t>(k)] = static_cast<int>(static_cast<long>(outH) * k / bands);
  // Holds references to locals of this function, so every future has to be collected before it
  // returns.
  auto band = [&doc, &root, width, scale, &rows](int k) -> SDL_Surface* {
    SdlThreadState sdlState;
    const int first = rows[static_cast<size_t>(k)], count = rows[static_cast<size_t>(k) + 1] - first;
    // Output rows turned back into viewBox units. For an 800 x 600 document drawn 1600 wide the
    // scale is 2; with 8 bands of 150 rows, band 3 starts at row 450, which is 225 units down, and
    // is 75 units tall.
    const double top = root.y + first / static_cast<double>(scale);
    const double tall = count / static_cast<double>(scale);
    std::string cut;
    cut.reserve(doc.size() + 96);
    cut.append(doc, 0, root.start);
    // The full width stays in both the size and the viewBox, so asking for the same output width
    // gives each band the same scale as the whole picture.
    cut += "<svg" + root.otherAttributes + " width=\"" + Number(root.w) + "\" height=\"" + Number(tall) +
           "\" viewBox=\"" + Number(root.x) + " " + Number(top) + " " + Number(root.w) + " " + Number(tall) + "\">";
    cut.append(doc, root.end, std::string::npos);
    return RasteriseDocument(cut, width, 0);
  };
  std::vector<std::future<SDL_Surface*>> others;
  // The async policy forces real threads; a deferred task would only run inside get(). Band 0 is
  // drawn on the calling thread meanwhile.
  for (int k = 1; k < bands; ++k) others.push_back(std::async(std::launch::async, band, k));
  std::vector<SDL_Surface*> made{band(0)};
  for (auto& f : others) made.push_back(f.get());

  SDL_Surface* whole = nullptr;
  // The null test comes first and all_of stops at the first failure, so made[0] is known to exist
  // before its format is read for later bands.
  bool ok = std::all_of(made.begin(), made.end(), [&](SDL_Surface* b) {
    return b && b->w == outW && b->format->BytesPerPixel == 4 && b->format->format == made[0]->format->format;
  });
  // Rounding up may give a band a spare row, which the copy ignores; a band with too few rows
  // would be read past its end, so it cancels the result.
  for (int k = 0; ok && k < bands; ++k)
    ok = made[static_cast<size_t>(k)]->h >= rows[static_cast<size_t>(k) + 1] - rows[static_cast<size_t>(k)];
  if (ok) whole = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, made[0]->format->format);
  if (whole) {
    auto* out = static_cast<uint8_t*>(whole->pixels);
    for (int k = 0; k < bands; ++k) {
      SDL_Surface* b = made[static_cast<size_t>(k)];
      const auto* in = static_cast<const uint8_t*>(b->pixels);
      // Copied row by row because the two surfaces may pad their rows differently.
      for (int y = rows[static_cast<size_t>(k)]; y < rows[static_cast<size_t>(k) + 1]; ++y)
        std::memcpy(out + static_cast<ptrdiff_t>(y) * whole->pitch,
                    in + static_cast<ptrdiff_t>(y - rows[static_cast<size_t>(k)]) * b->pitch,
                    static_cast<size_t>(outW) * 4);
    }
  }
  // Bands are freed whether or not the join worked; a null result sends Rasterise to the
  // single-threaded path.
  for (SDL_Surface* b : made)
    if (b) SDL_FreeSurface(b);
  return whole;
}

}  // namespace render_detail

namespace {

// The rasteriser rounds the side it was not driven by up to whole pixels, so a picture asked for
// at its quad's size (both sides rounded on their own) often comes back a pixel wider or taller,
// holding less than a pixel's worth of the picture there. Cut back to the quad, it is drawn texel
// on pixel instead of being shrunk by a pixel across its whole width or height.
SDL_Surface* CutRoundingMargin(SDL_Surface* s, int width, int height) {
  if (!s || s->format->BytesPerPixel != 4 || (s->w == width && s->h == height)) return s;
  if (s->w < width || s->h < height || s->w - width > 1 || s->h - height > 1) return s;
  SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, s->format->format);
  if (!cut) return s;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t*>(cut->pixels) + static_cast<ptrdiff_t>(y) * cut->pitch,
                static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                static_cast<size_t>(width) * 4);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return cut;
}

}  // namespace

SDL_Surface* Sprite::Data::Rasterise(int width, int height, bool inBands) const {
  if (kind != Kind::Vector || documentWidth <= 0 || documentHeight <= 0) return nullptr;
  width = std::max(1, width);
  height = std::max(1, height);
  // The rasteriser keeps the aspect ratio and fits inside the box it is given; ask for the side
  // that needs the larger scale alone so the result covers the whole quad and is only ever shrunk.
  const double sx = static_cast<double>(width) / documentWidth;
  const double sy = static_cast<double>(height) / documentHeight;
  SDL_Surface* made = nullptr;
  if (sx >= sy && inBands) made = render_detail::RasteriseInBands(document, width);
  if (!made) made = sx >= sy ? RasteriseDocument(document, width, 0) : RasteriseDocument(document, 0, height);
  return CutRoundingMargin(made, width, height);
}

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

void Sprite::ReleaseTextures(const Sprite& sprite) {
  if (!sprite.data_) return;
  // A copy: an owner may let go of the last reference to a picture while it is told.
  const std::vector<SpriteTextureOwner*> owners = Owners();
  for (SpriteTextureOwner* owner : owners) owner->ForgetSprite(sprite.data_->id);
}

// A sprite with no picture counts as solid too, so a false result means data_ is set.
bool Sprite::isSolid() const { return !data_ || data_->kind == Data::Kind::Solid; }

namespace {

// Pictures read and parsed ahead of need (on a loader's worker thread), by path and scale.
struct PreloadCache {
  std::mutex mutex;
  // The scale is part of the key because a sprite's world size is fixed when it is loaded; the
  // float must match exactly.
  std::map<std::pair<std::string, float>, std::shared_ptr<Sprite>> sprites;
};

PreloadCache& Preloaded() {
  static PreloadCache cache;
  return cache;
}

}  // namespace

// Reading and parsing happen before the lock is taken, so loaders do not wait on each other's
// files. Preloading the same key again replaces the earlier entry.
bool Sprite::Preload(const std::string& path, float pixelsPerUnit, std::string* error) {
  auto sprite = LoadFromFile(path, pixelsPerUnit, error);
  if (!sprite) return false;
  PreloadCache& cache = Preloaded();
  std::lock_guard lock(cache.mutex);
  cache.sprites[{path, pixelsPerUnit}] = std::move(sprite);
  return true;
}

void Sprite::ClearPreloaded() {
  PreloadCache& cache = Preloaded();
  // Declared outside the locked block so that the sprites are destroyed after the mutex is
  // released. Pictures still used by copies from Load live on through their shared Data.
  std::map<std::pair<std::string, float>, std::shared_ptr<Sprite>> gone;
  {
    std::lock_guard lock(cache.mutex);
    gone.swap(cache.sprites);
  }
}

// An entry stays cached after being handed out, so repeated loads share one picture until
// ClearPreloaded. A miss is loaded outside the lock and is not added to the cache.
std::shared_ptr<Sprite> Sprite::Load(const std::string& path, float pixelsPerUnit, std::string* error) {
  {
    PreloadCache& cache = Preloaded();
    std::lock_guard lock(cache.mutex);
    auto it = cache.sprites.find({path, pixelsPerUnit});
    // A copy: callers may change its pivot; the decoded picture is shared.
    if (it != cache.sprites.end()) return std::make_shared<Sprite>(*it->second);
  }
  return LoadFromFile(path, pixelsPerUnit, error);
}

namespace {
std::atomic<long> gFilesParsed{0};
}

long Sprite::filesParsed() { return gFilesParsed.load(); }

std::shared_ptr<Sprite> Sprite::LoadFromFile(const std::string& path, float pixelsPerUnit, std::string* error) {
  ++gFilesParsed;
  if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit))
    return Fail("picture " + path + ": pixels per unit must be positive", error);
  std::string bytes, why;
  switch (ReadBoundedFile(path, kMaxPictureFileBytes, &bytes, &why)) {
    case BoundedReadStatus::NoFile:
      return Fail("picture not found or unreadable: " + path, error);
    case BoundedReadStatus::Unreadable:
      return Fail("picture not found or unreadable: " + path + " (" + why + ")", error);
    case BoundedReadStatus::Read:
      break;
  }
  if (bytes.empty()) return Fail("picture is empty: " + path, error);
  auto tooLarge = [&](int64_t w, int64_t h) {
    return Fail("picture " + path + " is " + std::to_string(w) + "x" + std::to_string(h) +
                    " pixels, more than a picture may be (" + std::to_string(kMaxPictureSide) + " a side, " +
                    std::to_string(kMaxPicturePixels) + " in all)",
                error);
  };
  // Whatever a decoder asks for beyond the largest picture allowed is refused, not paid.
  PictureAllocationCap cap(static_cast<size_t>(kMaxPicturePixels) * 4 + (size_t{1} << 20));

  auto sprite = std::make_shared<Sprite>();
  sprite->path_ = path;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return Fail("picture " + path + ": " + SDL_GetError(), error);

  if (IMG_isSVG(rw)) {
    int w = 0, h = 0;
    SDL_Surface* probe = nullptr;
    if (SvgDocumentSize(bytes, w, h)) {
      if (!PictureSizeAllowed(w, h)) {
        SDL_RWclose(rw);
        return tooLarge(w, h);
      }
      // The size is known: a one-pixel raster is enough to find out that the document parses.
      probe = IMG_LoadSizedSVG_RW(rw, 1, 1);
    } else {
      // The size comes from the drawing: rasterised to learn it, under the allocation cap.
      probe = IMG_LoadSVG_RW(rw);
      if (probe) {
        w = probe->w;
        h = probe->h;
      }
    }
    SDL_RWclose(rw);
    if (!probe && cap.refused()) return Fail("picture " + path + " is larger than a picture may be", error);
    if (probe && !PictureSizeAllowed(w, h)) {
      SDL_FreeSurface(probe);
      return tooLarge(w, h);
    }
    if (!probe || w <= 0 || h <= 0) {
      if (probe) SDL_FreeSurface(probe);
      return Fail("not a drawable SVG picture: " + path, error);
    }
    SDL_FreeSurface(probe);
    auto data = std::make_shared<Data>(Data::Kind::Vector, NextSpriteId());
    data->documentWidth = w;
    data->documentHeight = h;
    data->document = std::move(bytes);
    sprite->isVector_ = true;
    sprite->pixelSize_ = {static_cast<float>(w), static_cast<float>(h)};
    sprite->data_ = std::move(data);
  } else {
    // The size from the header, before a pixel is decoded (a 30000x30000 cover took gigabytes and
    // crashed the decoder).
    const PictureHeader header = ReadPictureHeader(bytes);
    if (header.format != PictureFormat::Unknown && !header.sizeKnown) {
      SDL_RWclose(rw);
      return Fail("not a picture: " + path + " (cut short before its size)", error);
    }
    if (header.sizeKnown && !PictureSizeAllowed(header.width, header.height)) {
      SDL_RWclose(rw);
      return tooLarge(header.width, header.height);
    }
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded && cap.refused()) return Fail("picture " + path + " is larger than a picture may be", error);
    if (!decoded) return Fail("not a picture: " + path + " (" + SDL_GetError() + ")", error);
    if (!PictureSizeAllowed(decoded->w, decoded->h)) {
      const int dw = decoded->w, dh = decoded->h;
      SDL_FreeSurface(decoded);
      return tooLarge(dw, dh);
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return Fail("picture " + path + ": " + SDL_GetError(), error);
    auto data = std::make_shared<Data>(Data::Kind::Bitmap, NextSpriteId());
    data->surface = rgba;
    sprite->pixelSize_ = {static_cast<float>(rgba->w), static_cast<float>(rgba->h)};
    sprite->data_ = std::move(data);
  }
  sprite->worldSize_ = sprite->pixelSize_ * (1.0f / pixelsPerUnit);
  return sprite;
}

bool Sprite::isRenderTarget() const { return data_ && data_->kind == Data::Kind::Target; }

std::shared_ptr<Sprite> Sprite::FromRGBA(const uint8_t* rgba, int width, int height, int pitch,
                                         float pixelsPerUnit) {
  // A row stride shorter than the row's own pixels is refused, since rows would overlap. Failure
  // is a bare null with no message.
  if (!rgba || width <= 0 || height <= 0 || pitch < width * 4 || !(pixelsPerUnit > 0.0f)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  // The rows are copied, so the caller may free its buffer afterwards; both strides are honoured
  // because SDL may choose its own.
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                rgba + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(width) * 4);
  auto sprite = std::make_shared<Sprite>();
  auto data = std::make_shared<Data>(Data::Kind::Bitmap, NextSpriteId());
  data->surface = s;
  sprite->data_ = std::move(data);
  sprite->pixelSize_ = {static_cast<float>(width), static_cast<float>(height)};
  sprite->worldSize_ = sprite->pixelSize_ * (1.0f / pixelsPerUnit);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromAlpha(const uint8_t* alpha, int width, int height, int pitch,
                                          float pixelsPerUnit) {
  // Here a pixel is one byte, so the stride is compared with width itself, not width * 4.
  if (!alpha || width <= 0 || height <= 0 || pitch < width || !(pixelsPerUnit > 0.0f)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    const uint8_t* src = alpha + static_cast<ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      // Colour is white even where alpha is 0; only the fourth byte carries the coverage.
      row[x * 4 + 0] = 255;
      row[x * 4 + 1] = 255;
      row[x * 4 + 2] = 255;
      row[x * 4 + 3] = src[x];
    }
  }
  auto sprite = std::make_shared<Sprite>();
  auto data = std::make_shared<Data>(Data::Kind::Bitmap, NextSpriteId());
  data->surface = s;
  sprite->data_ = std::move(data);
  sprite->pixelSize_ = {static_cast<float>(width), static_cast<float>(height)};
  sprite->worldSize_ = sprite->pixelSize_ * (1.0f / pixelsPerUnit);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::RenderTarget(int width, int height, float pixelsPerUnit) {
  if (width <= 0 || height <= 0 || !(pixelsPerUnit > 0.0f)) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  auto data = std::make_shared<Data>(Data::Kind::Target, NextSpriteId());
  // No surface is made here: the document fields carry the texture size for whoever creates it.
  data->documentWidth = width;
  data->documentHeight = height;
  sprite->data_ = std::move(data);
  sprite->pixelSize_ = {static_cast<float>(width), static_cast<float>(height)};
  sprite->worldSize_ = sprite->pixelSize_ * (1.0f / pixelsPerUnit);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::Solid(Vector2 worldSize) {
  auto sprite = std::make_shared<Sprite>();
  sprite->data_ = std::make_shared<Data>(Data::Kind::Solid, NextSpriteId());
  sprite->worldSize_ = worldSize;
  // A 2 x 1 unit rectangle reports 200 x 100 pixels, though no pixels exist. worldSize is taken as
  // given, without a range check.
  sprite->pixelSize_ = worldSize * 100.0f;
  return sprite;
}

}  // namespace tt
