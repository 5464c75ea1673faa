// Clip lengths from file headers.
#include <string>

#include "platform/audio/AudioClip.h"
#include "tests/common/TestHost.h"
#include "tests/platform/audio/AudioTest.h"

namespace {
using namespace audio_test;

TEST(ClipLengthTest, ReadsWavAndOggHeadersAndRejectsTheRest) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    float seconds;
  };
  std::string truncated = Wav(8000, 1.0);
  truncated.resize(44 + 4000);  // a quarter of its data
  const Case cases[] = {
      {"one.wav", Wav(8000, 1.0), true, 1.0f},
      {"short.wav", Wav(22050, 0.25), true, 0.25f},
      {"truncated.wav", truncated, true, 0.25f},
      {"two.ogg", Ogg(44100, 88200), true, 2.0f},
      {"empty.wav", "", false, 0},
      {"header-only.wav", Wav(8000, 1.0).substr(0, 20), false, 0},
      {"text.ogg", "hello, this is not sound", false, 0},
      {"no-vorbis.ogg", std::string("OggS") + std::string(40, 'x'), false, 0},
      // A chunk claiming 4 GiB less 8 bytes: stepping over it once wrapped round to a step of
      // nothing, and the reader went round the same chunk for ever.
      {"wrapping-chunk.wav", std::string("RIFF\x3c\0\0\0WAVELIST", 16) + std::string("\xf8\xff\xff\xff", 4) + "INFO",
       false, 0},
  };
  for (const Case& c : cases) {
    float seconds = -1;
    std::string error;
    EXPECT_EQ(ReadClipLength(dir.Write(c.name, c.bytes), seconds, error), c.ok) << c.name << ": " << error;
    if (c.ok) EXPECT_NEAR(seconds, c.seconds, 1e-4f) << c.name;
    else EXPECT_FALSE(error.empty()) << c.name;
  }
  float s = 0;
  std::string error;
  EXPECT_FALSE(ReadClipLength((dir.Path() / "missing.wav").string(), s, error));
}

}  // namespace
