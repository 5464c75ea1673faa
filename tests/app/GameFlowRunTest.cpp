// The real program on the game's own scene, where a player meets the flow of a level: what
// HOW TO shows, a level whose last pig dies after the camera came back, and Retry pressed
// while a bird is on its way to the slingshot.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/ImageDecoder.h"
#include "tests/app/ProgramTest.h"
#include "tests/common/TextFiles.h"

namespace {
using Json = nlohmann::json;

class GameFlowRunTest : public ProgramTest {
 protected:
  // Runs the game's scene headless with `script` for `frames`; the trace is read into
  // `events`. `more` adds options (a level, a screenshot).
  int Play(const std::string& name, const std::string& script, int frames, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--headless", "--scene", "content/scenes/game.json", "--seed", "1",
                                     "--data-dir", In(name + "-data"), "--input", dir.Write(name + ".jsonl", script),
                                     "--trace", In(name + "-trace.jsonl"), "--frames", std::to_string(frames)};
    args.insert(args.end(), more.begin(), more.end());
    const int code = Run(args, name);
    events.clear();
    std::istringstream in(ReadAll(In(name + "-trace.jsonl")));
    for (std::string line; std::getline(in, line);) events.push_back(Json::parse(line));
    return code;
  }
  // The events of `type` whose keys include all of `keys`.
  std::vector<Json> Events(const std::string& type, const Json& keys = Json::object()) const {
    std::vector<Json> out;
    for (const Json& e : events) {
      if (e["type"] != type) continue;
      bool all = true;
      for (const auto& [key, value] : keys.items()) all = all && e.contains(key) && e[key] == value;
      if (all) out.push_back(e);
    }
    return out;
  }
  // Plays `level` with `script`; the run ends cleanly, with no error line.
  void PlayLevel(int level, const std::string& script, int frames) {
    const std::string name = "level" + std::to_string(level);
    ASSERT_EQ(Play(name, script, frames, {"--level", std::to_string(level)}), 0) << Log(name);
    EXPECT_TRUE(Events("log", {{"level", "error"}}).empty()) << Log(name);
  }
  // The script lines of a pull by `offset` (a world offset, "[dx,dy]") at `frame`, let go
  // four frames later.
  static std::string Throw(int frame, const std::string& offset) {
    return "{\"frame\":" + std::to_string(frame) + ",\"pull\":" + offset + "}\n{\"frame\":" +
           std::to_string(frame + 4) + ",\"release\":true}\n";
  }
  // The slingshot's throws: each release that sent a bird flying.
  size_t Throws() const { return Events("state", {{"machine", "slingshot"}, {"state", "BirdFlying"}}).size(); }

  std::vector<Json> events;
};

// The share of the picture's pixels that have its most common colour (16 steps a channel, so
// a gradient's neighbouring shades count as one colour and anti-aliased text does not count).
double MostCommonColourShare(const TexturePixels& picture) {
  std::map<uint32_t, size_t> counts;
  size_t most = 0;
  for (size_t i = 0; i + 3 < picture.Rgba.size(); i += 4) {
    const uint32_t key = (picture.Rgba[i] >> 4) << 8 | (picture.Rgba[i + 1] >> 4) << 4 | (picture.Rgba[i + 2] >> 4);
    most = std::max(most, ++counts[key]);
  }
  const size_t pixels = picture.Rgba.size() / 4;
  return pixels ? static_cast<double>(most) / static_cast<double>(pixels) : 1.0;
}

TEST_F(GameFlowRunTest, HowToShowsTheTutorialsPicturesAsDrawn) {
  // The tutorial covers the whole screen; halfway through its flip-book the picture is taken.
  ASSERT_EQ(Play("howto", "{\"frame\":5,\"click\":\"Canvas/StartView/Tutorial\"}\n", 95,
                 {"--screenshot", In("howto.png")}),
            0)
      << Log("howto");
  ASSERT_EQ(Events("active", {{"path", "Canvas/Tutorial"}, {"active", true}}).size(), 1u);
  ASSERT_TRUE(Events("active", {{"path", "Canvas/Tutorial"}, {"active", false}}).empty()) << "still showing";
  TexturePixels shot;
  std::string error;
  ASSERT_TRUE(ImageDecoder::Decode(ReadAll(In("howto.png")), 4096, shot, error)) << error;
  ASSERT_EQ(shot.Width, 1280);
  // A tinted-out frame is one dark colour with a line of caption on it (97 % of the screen);
  // the drawn frame is sky, grass, slingshot and tower.
  EXPECT_LT(MostCommonColourShare(shot), 0.5);
}

TEST_F(GameFlowRunTest, ALevelWonByItsFirstThrowIsDeclaredWithoutAnother) {
  // Level 3's first throw topples its tower onto the glass hut beside it: the pigs die in the
  // fall, while the next bird is on its way.
  ASSERT_NO_FATAL_FAILURE(PlayLevel(3, "{\"frame\":30,\"tap\":true}\n" + Throw(200, "[-3.754,-1.751]"), 2400));
  EXPECT_EQ(Throws(), 1u);
  EXPECT_EQ(Events("level", {{"level", 3}, {"result", "won"}}).size(), 1u);
  EXPECT_TRUE(Events("level", {{"result", "lost"}}).empty());
}

TEST_F(GameFlowRunTest, RetryWhileABirdComesGivesTheWholeRowAgain) {
  // Level 1 has two birds. The first is on its way (a two-second move) when the game is paused
  // and retried; then both birds are lobbed backwards, each from the slingshot, and the level
  // is lost after exactly two throws.
  ASSERT_NO_FATAL_FAILURE(PlayLevel(1,
                                    "{\"frame\":30,\"tap\":true}\n"
                                    "{\"frame\":45,\"key\":\"escape\"}\n"
                                    "{\"frame\":80,\"click\":\"Canvas/PauseView/Panel/Retry\"}\n"
                                    "{\"frame\":120,\"tap\":true}\n" +
                                        Throw(300, "[0.4,-1.4]") + Throw(1200, "[0.4,-1.4]"),
                                    2100));
  EXPECT_EQ(Throws(), 2u);
  EXPECT_EQ(Events("level", {{"level", 1}, {"result", "lost"}}).size(), 1u);
  // Once retried, each bird reaches the slingshot once: nothing of the first attempt lands.
  const std::vector<Json> playing = Events("state", {{"machine", "game"}, {"state", "Playing"}});
  ASSERT_EQ(playing.size(), 2u);
  EXPECT_GT(playing[0]["frame"].get<int>(), 120);
}
}  // namespace
