// The synthesiser's pieces: WAV files the game can measure, note names, loops that wrap
// their tails round to the start, and the shipped music's lengths and seams.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "tools/soundgen/Clips.h"
#include "tools/soundgen/Sequencer.h"
#include "tools/soundgen/Wav.h"

namespace {
// The process id keeps test processes that run at the same time from overwriting each other's
// files.
std::filesystem::path TempFile(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("slingshot-soundgen-" + std::to_string(::getpid()) + "-" + name);
}

TEST(Wav, TheGameReadsTheLengthItWasWritten) {
  // One sample is the shortest clip tried; the other two last half a second and a second and a
  // half.
  for (size_t n : {size_t{1}, size_t{11025}, size_t{33075}}) {
    const auto path = TempFile("len.wav");
    std::string error;
    ASSERT_TRUE(WriteWav(path.string(), Samples(n, 0.25f), error)) << error;
    float seconds = 0;
    ASSERT_TRUE(ReadClipLength(path.string(), seconds, error)) << error;
    // One sample lasts about 45 microseconds, so a length wrong by a single sample is well outside
    // this tolerance.
    EXPECT_NEAR(seconds, static_cast<float>(n) / SampleRate, 1e-6f) << n;
    std::filesystem::remove(path);
  }
}

TEST(Wav, SamplesBeyondFullScaleAreClippedNotWrapped) {
  const auto path = TempFile("clip.wav");
  std::string error;
  ASSERT_TRUE(WriteWav(path.string(), {2.0f, -2.0f, 0.5f}, error)) << error;
  std::ifstream f(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), {});
  // A 44-byte header, then three samples of two bytes each.
  ASSERT_EQ(bytes.size(), 44u + 6u);
  auto sample = [&](int i) {
    // Low byte first. The cast to unsigned keeps a low byte of 0x80 or more from sign-extending
    // over the high byte.
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[44 + 2 * i]) | (bytes[45 + 2 * i] << 8));
  };
  // Full scale is 32767 both ways, so 2.0 and -2.0 stop at 32767 and -32767, and 0.5 gives
  // 16383.5, rounded up to 16384.
  EXPECT_EQ(sample(0), 32767);
  EXPECT_EQ(sample(1), -32767);
  EXPECT_EQ(sample(2), 16384);
  std::filesystem::remove(path);
}

TEST(Wav, AnUnwritablePathSaysWhy) {
  std::string error;
  EXPECT_FALSE(WriteWav("/no/such/folder/x.wav", {0.0f}, error));
  EXPECT_FALSE(error.empty());
}

TEST(Sequencer, NoteNames) {
  const struct {
    const char* Name;
    float Hz;
  } cases[] = {{"A4", 440.0f}, {"C4", 261.626f}, {"A#4", 466.164f}, {"Bb3", 233.082f}, {"C2", 65.406f},
               {"H4", 0},      {"C", 0},         {"Cx4", 0},        {"", 0},           {".", 0}};
  // A name that cannot be read gives 0 Hz instead of an error, and so does the rest sign ".".
  for (const auto& c : cases) EXPECT_NEAR(NoteHz(c.Name), c.Hz, 0.01f) << c.Name;
}

TEST(Sequencer, ALoopIsExactlyItsBeatsAndItsLastNoteRingsIntoTheStart) {
  Loop loop(120, 4);
  // At 120 beats a minute a beat is half a second, 11025 samples.
  ASSERT_EQ(loop.Length(), 4u * 11025u);
  Instrument ringing;
  ringing.Env = {0.001f, 0.01f, 1.0f, 0.5f};
  // Eight steps at two a beat fill the four beats, so the note starts at 1.75 s and its release
  // falls after the loop's end at 2 s. Finish has to fold that tail onto the first half second.
  loop.Notes(ringing, ". . . . . . . A4", 2);  // the last eighth, then half a second of release
  const Samples s = loop.Finish(0.8f);
  float startPeak = 0, middlePeak = 0;
  for (size_t i = 0; i < 2000; ++i) startPeak = std::max(startPeak, std::abs(s[i]));
  // One second in, the folded tail has long ended and the note has not begun, so this stretch must
  // be exactly silent.
  for (size_t i = 22050; i < 24050; ++i) middlePeak = std::max(middlePeak, std::abs(s[i]));
  EXPECT_GT(startPeak, 0.1f);
  EXPECT_EQ(middlePeak, 0.0f);
}

TEST(Music, EveryLoopIsTenToTwentySecondsAndHasNoJumpAtItsSeam) {
  ClipList music;
  AddMusic(music);
  ASSERT_GE(music.size(), 5u);
  for (const ClipEntry& c : music) {
    const Samples s = c.Make();
    EXPECT_GE(Seconds(s), 10.0f) << c.File;
    EXPECT_LE(Seconds(s), 20.0f) << c.File;
    // The step from the last sample to the first must look like any other step.
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    // Only the 99th percentile step is needed, so nth_element places that one value without a full
    // sort. A seam larger than it would stand out as a click each time the loop comes round.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    EXPECT_LE(std::abs(s.front() - s.back()), steps[steps.size() * 99 / 100]) << c.File;
  }
}

TEST(Sounds, EffectsStartAndEndInSilenceAndAreNamedOnce) {
  ClipList sounds;
  AddSounds(sounds);
  std::vector<std::string> names;
  for (const ClipEntry& c : sounds) {
    const Samples s = c.Make();
    ASSERT_FALSE(s.empty()) << c.File;
    EXPECT_LT(std::abs(s.front()), 0.05f) << c.File;  // no click when it starts
    EXPECT_EQ(s.back(), 0.0f) << c.File;              // nor when it stops
    names.push_back(c.File);
  }
  // Sorting brings equal names together, which adjacent_find needs to see a duplicate.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}
}  // namespace
