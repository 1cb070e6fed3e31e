// A player's song file, read, decoded and analysed: everything the import needs from the file itself.
#include "game/import/analysis/SongAnalysis.h"

#include <openssl/evp.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tt::game {

namespace {

// The first and last byte of each UTF-8 sequence checked the strict way: no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool ValidUtf8(const std::string& s) {
  // Walks one sequence per turn: the lead byte c sets n, the number of continuation bytes, and
  // lo..hi, the range allowed for the first of them. An empty string is valid.
  size_t i = 0;
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  while (i < s.size()) {
    const unsigned c = b[i];
    size_t n = 0;
    unsigned lo = 0x80, hi = 0xBF;
    // C0 and C1 could only begin overlong forms and F5 upwards would pass U+10FFFF, so those lead
    // bytes fall through to the refusal, as does a stray continuation byte.
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      // The narrowed limits do the strict part: E0 80 would be an overlong form, ED A0 would begin
      // a surrogate, F0 80 would be overlong and F4 90 would lie past U+10FFFF.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;  // the sequence runs past the end
    if (b[i + 1] < lo || b[i + 1] > hi) return false;
    for (size_t k = 2; k <= n; ++k)
      if (b[i + k] < 0x80 || b[i + k] > 0xBF) return false;
    i += n + 1;
  }
  return true;
}

// A file name's text for a title: bytes that are not UTF-8 become "?".
std::string NameText(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    // The lead byte only proposes a length; ValidUtf8 decides. A stray continuation byte keeps
    // length 1 and fails there, and substr cuts a piece short at the end of the name, which fails
    // too.
    size_t len = 1;
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    const std::string piece = name.substr(i, len);
    if (ValidUtf8(piece)) {
      out += piece;
      i += len;
    } else {
      out += '?';
      // Steps over one byte, not len, so a good character after a broken lead byte survives: C3 41
      // becomes "?A".
      ++i;
    }
  }
  return out;
}

// Underscores count as blanks at both ends but stay inside: "_My_Song_" gives "My_Song". Text made
// only of blanks comes back empty, which AnalyseSongFile relies on for its title fallbacks.
std::string Trim(std::string s) {
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '_'; };
  while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t i = 0;
  while (i < s.size() && blank(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

std::string MinutesSeconds(double seconds) {
  // Rounded before it is split, so the seconds part never shows 60: 119.6 becomes 120 and prints
  // "2:00".
  const long whole = std::lround(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

// Lets a unique_ptr own the sound file, so each early refusal in AnalyseSongFile closes it.
struct SndFileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

// Feeds the file to the digest in pieces of 1 MiB, so memory use does not grow with the file. An
// empty result means failure; a file without bytes still has a digest.
std::string HashFileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return {};
  std::vector<char> buffer(1 << 20);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually comes up short and sets the end and fail flags together, so the bytes
    // it did deliver are counted by gcount before the loop tests the stream again.
    if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(in.gcount()));
  }
  // Reaching the end also sets the fail flag, so only bad() tells a real read error from a normal
  // finish.
  if (in.bad()) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return {};
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

// Checks the raw tag bytes first where the format promises UTF-8, then takes the text from TagLib.
// On false, title or artist may already be filled, so neither should be used.
bool ReadSongTags(const std::string& path, std::string* title, std::string* artist, std::string* problem) {
  title->clear();
  artist->clear();
  // Vorbis comments (FLAC, Ogg) are UTF-8 by definition, and TagLib quietly drops what does not
  // decode: their raw bytes are checked here first, so a damaged tag is named rather than shown cut.
  SF_INFO info{};
  // A file libsndfile cannot open only skips the raw check; TagLib still gets its turn below.
  if (SNDFILE* raw = sf_open(path.c_str(), SFM_READ, &info)) {
    const int major = info.format & SF_FORMAT_TYPEMASK;
    if (major == SF_FORMAT_FLAC || major == SF_FORMAT_OGG) {
      for (auto [field, what] : {std::pair{SF_STR_TITLE, "title"}, std::pair{SF_STR_ARTIST, "artist"}}) {
        const char* text = sf_get_string(raw, field);
        if (text && !ValidUtf8(text)) {
          sf_close(raw);
          *problem = std::string("its ") + what + " tag is not valid UTF-8 text";
          return false;
        }
      }
    }
    sf_close(raw);
  }
  // The second argument turns off reading the audio properties, as only the tag is wanted here.
  TagLib::FileRef file(path.c_str(), false);
  if (file.isNull() || !file.tag()) return true;
  // TagLib hands over the text it decoded; bytes it could not decode as the tag's encoding come
  // out as replacement characters or broken sequences, which a title must not carry into the list.
  const TagLib::Tag* tag = file.tag();
  const auto read = [&](const TagLib::String& value, const char* what, std::string* into) {
    *into = value.to8Bit(true);
    // EF BF BD is the replacement character U+FFFD. It is itself valid UTF-8, so ValidUtf8 lets it
    // pass and it has to be searched for separately.
    if (!ValidUtf8(*into) || into->find("\xEF\xBF\xBD") != std::string::npos) {
      *problem = std::string("its ") + what + " tag is not valid UTF-8 text";
      return false;
    }
    return true;
  };
  if (!read(tag->title(), "title", title) || !read(tag->artist(), "artist", artist)) return false;
  *title = Trim(*title);
  *artist = Trim(*artist);
  return true;
}

// Runs the cheap checks first, then hashes, decodes into the tracker, confirms the file is
// unchanged, reads the tags and finally asks for the grid. Progress reaches 0.05 after hashing,
// 0.95 by the end of decoding and 1.0 on success.
SongAnalysisOutcome AnalyseSongFile(const std::string& path, const AnalysisProgress& progress) {
  SongAnalysisOutcome out;
  const auto refuse = [&](std::string why) {
    out.song.reset();
    out.refusal = std::move(why);
    return out;
  };
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) return refuse("the file does not exist");
  if (!S_ISREG(before.st_mode)) return refuse("it is not a file");
  if (before.st_size == 0) return refuse("the file is empty");

  const std::string hash = HashFileContents(path);
  if (hash.empty()) return refuse("the file cannot be read");
  if (progress) progress(0.05);

  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file)
    return refuse("it is not a sound file this game can read (WAV, FLAC, Ogg Vorbis, Opus or MP3): " +
                  std::string(sf_strerror(nullptr)));
  if (info.samplerate <= 0 || info.channels <= 0) return refuse("it is not a sound file this game can read");
  // The header's frame count is only a first estimate that allows an early refusal before
  // decoding. With a count of 0 the short-song test is skipped here and made on the decoded length
  // instead.
  const double headerSeconds = static_cast<double>(info.frames) / info.samplerate;
  if (headerSeconds > kLongestSongSeconds)
    return refuse("it is longer than 20 minutes (" + MinutesSeconds(headerSeconds) + ")");
  if (info.frames > 0 && headerSeconds < kShortestSongSeconds) {
    char text[96];
    std::snprintf(text, sizeof text, "it is too short to play (%.1f s; a song needs at least %.0f s)", headerSeconds,
                  kShortestSongSeconds);
    return refuse(text);
  }

  BeatTracker tracker(info.samplerate);
  constexpr sf_count_t kChunk = 16384;
  // sf_readf_float counts frames, not single samples, so this buffer needs room for kChunk samples
  // of every channel.
  std::vector<float> interleaved(static_cast<size_t>(kChunk * info.channels));
  std::vector<float> mono(static_cast<size_t>(kChunk));
  sf_count_t total = 0;
  // Bounds the decoding itself, for a file that holds more than its header says. At 44100 Hz the
  // limit is 1200 × 44100 = 52,920,000 frames.
  const auto maxFrames = static_cast<sf_count_t>(kLongestSongSeconds * info.samplerate);
  for (;;) {
    const sf_count_t got = sf_readf_float(file.get(), interleaved.data(), kChunk);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      float sum = 0.0f;
      for (int c = 0; c < info.channels; ++c) sum += interleaved[static_cast<size_t>(i * info.channels + c)];
      // Averaging rather than summing keeps the level within that of the channels: 0.5 and 0.3
      // give 0.4.
      mono[static_cast<size_t>(i)] = sum / static_cast<float>(info.channels);
    }
    tracker.Add(mono.data(), static_cast<size_t>(got));
    total += got;
    if (total > maxFrames)
      return refuse("it is longer than 20 minutes");
    // Halfway through, this reports 0.05 + 0.45 = 0.5. The min holds it at 0.95 if more frames
    // arrive than the header announced.
    if (progress && info.frames > 0)
      progress(0.05 + 0.9 * std::min(1.0, static_cast<double>(total) / static_cast<double>(info.frames)));
  }
  // The loop stops in the same way at the end of the sound and at a decoding error; only sf_error
  // tells them apart.
  if (sf_error(file.get()) != SF_ERR_NO_ERROR)
    return refuse(std::string("the sound in it cannot be decoded: ") + sf_strerror(file.get()));
  const double seconds = static_cast<double>(total) / info.samplerate;
  // Up to one second may be missing, since a header's count need not be exact: of 200 s announced,
  // 199.5 s pass and 198.5 s are refused.
  if (info.frames > 0 && total + info.samplerate < info.frames)
    return refuse("the file ends early (" + MinutesSeconds(seconds) + " of " + MinutesSeconds(headerSeconds) +
                  "): it is damaged or still being written");
  if (seconds < kShortestSongSeconds) {
    char text[96];
    std::snprintf(text, sizeof text, "it is too short to play (%.1f s; a song needs at least %.0f s)", seconds,
                  kShortestSongSeconds);
    return refuse(text);
  }
  file.reset();

  // The file read must be the file there now: one deleted or replaced meanwhile is not imported
  // under a name that no longer holds it.
  struct stat after {};
  if (::stat(path.c_str(), &after) != 0) return refuse("the file disappeared while it was analysed");
  // The inode catches a file renamed over the old one even when size and modification time agree.
  if (after.st_size != before.st_size || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
      after.st_mtim.tv_nsec != before.st_mtim.tv_nsec || after.st_ino != before.st_ino)
    return refuse("the file changed while it was analysed");

  SongAnalysis song;
  song.contentHash = hash;
  song.lengthSeconds = seconds;
  std::string problem;
  if (!ReadSongTags(path, &song.title, &song.artist, &problem)) return refuse(problem);
  if (song.title.empty()) {
    // "Artist - Title.ext" is the usual naming of a song without tags.
    const std::string stem = NameText(std::filesystem::path(path).stem().string());
    // Splits at the first " - " only: "A - B - C" gives artist "A" and title "B - C". When the
    // tags already name an artist, the whole stem becomes the title.
    const size_t dash = stem.find(" - ");
    if (dash != std::string::npos && song.artist.empty()) {
      song.artist = Trim(stem.substr(0, dash));
      song.title = Trim(stem.substr(dash + 3));
    } else {
      song.title = Trim(stem);
    }
    // Reached when trimming leaves nothing, as with "___.mp3"; the untrimmed name with its
    // extension then serves as the title.
    if (song.title.empty()) song.title = NameText(std::filesystem::path(path).filename().string());
  }

  // Finish comes once, after the last Add. A song without a usable grid is refused with the
  // tracker's own reason.
  BeatGridOutcome grid = tracker.Finish();
  if (!grid.grid) return refuse(grid.refusal);
  song.bpm = grid.grid->bpm;
  song.firstBeatSeconds = grid.grid->firstBeatSeconds;
  if (progress) progress(1.0);
  out.song = song;
  return out;
}

}  // namespace tt::game
