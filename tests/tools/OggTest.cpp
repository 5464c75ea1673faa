// The music's Ogg Vorbis: what soundgen encodes, the game's mix decodes to the same length and
// nearly the same wave; a stream cut short or bytes of something else are told apart.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/audio/AudioClip.h"
#include "platform/audio/MixBus.h"
#include "tools/soundgen/Ogg.h"

namespace {
Samples Tone(size_t n, float hz) {
  Samples s(n);
  for (size_t i = 0; i < n; ++i) s[i] = 0.5f * std::sin(2 * std::numbers::pi_v<float> * hz * i / SampleRate);
  return s;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Ogg, DecodesToTheSamplesItWasMadeOf) {
  struct Case {
    const char* what;
    size_t samples;
  };
  for (const Case c : {Case{"shorter than one block", 300}, Case{"a second", 22050}, Case{"odd length", 44101}}) {
    const Samples tone = Tone(c.samples, 440);
    std::string ogg, error;
    ASSERT_TRUE(EncodeOgg(tone, ogg, error)) << c.what << ": " << error;
    PcmClip pcm;
    ASSERT_TRUE(DecodeClip(Bytes(ogg), pcm, error)) << c.what << ": " << error;
    EXPECT_EQ(pcm.Rate, SampleRate) << c.what;
    ASSERT_EQ(pcm.Samples.size(), c.samples) << c.what;
    // Lossy, but close: the error's power well under the tone's (-20 dB).
    double signal = 0, noise = 0;
    for (size_t i = 0; i < c.samples; ++i) {
      signal += tone[i] * tone[i];
      noise += (pcm.Samples[i] - tone[i]) * (pcm.Samples[i] - tone[i]);
    }
    EXPECT_LT(noise, signal / 100) << c.what;
    // The length reader the game times sounds by agrees with the decoder.
    float seconds = 0;
    ASSERT_TRUE(ClipLengthOf(Bytes(ogg), seconds, error)) << c.what << ": " << error;
    EXPECT_NEAR(seconds, static_cast<float>(c.samples) / SampleRate, 1e-6f) << c.what;
  }
}

TEST(Ogg, TheSameSamplesGiveTheSameBytes) {
  std::string a, b, error;
  ASSERT_TRUE(EncodeOgg(Tone(30000, 300), a, error)) << error;
  ASSERT_TRUE(EncodeOgg(Tone(30000, 300), b, error)) << error;
  EXPECT_EQ(a, b);
}

TEST(Ogg, BrokenStreamsAreRefusedOrPlayWhatTheyHold) {
  std::string ogg, error;
  // Ten seconds, so that its audio is most of the stream, well past the headers' codebooks.
  constexpr size_t Length = 220500;
  ASSERT_TRUE(EncodeOgg(Tone(Length, 440), ogg, error)) << error;
  PcmClip pcm;
  // Cut in the middle of its audio pages: what came before the cut still plays.
  ASSERT_TRUE(DecodeOgg(Bytes(ogg.substr(0, ogg.size() * 3 / 4)), pcm, error)) << error;
  EXPECT_GT(pcm.Samples.size(), Length / 4);
  EXPECT_LT(pcm.Samples.size(), Length);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case refused[] = {
      {"empty", ""},
      {"not Ogg at all", "hello, this is text"},
      {"only the capture pattern", "OggS"},
      {"cut inside the headers", ogg.substr(0, 60)},
  };
  for (const Case& c : refused) {
    PcmClip out;
    std::string why;
    EXPECT_FALSE(DecodeOgg(Bytes(c.bytes), out, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}
}  // namespace
