// Audio sources on the host clock.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "tests/common/TestHost.h"
#include "tests/platform/audio/AudioTest.h"

namespace {
using namespace audio_test;

// The content folder must exist before the host that reads from it.
struct ContentDir {
  TempDir dir;
};

class AudioSourceTest : protected ContentDir, public HostTest {
 protected:
  AudioSourceTest() : HostTest(Options()) {
    dir.Write("sounds/half.wav", Wav(8000, 0.5));
    source = host->CreateObject("Speaker")->AddComponent<AudioSource>();
    Trace::OpenSink([this](std::string_view line) { trace.emplace_back(line); });
  }
  ~AudioSourceTest() override { Trace::Close(); }
  HostOptions Options() {
    HostOptions o;
    o.contentRoot = dir.Path().string();
    return o;
  }
  AudioSource* source = nullptr;
  std::vector<std::string> trace;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthOnTheClockAndLoopsWhenAsked) {
  source->Clip = {"sounds/half.wav"};
  Frames(1);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  Frames(29);  // 29/60 s: still inside the half second
  EXPECT_TRUE(source->IsPlaying());
  Frames(1);
  EXPECT_FALSE(source->IsPlaying());
  source->Loop = true;
  source->Play();
  Frames(90);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->Time(), 0.0f, 1e-3f);  // 1.5 s into a half-second loop
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(AudioSourceTest, AGivenLengthWinsAndAnUnreadableFileIsOneErrorAndZeroSeconds) {
  source->Clip = {"sounds/half.wav", 2.0f};
  EXPECT_FLOAT_EQ(source->Clip.GetLength(), 2.0f);
  AudioClip broken{"sounds/none.ogg"};
  EXPECT_EQ(broken.GetLength(), 0.0f);
  EXPECT_EQ(broken.GetLength(), 0.0f);
  EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_TRUE(log.HasError("none.ogg] cannot tell the clip's length"));
  source->Clip = broken;
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, DeactivatingStopsAndNoClipPlaysNothing) {
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  source->Clip = {"sounds/half.wav"};
  source->Loop = true;
  source->Play();
  source->Owner().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  source->Owner().SetActive(true);
  EXPECT_FALSE(source->IsPlaying());
  source->PlayOnAwake = true;
  source->Owner().SetActive(false);
  source->Owner().SetActive(true);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, EveryStartIsTracedWithItsClip) {
  source->Clip = {"sounds/half.wav"};
  source->Play();
  source->Play();
  int sounds = 0;
  for (const auto& line : trace)
    if (line.find("\"type\":\"sound\"") != std::string::npos) {
      ++sounds;
      EXPECT_NE(line.find("\"clip\":\"sounds/half.wav\""), std::string::npos) << line;
    }
  EXPECT_EQ(sounds, 2);
}

TEST_F(AudioSourceTest, VolumesStayBetweenZeroAndOne) {
  for (float v : {-1.0f, 0.0f, 0.4f, 1.0f, 3.0f}) {
    source->SetVolume(v);
    AudioListener::SetVolume(v);
    EXPECT_FLOAT_EQ(source->Volume(), std::clamp(v, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(AudioListener::Volume(), std::clamp(v, 0.0f, 1.0f));
  }
}

}  // namespace
