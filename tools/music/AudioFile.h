#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/music/Renderer.h"

namespace tt::music {

struct TrackTags {
  std::string title;
  std::string artist;
  std::uint32_t streamSerial = 0;  // Ogg stream serial; fixed so the same song gives the same bytes
};

// Writes 48 kHz stereo Ogg Vorbis (or WAV, when the name ends in .wav) through libsndfile. The file
// appears under its name only once complete, so an interrupted build never leaves half a track.
void WriteAudioFile(const StereoAudio& audio, const TrackTags& tags, const std::filesystem::path& path);

// libsndfile gives each Ogg stream a serial number drawn from the clock; this rewrites every page
// with `serial` (and its checksum). Throws RenderError if the file is not a single Ogg stream.
// Reads a mono or stereo file back (mono goes to both sides). Throws RenderError naming the file.
StereoAudio ReadAudioFile(const std::filesystem::path& path);

void SetOggSerial(const std::filesystem::path& path, std::uint32_t serial);

}  // namespace tt::music
