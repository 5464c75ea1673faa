// The audio utility: pooled sound effects and their durations, picks that never repeat,
// the music cross-fade on real time, the playlist, and muting.
#include <set>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/storage/SettingsStore.h"
#include "tests/common/SoundScene.h"
#include "tests/common/TestHost.h"
#include "utils/AudioUtility.h"

namespace {

class AudioUtilityTest : public HostTest {
 protected:
  // One frame runs before each test body, so the scene's objects have started and the clock
  // already holds a frame time of a sixtieth of a second. The cross-fade figures below count on
  // that value.
  AudioUtilityTest() : scene(*host) { Frames(1); }
  AudioUtility& Audio() { return *AudioUtility::Instance(); }
  AudioSource& SourceOf(SceneObject* go) { return *go->GetComponent<AudioSource>(); }
  SoundScene scene;
  const AudioClip a = SoundScene::Clip("a", 0.5f), b = SoundScene::Clip("b", 0.5f), c = SoundScene::Clip("c", 0.5f);
};

TEST_F(AudioUtilityTest, CreatesItselfWithTheMusicSourceOnThePersistentRoot) {
  AudioUtility& audio = Audio();
  EXPECT_EQ(audio.Owner().Path(), "AutoSingletons/AudioUtility");
  EXPECT_TRUE(audio.Owner().IsPersistent());
  ASSERT_NE(audio.Music(), nullptr);
  // The music source sits on the utility's own object, so it persists with it across scenes.
  EXPECT_EQ(audio.Music(), audio.GetComponent<AudioSource>());
  EXPECT_TRUE(audio.Music()->Loop);
}

TEST_F(AudioUtilityTest, TwoSoundsInOneFrameUseTwoObjectsAndEachIsFreedAfterItsDuration) {
  const AudioClip longClip = SoundScene::Clip("long", 2.0f);
  // The number is how long the sound holds its pooled object, not the clip's length. With no
  // position given, the sound is placed at the camera.
  Audio().PlayClip(longClip, 0.5f, false);
  Audio().PlayClip(a, {7, 7, 0}, false);
  auto taken = scene.TakenSoundObjects();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_NE(taken[0], taken[1]);
  EXPECT_EQ(taken[0]->Position(), scene.camera->Owner().Position());
  EXPECT_EQ(taken[1]->Position(), Vec3(7, 7, 0));
  EXPECT_TRUE(SourceOf(taken[0]).IsPlaying());
  // 31 frames are about 0.517 s, just past the half second both sounds were given.
  Frames(31);
  // The two-second clip was cut off at half a second, and both objects are free again.
  EXPECT_TRUE(scene.TakenSoundObjects().empty());
  // The pointers in taken are still good here, because a finished sound's object goes back to the
  // pool and is not destroyed.
  EXPECT_FALSE(SourceOf(taken[0]).IsPlaying());
  // With true the clip loops and keeps its object: after 120 frames, four times its length, it is
  // still taken and playing.
  Audio().PlayClip(a, true);
  Frames(120);
  ASSERT_EQ(scene.TakenSoundObjects().size(), 1u);
  EXPECT_TRUE(SourceOf(scene.TakenSoundObjects()[0]).IsPlaying());
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(AudioUtilityTest, ADelayedClipStartsWhereTheCameraIsThen) {
  Audio().PlayClipDelayed(a, 0.25f);
  // The camera moves after the request, so a position read at the time of the call would show up
  // as the old one.
  scene.camera->Owner().SetPosition({-4, 0, -10});
  // A quarter of a second is 15 frames: nothing may sound after 10, and the clip must have started
  // after 16.
  Frames(10);
  EXPECT_TRUE(scene.TakenSoundObjects().empty());
  Frames(6);
  ASSERT_EQ(scene.TakenSoundObjects().size(), 1u);
  EXPECT_EQ(scene.TakenSoundObjects()[0]->Position(), Vec3(-4, 0, -10));
}

TEST_F(AudioUtilityTest, RandomPicksNeverRepeatAndEachKindRemembersItsOwn) {
  struct Case {
    std::vector<AudioClip> clips;
  };
  // The list with a twice checks that clips are compared, not their places in the list: after one
  // a, the other a is a repeat as well, so b has to follow.
  for (const Case& k : {Case{{a, b}}, Case{{a, b, c}}, Case{{a, a, b}}}) {
    AudioClip last;
    for (int i = 0; i < 30; ++i) {
      Audio().PlayRandomClip(k.clips, 0.01f);
      Frames(2);
      // Each sound lasts 0.01 s and two frames pass between draws, so the first pooled object is
      // free again and is reused for every draw. Its Clip can still be read after it has been
      // returned.
      const AudioClip& now = SourceOf(scene.pool->PooledObjects(0)[0].Get()).Clip;
      EXPECT_FALSE(now == last) << "draw " << i << " repeated " << now.File;
      last = now;
    }
  }
  // Hits and music remember apart: interleaved, each still alternates between two clips.
  AudioClip lastHit, lastMusic;
  for (int i = 0; i < 10; ++i) {
    Audio().PlayRandomClip({a, b}, 0.01f);
    const AudioClip hit = SourceOf(scene.TakenSoundObjects().at(0)).Clip;
    Audio().ChangeMusicRandom({a, b});
    // 2.5 s covers a full second of fading out and another of fading in, so no change of music
    // meets an unfinished fade. The hit's object is free by then too, which makes at(0) the new
    // hit on the next turn.
    Frames(150);
    const AudioClip music = Audio().Music()->Clip;
    EXPECT_FALSE(hit == lastHit) << i;
    EXPECT_FALSE(music == lastMusic) << i;
    lastHit = hit;
    lastMusic = music;
  }
}

TEST_F(AudioUtilityTest, AOneClipListRepeatsItAndAnEmptyListIsAnErrorLine) {
  Audio().PlayRandomClip({a});
  // 40 frames outlast the half-second clip, so the only object taken afterwards belongs to the
  // second request.
  Frames(40);
  Audio().PlayRandomClip({a});
  EXPECT_EQ(SourceOf(scene.TakenSoundObjects().at(0)).Clip, a);
  Audio().PlayRandomClip({});
  Audio().ChangeMusicRandom({});
  // One line from each call: the effect and the music request both refuse an empty list.
  EXPECT_EQ(log.errors.size(), 2u) << log.AllErrors();
  EXPECT_TRUE(log.HasError("AUDIO: [AudioUtility.PlayRandomClip] the list of clips is empty"));
}

class CrossFadeTest : public AudioUtilityTest {
 protected:
  // Frames of 0.1 s of real time with the game's time stopped: the fade runs on real time.
  void Tenths(int n) {
    // With the time scale at zero, a fade that used game time would never move and the volume
    // checks would fail.
    host->GetClock().SetTimeScale(0);
    Frames(n, 0.1);
  }
};

TEST_F(CrossFadeTest, WithoutAClipTheNewOneFadesInFromZeroOverASecond) {
  AudioSource* music = Audio().Music();
  Audio().ChangeMusic(a);
  EXPECT_EQ(music->Clip, a);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
  Tenths(5);
  // 0 at once (after the last frame's sixtieth), then a tenth more each frame.
  EXPECT_NEAR(music->Volume(), 1.0f / 60 + 0.4f, 1e-4f);
  // After eleven frames the sum is 1/60 + 1.0, a little over the end, so the volume must be held
  // at exactly 1.
  Tenths(6);
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
}

TEST_F(CrossFadeTest, NoClipFadesOutAndStopsAndTheSameClipComesBackFromTheStart) {
  AudioSource* music = Audio().Music();
  Audio().ChangeMusic(a);
  // Twelve tenths finish the fade-in, so the next change starts from full volume.
  Tenths(12);
  // Asking for the clip that is already playing is not ignored: it fades out and then in again.
  Audio().ChangeMusic(a);
  Tenths(3);
  EXPECT_NEAR(music->Volume(), 0.7f, 1e-4f);  // 1.0 at once, then a tenth less each frame
  Tenths(9);
  EXPECT_EQ(music->Clip, a);
  EXPECT_TRUE(music->IsPlaying());
  // Twelve frames after the request the second of fading out is over and the fade-in has only
  // begun, hence a low volume on a playing source.
  EXPECT_LT(music->Volume(), 0.3f);
  Tenths(12);
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
  // An empty clip means silence: the source fades for a second and is then stopped, with no
  // fade-in to follow.
  Audio().ChangeMusic({});
  Tenths(5);
  EXPECT_TRUE(music->IsPlaying());
  Tenths(6);
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_GT(music->Volume(), 0.0f);  // the last level set was still positive
}

TEST_F(CrossFadeTest, AGivenSourceIsFadedAndADestroyedOneFallsBackToTheMusic) {
  auto* other = host->CreateObject("Radio")->AddComponent<AudioSource>();
  Audio().ChangeMusic(b, other);
  Tenths(12);
  EXPECT_EQ(other->Clip, b);
  // The utility's own source must stay untouched while another source is being faded.
  EXPECT_TRUE(Audio().Music()->Clip.Empty());
  // The Ref is taken while the source is alive, since it turns null when the source is destroyed,
  // whereas the raw pointer would dangle.
  Ref<AudioSource> radio(other);
  host->Destroy(&other->Owner());
  Frames(1);
  Audio().ChangeMusic(c, radio.Get());  // gone: null
  EXPECT_EQ(Audio().Music()->Clip, c);
}

TEST_F(AudioUtilityTest, ThePlaylistAdvancesOnlyWhenItsSourceStopsAndNeverRepeats) {
  auto* radio = host->CreateObject("Radio")->AddComponent<AudioSource>();
  Audio().PlaySequential({a, b, c}, radio);
  std::vector<std::string> played;
  // 300 frames are five seconds, room for about ten half-second clips. Asking for eight allows for
  // the frames lost between one clip's end and the next one's start.
  for (int i = 0; i < 300; ++i) {
    Frames(1);
    if (played.empty() || played.back() != radio->Clip.File) played.push_back(radio->Clip.File);
  }
  EXPECT_GE(played.size(), 8u);  // half-second clips over five seconds
  for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]);
  // A looping source does not stop by itself, so the playlist has to wait: two seconds later the
  // same clip is still set.
  radio->Loop = true;
  const std::string holding = radio->Clip.File;
  Frames(120);
  EXPECT_EQ(radio->Clip.File, holding);
  radio->Owner().SetActive(false);
  Frames(10);
  radio->Owner().SetActive(true);
  radio->Loop = false;
  // One second is twice a clip's length, so whatever was left has run out, and a playlist still
  // alive would have started another clip.
  Frames(60);
  EXPECT_FALSE(radio->IsPlaying());  // the playlist saw its object inactive and ended
}

TEST_F(AudioUtilityTest, MuteAndUnMuteSetTheListenerVolumeOnly) {
  // Starts from a volume other than 1 to show that UnMute sets full volume and does not bring back
  // the earlier 0.3.
  AudioListener::SetVolume(0.3f);
  Audio().Music()->SetVolume(0.7f);
  AudioUtility::Mute();
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);
  AudioUtility::UnMute();
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
  EXPECT_FLOAT_EQ(Audio().Music()->Volume(), 0.7f);
}

// The player's sound switch: stored under its own key, it outlasts the run, and the end of an
// advert (UnMute) does not undo it.
TEST(AudioSwitchTest, ThePlayersMuteIsStoredKeptAcrossRunsAndHeldThroughUnMute) {
  TempDir dir;
  const std::string file = (dir.Path() / "settings.db").string();
  {
    // The block ends the first host before the second one opens the same file, so the choice can
    // only reach the next run through the stored setting.
    Host host;
    host.AddSystem<SettingsStore>(file);
    AudioUtility::Instance();
    EXPECT_FALSE(AudioUtility::IsMuted());
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
    AudioUtility::ToggleMute();
    EXPECT_TRUE(AudioUtility::IsMuted());
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);
    // Mute and UnMute are the temporary pair, ToggleMute is the player's lasting choice. UnMute
    // gives full volume only when that choice is not to be muted.
    AudioUtility::Mute();    // an advert shows
    AudioUtility::UnMute();  // and closes
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f) << "the player's choice holds";
    EXPECT_EQ(SettingsStore::Instance()->GetInt(AudioUtility::MutedKey), 1);
  }
  // The listener's volume is static and outlives the host. Setting it to 1 ensures that the
  // silence found below was applied by the second run and is not left over from the first.
  AudioListener::SetVolume(1.0f);
  {
    Host host;  // the next run
    host.AddSystem<SettingsStore>(file);
    AudioUtility::Instance();
    EXPECT_TRUE(AudioUtility::IsMuted());
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f) << "silent from the first sound on";
    // Toggling back lifts the stored choice, so the same Mute and UnMute pair now ends at full
    // volume.
    AudioUtility::ToggleMute();
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
    AudioUtility::Mute();
    AudioUtility::UnMute();
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
  }
  // rfind from position 0 can only match at the very start, so npos means the key does not begin
  // with this prefix.
  EXPECT_EQ(std::string(AudioUtility::MutedKey).rfind("Level.", 0), std::string::npos) << "apart from the levels' keys";
}

using AudioWithoutPoolTest = HostTest;

TEST_F(AudioWithoutPoolTest, WithoutTheSoundObjectTemplateThePoolSaysSoAndNothingPlays) {
  const AudioClip a = SoundScene::Clip("a", 0.5f);
  AudioUtility::Instance()->PlayClip(a, {0, 0, 0}, false);
  EXPECT_TRUE(log.HasError("AUDIO: [AudioUtility] the scene has no object pool")) << log.AllErrors();
  // The second case has a pooler but no template for sounds. It must give a different message, so
  // the log is cleared before the request and exactly one line is expected after it.
  host->CreateObject("Pools")->AddComponent<ObjectPooler>();
  Frames(1);
  log.Clear();
  AudioUtility::Instance()->PlayClip(a, {0, 0, 0}, false);
  EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_TRUE(log.HasError("AudioPool")) << log.AllErrors();
}

}  // namespace
