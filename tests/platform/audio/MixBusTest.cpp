// The mix under the game's sound: headroom and a limiter keep any pile-up of sounds from
// clipping, a lone sound passes at the headroom's level untouched, and one clip is heard at
// most MixBus::VoicesPerClip times at once.
#include "platform/audio/MixBus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
constexpr int Rate = 48000;

// A decaying tone at `peak` of full scale, 0.3 s long, as the hit sounds are.
std::shared_ptr<PcmClip> Tone(float peak, float hz) {
  auto clip = std::make_shared<PcmClip>();
  clip->Rate = 22050;
  for (int i = 0; i < clip->Rate * 3 / 10; ++i) {
    const float t = static_cast<float>(i) / clip->Rate;
    clip->Samples.push_back(peak * std::exp(-8 * t) * std::sin(6.2831853f * hz * t));
  }
  return clip;
}

int Clipped(const std::vector<int16_t>& s) {
  int n = 0;
  for (int16_t v : s) n += v >= 32767 || v <= -32767;
  return n;
}

struct PileUp {
  const char* name;
  int copies;       // of one loud clip, all started in one frame, as a collapse's contacts are
  int others;       // other loud clips started with them
  bool plainClips;  // whether summing them as they are clips (so the case tests something)
};

TEST(MixBusTest, NoPileUpOfSoundsClipsAndOneClipIsHeardAtMostAFewTimesAtOnce) {
  const std::vector<PileUp> cases = {
      {"one sound", 1, 0, false},
      {"a burst of one hit", 12, 0, true},
      {"a collapse: many hits of several clips", 10, 6, true},
  };
  for (const PileUp& c : cases) {
    SCOPED_TRACE(c.name);
    MixBus bus(Rate);
    auto hit = Tone(0.8f, 440);
    std::vector<std::shared_ptr<PcmClip>> others;
    for (int i = 0; i < c.others; ++i) others.push_back(Tone(0.8f, 300.0f + 97.0f * i));
    std::vector<int16_t> out;
    std::vector<float> plain;  // what summing every started copy at full level gives
    std::vector<int> owners(c.copies + c.others);
    int started = 0;
    for (int frame = 0; frame < 30; ++frame) {
      if (frame == 0) {
        for (int k = 0; k < c.copies; ++k) started += bus.Start(&owners[k], hit, false, 1.0f);
        for (int i = 0; i < c.others; ++i) bus.Start(&owners[c.copies + i], others[i], false, 1.0f);
      }
      EXPECT_LE(bus.MostCopies(), MixBus::VoicesPerClip);
      std::vector<int16_t> chunk(Rate / 60);
      bus.Render(chunk.data(), static_cast<int>(chunk.size()), 1);
      out.insert(out.end(), chunk.begin(), chunk.end());
    }
    for (size_t f = 0; f < out.size(); ++f) {
      float sum = 0;
      const double t = static_cast<double>(f) / Rate;
      if (t * hit->Rate < static_cast<double>(hit->Samples.size())) sum += c.copies * hit->Samples[static_cast<size_t>(t * hit->Rate)];
      for (const auto& o : others)
        if (t * o->Rate < static_cast<double>(o->Samples.size())) sum += o->Samples[static_cast<size_t>(t * o->Rate)];
      plain.push_back(sum);
    }
    int plainClipped = 0;
    for (float v : plain) plainClipped += std::fabs(v) >= 1.0f;
    EXPECT_EQ(plainClipped > 0, c.plainClips) << plainClipped;
    EXPECT_EQ(Clipped(out), 0);
    EXPECT_EQ(started, std::min(c.copies, MixBus::VoicesPerClip));
    EXPECT_EQ(bus.MostCopies(), std::min(c.copies, MixBus::VoicesPerClip));
  }
}

// Below the limiter's ceiling a sound comes out at the headroom's level, not bent by the
// limiter; a copy over the limit is heard again once one of the copies has ended.
TEST(MixBusTest, ALoneSoundPassesAtTheHeadroomsLevelAndAFreedVoiceTakesTheNextCopy) {
  MixBus bus(22050);
  auto hit = Tone(0.8f, 440);
  int a = 0;
  ASSERT_TRUE(bus.Start(&a, hit, false, 1.0f));
  std::vector<int16_t> out(hit->Samples.size());
  bus.Render(out.data(), static_cast<int>(out.size()), 1);
  for (size_t i = 0; i < out.size(); i += 97)
    EXPECT_NEAR(out[i], hit->Samples[i] * MixBus::Headroom * 32767, 1.0) << i;
  EXPECT_FALSE(bus.Playing(&a)) << "ended with its last sample";

  int owners[MixBus::VoicesPerClip + 1];
  for (int i = 0; i < MixBus::VoicesPerClip; ++i) EXPECT_TRUE(bus.Start(&owners[i], hit, false, 1.0f));
  EXPECT_FALSE(bus.Start(&owners[MixBus::VoicesPerClip], hit, false, 1.0f));
  bus.Stop(&owners[0]);
  EXPECT_TRUE(bus.Start(&owners[MixBus::VoicesPerClip], hit, false, 1.0f));
}
}  // namespace
