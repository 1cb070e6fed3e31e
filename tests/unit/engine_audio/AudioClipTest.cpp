#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"
#include "tests/unit/engine_audio/AudioTestSupport.h"

namespace tt {
namespace {

using testing_audio::Sine;
using testing_audio::WriteSound;

struct FormatCase {
  const char* file;
  int format;
};

class ClipFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ClipFormatTest, OpenReadsTheHeaderOnlyAndDecodingGivesTheSamples) {
  const FormatCase c = GetParam();
  const auto samples = Sine(440.0, 1.5, 44100, 2);
  const std::string path = WriteSound(c.file, c.format, samples, 2, 44100);

  std::string error;
  auto clip = AudioClip::Open(path, &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_FALSE(clip->isLoaded());
  EXPECT_TRUE(clip->data().empty());
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_NEAR(clip->length(), 1.5f, 1e-3f);
  EXPECT_EQ(clip->path(), path);

  ASSERT_TRUE(clip->EnsureLoaded());
  EXPECT_TRUE(clip->isLoaded());
  // samples() counts frames, not single values, so a stereo clip holds two interleaved values for
  // each.
  ASSERT_EQ(clip->data().size(), static_cast<size_t>(clip->samples()) * 2);
  // A sine of amplitude 0.5 peaks near half of full scale, whatever the codec did to it.
  int peak = 0;
  for (auto v : clip->data()) peak = std::max(peak, std::abs(static_cast<int>(v)));
  // Half of full scale is 0.5 * 32768 = 16384; the margin of 1200, about 7 percent, leaves room
  // for lossy Vorbis.
  EXPECT_NEAR(peak, 16384, 1200);
}

INSTANTIATE_TEST_SUITE_P(Formats, ClipFormatTest,
                         ::testing::Values(FormatCase{"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                           FormatCase{"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                                           FormatCase{"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}),
                         [](const auto& p) {
                           // GoogleTest allows only letters, digits and underscores in a parameter
                           // name, so the dot has to go: "tone.wav" becomes "wav".
                           std::string n = p.param.file;
                           return n.substr(n.find('.') + 1);
                         });

TEST(ClipErrors, UnopenableFilesGiveNullAndAnErrorNamingTheFile) {
  const auto dir = testing_audio::ScratchDir();
  const std::string text = (dir / "notes.ogg").string();
  std::ofstream(text) << "this is not a sound";
  const std::string empty = (dir / "empty.wav").string();
  // The braces matter: with parentheses this line would declare a new stream called empty instead
  // of creating the file. The temporary closes at once and leaves zero bytes.
  std::ofstream{empty};
  const std::string missing = (dir / "missing.ogg").string();
  // A well-formed file that must still be refused, because it has six channels.
  const std::string surround =
      WriteSound("surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, Sine(100.0, 0.1, 8000, 6), 6, 8000);

  for (const std::string& path : {missing, text, empty, dir.string(), surround}) {
    // A fresh string on each pass, so a message left by the previous path cannot satisfy the
    // check.
    std::string error;
    EXPECT_EQ(AudioClip::Open(path, &error), nullptr) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(AudioClip::Open(path), nullptr) << "no error sink must still be safe";
  }
}

TEST(ClipErrors, AFileThatBreaksAfterOpeningFailsToDecodeOnceWithALoggedError) {
  const std::string path =
      WriteSound("vanishing.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, Sine(300.0, 0.2, 8000, 1), 1, 8000);
  auto clip = AudioClip::Open(path);
  ASSERT_NE(clip, nullptr);
  // Open has already succeeded, so the failure can only show when the samples are fetched. This
  // relies on the clip going back to the path: on POSIX a handle kept open would still read a
  // deleted file.
  std::filesystem::remove(path);
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  EXPECT_FALSE(clip->EnsureLoaded());
  // The second call must remember the failure: it returns false again but adds no second log
  // entry.
  EXPECT_FALSE(clip->EnsureLoaded());
  Log::SetSink({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(path), std::string::npos);
}

TEST(ClipPreload, DecodesInTheBackgroundAndReportsItsFaultsOnTheCallersThread) {
  const std::string path =
      WriteSound("preload.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, Sine(440.0, 2.0, 44100, 2), 2, 44100);
  auto clip = AudioClip::Open(path);
  ASSERT_NE(clip, nullptr);
  clip->PreloadAsync();
  clip->PreloadAsync();  // a second request joins the first
  // Waits for the background decode if it is still running, so the data can be read right after.
  ASSERT_TRUE(clip->EnsureLoaded());
  EXPECT_TRUE(clip->isLoaded());
  EXPECT_EQ(clip->data().size(), static_cast<size_t>(clip->samples()) * 2);

  const std::string gone =
      WriteSound("preload-gone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, Sine(300.0, 0.2, 8000, 1), 1, 8000);
  auto broken = AudioClip::Open(gone);
  ASSERT_NE(broken, nullptr);
  std::filesystem::remove(gone);
  std::vector<std::string> errors;
  // The sink appends to a plain vector without a lock. That holds because the worker does not log
  // the fault itself; it is logged inside EnsureLoaded, on this thread.
  Log::SetSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  broken->PreloadAsync();
  EXPECT_FALSE(broken->EnsureLoaded());
  EXPECT_FALSE(broken->EnsureLoaded());
  Log::SetSink({});
  ASSERT_EQ(errors.size(), 1u) << "logged once, when the caller waits for the decode";
  EXPECT_NE(errors[0].find(gone), std::string::npos);
}

TEST(ClipFromSamples, KeepsTheSamplesAndRejectsMalformedBuffers) {
  auto clip = AudioClip::FromSamples("beep", {0.0f, 0.5f, -0.5f, 2.0f, -2.0f, 0.25f}, 2, 8000);
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->isLoaded());
  // Six values in two channels make three frames.
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_FLOAT_EQ(clip->length(), 3.0f / 8000.0f);
  // The numbers fit a clamp to -1..1, a scale of 32767 and rounding: 0.5 gives 16383.5, stored as
  // 16384, and -2.0 ends at -32767, not -32768.
  EXPECT_EQ(clip->data(), (std::vector<std::int16_t>{0, 16384, -16384, 32767, -32767, 8192}));

  struct Bad {
    std::vector<float> samples;
    int channels, rate;
  };
  // In order: no samples, three values that do not divide into two channels, three channels, no
  // channels, and a rate of zero.
  for (const Bad& b : {Bad{{}, 1, 8000}, Bad{{0.1f, 0.2f, 0.3f}, 2, 8000}, Bad{{0.1f}, 3, 8000},
                       Bad{{0.1f}, 0, 8000}, Bad{{0.1f}, 1, 0}}) {
    std::string error;
    EXPECT_EQ(AudioClip::FromSamples("bad", b.samples, b.channels, b.rate, &error), nullptr);
    EXPECT_NE(error.find("bad"), std::string::npos);
  }
}

// Headers read ahead on a worker: a later Open gives the same clip without reading the file again,
// and a file that did not open is still reported by Open as it would be without the read-ahead.
TEST(ClipHeaderPreload, OpenTakesThePreloadedHeaderAndStillReportsFilesThatDoNotOpen) {
  // Rate, length and channel count all differ from the replacement written below, so each check
  // tells the two files apart.
  const auto samples = Sine(330.0, 1.25, 22050, 1);
  const std::string path = WriteSound("preloaded.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, samples, 1, 22050);
  const auto dir = testing_audio::ScratchDir();
  const std::string bad = (dir / "preloaded_bad.ogg").string();
  std::ofstream(bad) << "not a sound";
  AudioClip::PreloadHeaders({path, bad});

  // Replaced after the read-ahead: what Open gives comes from the header read then.
  WriteSound("preloaded.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, Sine(330.0, 3.0, 44100, 2), 2, 44100);
  std::string error;
  auto clip = AudioClip::Open(path, &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_NEAR(clip->length(), 1.25f, 1e-3f);
  EXPECT_EQ(clip->path(), path);

  EXPECT_EQ(AudioClip::Open(bad, &error), nullptr);
  EXPECT_NE(error.find("preloaded_bad.ogg"), std::string::npos) << error;

  // Forgotten: the file as it is now.
  AudioClip::ClearPreloadedHeaders();
  // Same path and same call as before, but with nothing remembered the header comes from the disk:
  // 44100 Hz stereo.
  clip = AudioClip::Open(path, &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_EQ(clip->channels(), 2);
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// A track cut short (a half-copied file) has no length in its header: libsndfile reports
// SF_COUNT_MAX. It is decoded once to learn its real length, so the track list, the run's end and
// the decode all see what the file holds.
TEST(ClipErrors, AnOggCutShortGetsTheLengthItReallyHolds) {
  // Noise, so that the pages are many and half the file is half the sound.
  std::vector<float> noise(6 * 22050 * 2);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> level(-0.5f, 0.5f);
  for (float& v : noise) v = level(rng);
  const std::string whole = WriteSound("whole.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, noise, 2, 22050);
  std::ifstream in(whole, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cut = (testing_audio::ScratchDir() / "cut.ogg").string();
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);

  std::string error;
  auto clip = AudioClip::Open(cut, &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_GT(clip->lengthSeconds(), 1.0);
  EXPECT_LT(clip->lengthSeconds(), 4.5) << "about half of the six seconds, not the header's unknown length";
  // Streamed (it is longer than the stream threshold): a reader reads to the settled end and no
  // further, without taking the end for a fault.
  auto stream = clip->OpenStream();
  ASSERT_TRUE(stream);
  std::vector<std::int16_t> buffer(4096 * 2);
  long long total = 0;
  for (long long got; (got = stream->Read(buffer.data(), 4096)) > 0;) total += got;
  EXPECT_EQ(total, clip->samples());
}

}  // namespace
}  // namespace tt
