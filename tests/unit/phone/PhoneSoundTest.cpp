// The phone's two sounds rendered for real: a track through the loopback device's mixer and EFX
// filters, in lo-fi and in clear sound.
#include <cmath>
#include <vector>

#include "PhoneFixture.h"
#include "game/content/Records.h"

namespace tt::game::testing {
namespace {

struct Energy {
  double total = 0.0;  // mean square of every sample
  double high = 0.0;   // mean square above the filter's cut-off
};

// Second-order high-pass (the usual biquad) at `hz`, run over each channel of interleaved stereo.
Energy Measure(const std::vector<float>& stereo, double hz, double rate) {
  const double w = 2.0 * 3.14159265358979 * hz / rate, alpha = std::sin(w) / (2.0 * 0.7071);
  const double c = std::cos(w), a0 = 1.0 + alpha;
  const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0, a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
  Energy e;
  const size_t frames = stereo.size() / 2;
  for (int ch = 0; ch < 2; ++ch) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < frames; ++i) {
      const double x = stereo[i * 2 + static_cast<size_t>(ch)];
      const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = x, y2 = y1, y1 = y;
      e.total += x * x;
      e.high += y * y;
    }
  }
  e.total /= static_cast<double>(stereo.size());
  e.high /= static_cast<double>(stereo.size());
  return e;
}

class PhoneSoundTest : public PhoneFixture {
 protected:
  Energy Render(bool lofi) {
    std::vector<float> samples;
    AudioSystem::SetRenderTap([&samples](const float* data, int frames, int channels) {
      samples.insert(samples.end(), data, data + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    });
    const TrackSO* track = content->tracksContainer.tracksFree.front();
    phone->mobileAudio->PlayTrack(track->clip, lofi);
    Frames(12);  // filters and gain settle
    samples.clear();
    Frames(120);
    AudioSystem::SetRenderTap({});
    phone->mobileAudio->StopTrack();
    Frames(3);
    return Measure(samples, 2.0 * phone->mobileAudio->audioLowPass->cutoffFrequency, 48000.0);
  }
};

// Each sound on a fresh scene, so both render the same opening seconds of the same track.
TEST_F(PhoneSoundTest, LoFiIsQuieterAndDullerThanClear) {
  Energy sound[2];
  for (int lofi = 0; lofi < 2; ++lofi) {
    Build(true, EnumPlatform::Mobile, AudioBackendKind::Loopback);  // no run: the phone alone is heard
    if (AudioSystem::kind() != AudioBackendKind::Loopback) GTEST_SKIP() << "no loopback device here";
    Frames(3);
    sound[lofi] = Render(lofi == 1);
    TearDown();
  }
  const Energy& clear = sound[0];
  const Energy& lofi = sound[1];
  ASSERT_GT(clear.total, 1e-6) << "the track is heard";
  EXPECT_LT(lofi.total, clear.total * 0.5) << "a third of the volume";
  EXPECT_LT(lofi.high, clear.high * 0.1) << "little left above the cut-off";
  EXPECT_LT(lofi.high / lofi.total, clear.high / clear.total * 0.5) << "duller, not only quieter";
}

}  // namespace
}  // namespace tt::game::testing
