// The replay recorder: what it keeps of an attempt is what a replay file can hold, so an
// attempt that runs past the longest a replay keeps is let go instead of saved into a file the
// game would refuse to read.
#include "platform/input/ReplayRecorder.h"

#include "platform/input/Input.h"
#include "tests/common/TestHost.h"

namespace {

class ReplayRecorderTest : public HostTest {
 protected:
  ReplayRecorderTest()
      : input(host->AddSystem<Input>()), recorder(host->AddSystem<ReplayRecorder>(data.Path().string())) {}

  // One attempt at `level` of `frames` frames, a press in its first and the bird thrown in its
  // second, ended won.
  void Attempt(int level, uint64_t frames) {
    recorder.BeginLevel(level, nullptr);
    for (uint64_t i = 0; i < frames; ++i) {
      if (i == 0) input.QueuePointer(PointerAction::Down, {100, 200});
      Frames(1);
      if (i == 1) recorder.MarkThrow();
    }
    recorder.EndLevel(true, true);
  }

  TempDir data;
  Input& input;
  ReplayRecorder& recorder;
};

TEST_F(ReplayRecorderTest, AnAttemptUpToTheLongestIsKeptAndOneBeyondItIsLetGo) {
  Attempt(1, Replay::MaxFrames);
  const Replay* kept = recorder.Last();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Level, 1);
  EXPECT_EQ(kept->Frames.size(), Replay::MaxFrames);
  // The longest kept is a file the game reads back.
  const std::string file = recorder.SaveLast();
  ASSERT_FALSE(file.empty()) << log.AllErrors();
  Replay back;
  std::string error;
  EXPECT_TRUE(back.Load(file, error)) << error;
  EXPECT_EQ(back.Frames.size(), Replay::MaxFrames);

  log.Clear();
  Attempt(2, Replay::MaxFrames + 1);
  ASSERT_NE(recorder.Last(), nullptr);
  EXPECT_EQ(recorder.Last()->Level, 1) << "the attempt before stays the last";
  EXPECT_FALSE(recorder.Recording());
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  ASSERT_EQ(log.infos.size(), 1u);
  EXPECT_EQ(log.infos[0], "REPLAY: level 2 has gone on for " + std::to_string(Replay::MaxFrames) +
                              " frames, the longest attempt a replay keeps: the rest of it is not recorded");

  // The next attempt records again from its start.
  Attempt(3, 10);
  ASSERT_NE(recorder.Last(), nullptr);
  EXPECT_EQ(recorder.Last()->Level, 3);
  EXPECT_EQ(recorder.Last()->Frames.size(), 10u);
}

// A replay keeps what its attempt earned: a win's score and stars, nothing for a loss or a
// level left, so a verifier compares the claim with a play of the same attempt.
TEST_F(ReplayRecorderTest, AnAttemptKeepsTheScoreAndStarsOfAWinOnly) {
  const struct {
    bool ended, won;
    int64_t score;
    int stars;
    int64_t keptScore;
    int keptStars;
  } cases[] = {{true, true, 21313, 3, 21313, 3}, {true, false, 500, 1, 0, 0}, {false, false, 500, 1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keptScore);
    recorder.BeginLevel(4, nullptr);
    input.QueuePointer(PointerAction::Down, {100, 200});
    Frames(2);
    recorder.MarkThrow();
    recorder.EndLevel(c.ended, c.won, c.score, c.stars);
    const Replay* r = recorder.Last();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Score, c.keptScore);
    EXPECT_EQ(r->Stars, c.keptStars);
    EXPECT_EQ(r->Version, Replay::GameVersion());
  }
}

}  // namespace
