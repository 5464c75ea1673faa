// Replay files: everything a recording holds comes back the same from its file, and a bad or
// hand-edited file is refused with one line naming the file and what is wrong.
#include "platform/input/Replay.h"

#include <filesystem>

#include "platform/core/TextFile.h"

#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {

std::string Repeated(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

Replay Sample() {
  Replay r;
  r.Seed = 42;
  r.LevelRandom = {0x9e95c4590c11209cULL, 0x3};
  r.Scene = "game.json";
  r.Level = 7;
  r.LevelFile = "../levels/007.json";
  r.Digest = 0xfedcba9876543210ULL;
  r.FirstFrameSeconds = 1.0 / 60.0;
  r.ScreenWidth = 1024;
  r.ScreenHeight = 576;
  r.Frames.resize(5, Replay::Frame{1.0 / 60.0, {}});
  r.Frames[3].Seconds = 0.0171234;  // a window's uneven frame
  r.Frames[1].Input.pointer = {{PointerAction::Down, {640.25f, 288.1f}}, {PointerAction::Move, {560.800048828125f, 288}}};
  r.Frames[2].Input.touches = {{TouchAction::Down, 3, {10, 20}}, {TouchAction::Cancel, 3, {10, 20}}};
  r.Frames[3].Input.hasScriptedTouches = true;
  r.Frames[3].Input.scriptedTouches = {{0, TouchPhase::Moved, {600, 300}, {-5, 0}}};
  r.Frames[4].Input.wheel = -1.5f;
  r.Frames[4].Input.pauseKey = true;
  r.Frames[4].Input.muteKey = true;
  r.Frames[4].Input.devices = {{DeviceEvent::Kind::PadAdded},
                               {DeviceEvent::Kind::PadButton, static_cast<uint8_t>(PadButton::A), true},
                               {DeviceEvent::Kind::PadAxis, static_cast<uint8_t>(PadAxis::LeftY), false, 0, 0.40000001f},
                               {DeviceEvent::Kind::Key, static_cast<uint8_t>(PlayKey::Tab), true, ModShift},
                               {DeviceEvent::Kind::PadRemoved}};
  r.LastThrow = 2;
  r.Ended = r.Won = true;
  r.Score = 21313;
  r.Stars = 3;
  r.Version = "9.8.7 rules 6";
  return r;
}

// The sample's file, as Save writes it.
std::string SampleText() {
  TempDir dir;
  std::string error;
  const std::string path = (dir.Path() / "sample.json").string();
  EXPECT_TRUE(Sample().Save(path, error)) << error;
  return ReadAll(path);
}

// `text` with the first `from` in it replaced by `to`.
std::string Edited(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ReplayFileTest, ARecordingComesBackFromItsFileExactly) {
  TempDir dir;
  const Replay a = Sample();
  std::string error;
  const std::string path = (dir.Path() / "replays" / "r.json").string();
  ASSERT_TRUE(a.Save(path, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  Replay b;
  ASSERT_TRUE(b.Load(path, error)) << error;
  EXPECT_EQ(b.Seed, a.Seed);
  EXPECT_EQ(b.LevelRandom.state, a.LevelRandom.state);
  EXPECT_EQ(b.LevelRandom.inc, a.LevelRandom.inc);
  EXPECT_EQ(b.Scene, a.Scene);
  EXPECT_EQ(b.Level, a.Level);
  EXPECT_EQ(b.LevelFile, a.LevelFile);
  EXPECT_EQ(b.Digest, a.Digest);
  EXPECT_EQ(b.ScreenWidth, 1024);
  EXPECT_EQ(b.ScreenHeight, 576);
  EXPECT_EQ(b.LastThrow, 2u);
  EXPECT_TRUE(b.Won && b.Ended);
  EXPECT_EQ(b.Score, 21313);
  EXPECT_EQ(b.Stars, 3);
  EXPECT_EQ(b.Version, "9.8.7 rules 6");
  ASSERT_EQ(b.Frames.size(), a.Frames.size());
  for (size_t i = 0; i < a.Frames.size(); ++i) {
    SCOPED_TRACE(i);
    const FrameInput &x = a.Frames[i].Input, &y = b.Frames[i].Input;
    EXPECT_EQ(b.Frames[i].Seconds, a.Frames[i].Seconds);  // bit for bit: the run depends on it
    ASSERT_EQ(y.pointer.size(), x.pointer.size());
    for (size_t k = 0; k < x.pointer.size(); ++k) {
      EXPECT_EQ(y.pointer[k].action, x.pointer[k].action);
      EXPECT_EQ(y.pointer[k].point.x, x.pointer[k].point.x);
      EXPECT_EQ(y.pointer[k].point.y, x.pointer[k].point.y);
    }
    ASSERT_EQ(y.touches.size(), x.touches.size());
    for (size_t k = 0; k < x.touches.size(); ++k) {
      EXPECT_EQ(y.touches[k].action, x.touches[k].action);
      EXPECT_EQ(y.touches[k].fingerId, x.touches[k].fingerId);
    }
    EXPECT_EQ(y.hasScriptedTouches, x.hasScriptedTouches);
    ASSERT_EQ(y.scriptedTouches.size(), x.scriptedTouches.size());
    for (size_t k = 0; k < x.scriptedTouches.size(); ++k) {
      EXPECT_EQ(y.scriptedTouches[k].Phase, x.scriptedTouches[k].Phase);
      EXPECT_EQ(y.scriptedTouches[k].DeltaPosition.x, x.scriptedTouches[k].DeltaPosition.x);
    }
    EXPECT_EQ(y.wheel, x.wheel);
    EXPECT_EQ(y.pauseKey, x.pauseKey);
    EXPECT_EQ(y.muteKey, x.muteKey);
    EXPECT_EQ(y.devices, x.devices);
  }
  // The frame times are kept in runs: five frames, two of them a run of their own.
  EXPECT_EQ(Count(ReadAll(path), "\"dt\":[[3,"), 1u);
}

TEST(ReplayFileTest, BadFilesAreRefusedWithOneLineNamingTheFileAndTheFault) {
  TempDir dir;
  std::string error;
  const std::string text = SampleText();
  auto edit = [&](const std::string& from, const std::string& to) { return Edited(text, from, to); };
  const struct {
    std::string text, fault;
  } cases[] = {
      {"{\"replay\":2", "not valid JSON"},
      {"[1,2]", "not a replay"},
      // Format 1 pressed screen points of views that levels no longer open in.
      {edit("\"replay\":2", "\"replay\":1"), "replay format 1 is not one this game reads"},
      {edit("\"replay\":2", "\"replay\":3"), "replay format 3"},
      {edit("\"digest\":\"fedcba9876543210\"", "\"digest\":\"xyz\""), "\"digest\""},
      {edit("\"level\":7", "\"level\":0"), "\"level\""},
      {edit("\"screen\":[1024,576]", "\"screen\":[10,576]"), "\"screen\""},
      {edit("\"throw\":2", "\"throw\":99"), "\"throw\""},
      {edit("\"result\":\"won\"", "\"result\":\"maybe\""), "\"result\""},
      {edit("[[3,", "[[-3,"), "\"dt\""},
      {edit("\"score\":21313", "\"score\":-5"), "\"score\" must be a whole number"},
      {edit("\"score\":21313", "\"score\":1.5"), "\"score\" must be a whole number"},
      {edit("\"stars\":3", "\"stars\":4"), "\"stars\" must be from 0 to 3"},
      {edit("\"version\":\"9.8.7 rules 6\"", "\"version\":7"), "\"version\" must be a string"},
      {edit("[1,\"down\"", "[9,\"down\""), "input entry 1"},
      {edit("[1,\"down\"", "[1,\"jump\""), "unknown input kind 'jump'"},
      {edit("\"padButton\",0,true", "\"padButton\",0,1"), "a device entry is"},
      {edit("\"padButton\"", "\"padWiggle\""), "a device entry is"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string path = dir.Write("bad.json", c.text);
    Replay r;
    r.Level = 99;
    EXPECT_FALSE(r.Load(path, error));
    EXPECT_EQ(error.rfind("REPLAY: [" + path + "] ", 0), 0u) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(r.Level, 99);  // a refused file leaves the replay as it was
  }
  // A file from before replays kept their outcome and version is read, with neither.
  {
    std::string old = Edited(Edited(Edited(text, ",\"score\":21313", ""), ",\"stars\":3", ""), ",\"version\":\"9.8.7 rules 6\"", "");
    Replay r;
    ASSERT_TRUE(r.FromText(old, "old.json", error)) << error;
    EXPECT_EQ(r.Score, 0);
    EXPECT_EQ(r.Stars, 0);
    EXPECT_EQ(r.Version, "") << "an unknown version, which no verifier takes for its own";
  }
  Replay r;
  EXPECT_FALSE(r.Load((dir.Path() / "missing.json").string(), error));
  EXPECT_NE(error.find("the replay cannot be read: No such file"), std::string::npos) << error;
}

// The frame count is checked before a frame is made: the frames of a file are what it could ask
// too much of, a few hundred bytes for gigabytes.
TEST(ReplayFileTest, AFileAskingForMoreFramesThanTheLongestAttemptIsRefused) {
  TempDir dir;
  std::string error;
  const std::string text = SampleText();
  const size_t from = text.find("\"dt\":"), to = text.find(",\"file\"");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string most = std::to_string(Replay::MaxFrames);
  const std::string oneMore = std::to_string(Replay::MaxFrames + 1);
  const struct {
    std::string dt;
    size_t frames;     // loaded, or 0: refused
    std::string asks;  // the count the line names
  } cases[] = {
      {"[[" + most + ",0.008]]", Replay::MaxFrames, ""},
      {"[[" + std::to_string(Replay::MaxFrames - 1) + ",0.008],[1,0.02]]", Replay::MaxFrames, ""},
      {"[[" + oneMore + ",0.008]]", 0, oneMore},
      // Runs each within the bound, together past it.
      {"[[200000,0.008],[16000,0.01],[1,0.02]]", 0, oneMore},
      {"[[10000000,0.016666666666666666]]", 0, "10000000"},
      // Counts whose sum does not fit in 64 bits.
      {"[[18446744073709551615,0.01],[18446744073709551615,0.01]]", 0, "18446744073709551615"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    const std::string path = dir.Write("frames.json", text.substr(0, from) + "\"dt\":" + c.dt + text.substr(to));
    Replay r;
    if (c.frames > 0) {
      ASSERT_TRUE(r.Load(path, error)) << error;
      EXPECT_EQ(r.Frames.size(), c.frames);
      EXPECT_EQ(r.Frames[4].Input.wheel, -1.5f);  // the input still in its frame
    } else {
      r.Level = 99;
      EXPECT_FALSE(r.Load(path, error));
      EXPECT_EQ(error, "REPLAY: [" + path + "] \"dt\" asks for " + c.asks + " frames, more than the " + most +
                           " of the longest attempt a replay keeps (30 minutes at 120 frames a second)");
      EXPECT_EQ(r.Level, 99);
    }
  }
}

// Everything but the frames is a few names and numbers: a header grown past its bound is
// refused saying so, and a parser's message about a huge token stays a short line.
TEST(ReplayFileTest, AHeaderPastItsBoundIsRefusedAndLongTokensAreCutInTheLine) {
  TempDir dir;
  std::string error;
  const std::string text = SampleText();
  auto edit = [&](const std::string& from, const std::string& to) { return Edited(text, from, to); };
  // The longest honest header: a level's path as long as a path can be.
  const std::string longest = edit("\"file\":\"../levels/007.json\"", "\"file\":\"" + std::string(4096, 'a') + "\"");
  Replay r;
  ASSERT_TRUE(r.Load(dir.Write("long-path.json", longest), error)) << error;
  EXPECT_EQ(r.LevelFile.size(), 4096u);
  const struct {
    std::string name, text, fault;
  } cases[] = {
      {"a scene name of 100 KB", edit("\"scene\":\"game.json\"", "\"scene\":\"" + std::string(100000, 's') + "\""),
       "the replay's header (all but \"dt\" and \"input\") is 100"},
      {"a key of its own holding 100 KB", edit("{", "{\"note\":[" + Repeated("1,", 50000) + "1],"),
       "the replay's header (all but \"dt\" and \"input\") is 100"},
      {"a number of 100 KB", edit("\"seed\":42", "\"seed\":" + std::string(100000, '9')), "number overflow"},
      {"a format of 100 KB", edit("\"replay\":2", "\"replay\":\"" + std::string(100000, 'v') + "\""),
       "is not one this game reads"},
      // Under the header's bound as read, but not with the fields the game writes of it added.
      {"a level's name filling the header", edit("\"file\":\"../levels/007.json\"", "\"file\":\"" + std::string(7800, 'a') + "\""),
       "\"scene\", \"file\" and \"version\" take 78"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("bad.json", c.text);
    EXPECT_FALSE(r.Load(path, error));
    EXPECT_EQ(error.rfind("REPLAY: [" + path + "] ", 0), 0u) << error.substr(0, 300);
    EXPECT_NE(error.find(c.fault), std::string::npos) << error.substr(0, 300);
    EXPECT_LT(error.size(), 400u) << error.substr(0, 300);
  }
}

// The largest replay a player could honestly make: the longest attempt kept, every frame with a
// time of its own (a window's), a pointer move, a touch and a stick's two axes. It fits under
// the file's bound and plays.
TEST(ReplayFileTest, TheLongestAttemptWithInputInEveryFrameIsReadBack) {
  Replay a = Sample();
  a.Frames.resize(Replay::MaxFrames);
  for (size_t i = 0; i < a.Frames.size(); ++i) {
    Replay::Frame& f = a.Frames[i];
    f.Seconds = 1.0 / 120.0 + static_cast<double>(i % 977) * 1e-7;
    const float x = 1279.3f - static_cast<float>(i % 1280), y = 719.3f - static_cast<float>(i % 720);
    f.Input = {};
    f.Input.pointer = {{PointerAction::Move, {x, y}}};
    f.Input.touches = {{TouchAction::Move, 0, {x, y}}};
    f.Input.devices = {{DeviceEvent::Kind::PadAxis, static_cast<uint8_t>(PadAxis::LeftX), false, 0, 0.40000001f},
                       {DeviceEvent::Kind::PadAxis, static_cast<uint8_t>(PadAxis::LeftY), false, 0, -0.70000001f}};
  }
  a.LastThrow = a.Frames.size() - 1;
  TempDir dir;
  std::string error;
  const std::string path = (dir.Path() / "longest.json").string();
  ASSERT_TRUE(a.Save(path, error)) << error;
  EXPECT_LE(std::filesystem::file_size(path), TextFile::ReplayLimit);
  Replay b;
  ASSERT_TRUE(b.Load(path, error)) << error;
  ASSERT_EQ(b.Frames.size(), Replay::MaxFrames);
  EXPECT_EQ(b.Frames.back().Seconds, a.Frames.back().Seconds);
  EXPECT_EQ(b.Frames.back().Input.devices, a.Frames.back().Input.devices);
}

TEST(ReplayFileTest, TheLastThrowIsShownFromALittleBeforeItsRelease) {
  Replay r = Sample();
  r.Frames.assign(300, Replay::Frame{0.02, {}});
  r.LastThrow = 200;
  // 47 frames make only 0.94 s, so a 48th is taken and the start is 200 - 48 = 152. Ten seconds
  // would need 500 frames, more than the 200 before the throw, and the answer stops at 0 instead
  // of wrapping round below it.
  EXPECT_EQ(r.ShowFrom(0.95), 152u);  // 48 frames of 0.02 s reach 0.95 s
  EXPECT_EQ(r.ShowFrom(10.0), 0u);   // not before the level's start
}

}  // namespace
