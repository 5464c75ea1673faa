// Audio sources on the host clock, and the mix they are heard through.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioMix.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/LateContent.h"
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

// Bases are built in the order they are listed and destroyed in reverse. ContentDir therefore has
// its folder ready before HostTest is built, and removes it only after HostTest is gone. Swapping
// the two would break both.
class AudioSourceTest : protected ContentDir, public HostTest {
 protected:
  AudioSourceTest() : HostTest(Options()) {
    dir.Write("sounds/half.wav", Wav(8000, 0.5));
    source = host->CreateObject("Speaker")->AddComponent<AudioSource>();
    Trace::OpenSink([this](std::string_view line) { trace.emplace_back(line); });
  }
  // The sink writes into this fixture's trace list. It is closed in the destructor's body, while
  // the members still exist, so that no late line reaches a destroyed list.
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
  // The thirtieth frame reaches 30/60 s, exactly the clip's length, and reaching the end already
  // counts as finished.
  Frames(1);
  EXPECT_FALSE(source->IsPlaying());
  source->Loop = true;
  source->Play();
  // Ninety frames are three whole rounds of the clip, so the position is back at the start. Time
  // gives the place inside the clip, not the total time played.
  Frames(90);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->Time(), 0.0f, 1e-3f);  // 1.5 s into a half-second loop
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(AudioSourceTest, AGivenLengthWinsAndAnUnreadableFileIsOneErrorAndZeroSeconds) {
  // The file itself lasts 0.5 s, so the answer of 2 s can only come from the length given here.
  source->Clip = {"sounds/half.wav", 2.0f};
  EXPECT_FLOAT_EQ(source->Clip.GetLength(), 2.0f);
  AudioClip broken{"sounds/none.ogg"};
  EXPECT_EQ(broken.GetLength(), 0.0f);
  // The second question must not log again: a failed reading is remembered, so a broken clip that
  // is asked for often does not fill the log. The errors are counted before Play so that the count
  // covers these two calls alone.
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
  // With the loop on, the clip cannot have ended by itself, so only the deactivation can be what
  // stopped it.
  source->Loop = true;
  source->Play();
  source->Owner().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  // Being activated again does not resume a sound that was cut off; the source stays silent until
  // something calls Play.
  source->Owner().SetActive(true);
  EXPECT_FALSE(source->IsPlaying());
  // Despite its name, PlayOnAwake takes effect here on an object that has been active before: it
  // starts the sound on this later activation too.
  source->PlayOnAwake = true;
  source->Owner().SetActive(false);
  source->Owner().SetActive(true);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, EveryStartIsTracedWithItsClip) {
  source->Clip = {"sounds/half.wav"};
  source->Play();
  // No frame has run, so the first sound is still going. Starting over it counts as a start of its
  // own and gets its own trace line.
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
    // The listener's volume is set through a static call and belongs to no single source. Both
    // setters limit the value themselves, -1 to 0 and 3 to 1, and the last round leaves both
    // volumes at 1.
    AudioListener::SetVolume(v);
    EXPECT_FLOAT_EQ(source->Volume(), std::clamp(v, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(AudioListener::Volume(), std::clamp(v, 0.0f, 1.0f));
  }
}

}  // namespace

namespace {
// Content still on its way (a browser's later file package): a clip not there yet is no error,
// is not remembered as missing, and is heard once it arrives.
class LateClipTest : public AudioSourceTest {
 protected:
  LateClipTest() { LateContent::SetArriving(true); }
  ~LateClipTest() override {
    LateContent::SetArriving(false);
    AudioSource::SetOutput(nullptr);
  }
  // Half a second at a steady non-zero level, so the mix's output shows whether it is heard.
  static std::string Loud() {
    std::string w = Wav(8000, 0.5);
    std::fill(w.begin() + 44, w.end(), '\x20');
    return w;
  }
  // A looped music whose file is not there yet, started through `mix`.
  void PlayLateMusic(AudioMix& mix) {
    AudioSource::SetOutput(&mix);
    source->Clip = {"music/late.wav", 0.5f};
    source->Loop = true;
    source->Play();
  }
  static bool Heard(AudioMix& mix) {
    std::vector<int16_t> out(256);
    mix.Render(out.data(), 128, 2);
    return std::any_of(out.begin(), out.end(), [](int16_t s) { return s != 0; });
  }
};

TEST_F(LateClipTest, ALengthAskedBeforeTheFileArrivesIsReadWhenItHas) {
  AudioClip late{"music/late.wav"};
  EXPECT_EQ(late.GetLength(), 0.0f);
  dir.Write("music/late.wav", Wav(8000, 0.5));
  LateContent::SetArriving(false);
  EXPECT_FLOAT_EQ(late.GetLength(), 0.5f);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(LateClipTest, AMissingFileIsAnErrorOnceNothingIsOnItsWay) {
  LateContent::SetArriving(false);
  AudioClip missing{"music/never.wav"};
  EXPECT_EQ(missing.GetLength(), 0.0f);
  EXPECT_TRUE(log.HasError("never.wav] cannot tell the clip's length")) << log.AllErrors();
}

TEST_F(LateClipTest, AMusicStartedBeforeItsFileArrivesIsHeardFromTheFrameItDoes) {
  AudioMix mix(8000, dir.Path().string());
  PlayLateMusic(mix);
  mix.Sweep();
  EXPECT_FALSE(Heard(mix));
  dir.Write("music/late.wav", Loud());
  mix.Sweep();
  EXPECT_TRUE(Heard(mix));
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(LateClipTest, ASourceStoppedWhileItsClipWasOnItsWayStaysSilent) {
  AudioMix mix(8000, dir.Path().string());
  PlayLateMusic(mix);
  source->Stop();
  dir.Write("music/late.wav", Loud());
  mix.Sweep();
  EXPECT_FALSE(Heard(mix));
}
}  // namespace
