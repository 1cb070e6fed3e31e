#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioMixer.h"
#include "tests/unit/engine_audio/AudioTestSupport.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every allocation made through operator new in this test program. GCC pairs the inlined
// malloc with the delete below and warns of a mismatch that is not there: both sides are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tt {
namespace {

class UpdateAllocations : public ::testing::TestWithParam<AudioBackendKind> {};

TEST_P(UpdateAllocations, SteadyStateUpdateAllocatesNothing) {
  testing_audio::AudioFixture f(GetParam() == AudioBackendKind::Simulated ? testing_audio::Simulated()
                                                                          : testing_audio::Loopback());
  AudioMixer mixer;
  AudioMixerGroup* music = mixer.AddGroup("Music");
  mixer.ExposeVolume("MusicVolume", music);
  AudioSource& s = *f.source;
  auto* lowPass = f.object()->AddComponent<AudioLowPassFilter>();
  auto* reverb = f.object()->AddComponent<AudioReverbFilter>();
  lowPass->Awake();
  reverb->Awake();
  s.clip = testing_audio::SineClip(440.0, 30.0);
  s.loop = true;
  s.outputAudioMixerGroup = music;
  auto shot = testing_audio::SineClip(880.0, 0.1);
  s.Play();
  s.PlayOneShot(shot);
  f.Step(1.0f / 60.0f, 10);

  const long before = g_allocations.load();
  for (int i = 0; i < 600; ++i) {
    // What the game does every frame: levels, pitch, filters switched, the time read.
    s.volume = 0.5f + 0.5f * static_cast<float>(i % 2);
    s.pitch = i % 120 < 60 ? 1.0f : 1.1f;
    mixer.SetFloat("MusicVolume", static_cast<float>(-(i % 10)));
    lowPass->SetEnabled(i % 90 < 45);
    reverb->SetEnabled(i % 60 < 30);
    AudioSystem::Update(1.0f / 60.0f);
    (void)s.time();
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_TRUE(s.isPlaying());
}

// Streaming refills its buffers inside Update: that must not allocate either, through a loop's wrap.
TEST(UpdateAllocationsStreaming, RefillingAStreamedTrackAllocatesNothing) {
  const std::string path = testing_audio::WriteSound("alloc-stream.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                                     testing_audio::Sine(330.0, 5.0, 48000, 2), 2, 48000);
  auto clip = AudioClip::Open(path);
  ASSERT_NE(clip, nullptr);
  ASSERT_TRUE(clip->streamed());
  testing_audio::AudioFixture f(testing_audio::Loopback());
  AudioSource& s = *f.source;
  s.clip = clip;
  s.loop = true;
  s.Play();
  f.Step(1.0f / 60.0f, 10);
  const long before = g_allocations.load();
  for (int i = 0; i < 600; ++i) {  // ten seconds: two wraps, a hundred refills
    AudioSystem::Update(1.0f / 60.0f);
    (void)s.time();
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_TRUE(s.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Backends, UpdateAllocations,
                         ::testing::Values(AudioBackendKind::Simulated, AudioBackendKind::Loopback),
                         [](const auto& p) {
                           return p.param == AudioBackendKind::Simulated ? std::string("Simulated")
                                                                         : std::string("Loopback");
                         });

}  // namespace
}  // namespace tt
