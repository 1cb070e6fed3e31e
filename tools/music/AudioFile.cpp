/*
 * Moves stereo audio between memory and sound files through libsndfile, which does the encoding
 * and decoding. Writing goes to a sibling file with ".partial" appended: samples are interleaved
 * in blocks, the handle is closed, an Ogg result has its pages restamped with the caller's serial,
 * and a rename then puts the file in place. Reading splits interleaved samples into two channels.
 * Failures surface as RenderError, apart from filesystem errors thrown by the rename or a removal.
 */
#include "tools/music/AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <vector>

namespace tt::music {
namespace {

// Ogg's page checksum: most significant bit first, starting from zero, with no final inversion, so
// a common zlib-style CRC-32 cannot replace it. The table is built on the first call; entry 1, for
// example, shifts up to the top bit in seven rounds and becomes 0x04c11db7 in the eighth.
std::uint32_t OggCrc(const unsigned char* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
  return crc;
}

void PutLe32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The size test comes first because the unsigned subtraction would wrap for a name shorter than
// the suffix. Case matters: "a.WAV" does not match ".wav".
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

StereoAudio ReadAudioFile(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) throw RenderError("cannot read " + path.string() + ": " + sf_strerror(nullptr));
  StereoAudio audio;
  audio.sampleRate = info.samplerate;
  if (info.channels < 1 || info.channels > 2) {
    sf_close(file);
    throw RenderError(path.string() + ": " + std::to_string(info.channels) + " channels, expected 1 or 2");
  }
  std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  // Fewer frames may arrive than the header announced, so the channels are sized by what was read.
  const std::size_t frames = static_cast<std::size_t>(std::max<sf_count_t>(0, read));
  const std::size_t ch = static_cast<std::size_t>(info.channels);
  audio.left.resize(frames);
  audio.right.resize(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    audio.left[i] = samples[i * ch];
    // For mono this is sample i again; for stereo it is 2i + 1.
    audio.right[i] = samples[i * ch + ch - 1];
  }
  return audio;
}

void SetOggSerial(const std::filesystem::path& path, std::uint32_t serial) {
  std::vector<unsigned char> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RenderError("cannot read " + path.string());
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (bytes.size() - pos < 27 || bytes[pos] != 'O' || bytes[pos + 1] != 'g' || bytes[pos + 2] != 'g' ||
        bytes[pos + 3] != 'S')
      throw RenderError(path.string() + ": not an Ogg page at byte " + std::to_string(pos));
    const std::size_t segments = bytes[pos + 26];
    if (bytes.size() - pos < 27 + segments) throw RenderError(path.string() + ": truncated Ogg page");
    std::size_t length = 27 + segments;
    // The segment table holds the body's lengths: two entries of 255 and 10 give a page of 27 + 2
    // + 265 = 294 bytes.
    for (std::size_t i = 0; i < segments; ++i) length += bytes[pos + 27 + i];
    if (bytes.size() - pos < length) throw RenderError(path.string() + ": truncated Ogg page");
    PutLe32(&bytes[pos + 14], serial);
    // The checksum is defined over the page with its own field zeroed, and it covers the serial,
    // so both writes must precede it.
    PutLe32(&bytes[pos + 22], 0);
    PutLe32(&bytes[pos + 22], OggCrc(&bytes[pos], length));
    pos += length;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw RenderError("cannot write " + path.string());
}

void WriteAudioFile(const StereoAudio& audio, const TrackTags& tags, const std::filesystem::path& path) {
  const bool wav = EndsWith(path.string(), ".wav");
  const std::filesystem::path partial = path.string() + ".partial";
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = 2;
  info.format = wav ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16) : (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  SNDFILE* file = sf_open(partial.c_str(), SFM_WRITE, &info);
  if (!file) throw RenderError("cannot create " + partial.string() + ": " + sf_strerror(nullptr));
  auto fail = [&](const std::string& what) {
    // The error text has to be fetched while the handle is still open.
    std::string message = what + " " + partial.string() + ": " + sf_strerror(file);
    sf_close(file);
    std::filesystem::remove(partial);
    throw RenderError(message);
  };
  if (!wav) {
    double quality = 0.45;
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  } else {
    // Samples beyond full scale saturate in the 16-bit conversion instead of wrapping round.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  }
  if (!tags.title.empty()) sf_set_string(file, SF_STR_TITLE, tags.title.c_str());
  if (!tags.artist.empty()) sf_set_string(file, SF_STR_ARTIST, tags.artist.c_str());

  std::vector<float> block;
  constexpr std::size_t kChunk = 8192;
  for (std::size_t start = 0; start < audio.Frames(); start += kChunk) {
    const std::size_t count = std::min(kChunk, audio.Frames() - start);
    block.resize(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
      block[2 * i] = audio.left[start + i];
      block[2 * i + 1] = audio.right[start + i];
    }
    if (sf_writef_float(file, block.data(), static_cast<sf_count_t>(count)) != static_cast<sf_count_t>(count))
      fail("cannot write");
  }
  // Closing flushes the remaining data and can fail; the handle is gone afterwards, so the lambda
  // above cannot report this.
  if (sf_close(file) != 0) {
    std::filesystem::remove(partial);
    throw RenderError("cannot finish " + partial.string());
  }
  try {
    if (!wav) SetOggSerial(partial, tags.streamSerial);
    std::filesystem::rename(partial, path);
  } catch (...) {
    std::filesystem::remove(partial);
    throw;
  }
}

}  // namespace tt::music
