// The levels the server knows: the game's, found from its scene with the digests replays name,
// and uploads read with the game's own reader, one level whatever their spacing or key order.
#include "server/LevelCatalog.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/input/Replay.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {
using Json = nlohmann::ordered_json;
const std::string Source = SLINGSHOT_SOURCE_DIR;

TEST(LevelCatalogTest, TheGamesLevelsComeFromItsSceneWithTheDigestsItsReplaysName) {
  LevelCatalog catalog;
  std::string error;
  ASSERT_TRUE(catalog.Load(Source + "/content/scenes/game.json", error)) << error;
  EXPECT_GE(catalog.Count(), 50u);
  const LevelCatalog::GameLevel* one = catalog.ByNumber(1);
  ASSERT_TRUE(one);
  EXPECT_EQ(catalog.ByDigest(one->Digest), one);
  EXPECT_EQ(one->Board(), "game-1-" + one->Digest);
  // The digest is the game's: an upload of the same file has it too.
  LevelCatalog::Upload upload;
  ASSERT_TRUE(LevelCatalog::ReadUpload(ReadAll(one->File), upload, error)) << error;
  EXPECT_EQ(upload.Digest, one->Digest);
  EXPECT_FALSE(catalog.ByDigest("0000000000000000"));
  EXPECT_FALSE(catalog.Load(Source + "/content/no-such-scene.json", error));
}

TEST(LevelCatalogTest, AnUploadIsOneLevelWhateverItsSpacingAndIsReadAsTheGameReadsIt) {
  const Json level = Json::parse(ReadAll(Source + "/content/levels/001.json"));
  // The same members, the last first.
  std::vector<std::pair<std::string, Json>> members;
  for (const auto& [key, value] : level.items()) members.emplace_back(key, value);
  Json reordered = Json::object();
  for (auto it = members.rbegin(); it != members.rend(); ++it) reordered[it->first] = it->second;
  std::string error;
  LevelCatalog::Upload a, b, c;
  ASSERT_TRUE(LevelCatalog::ReadUpload(level.dump(), a, error)) << error;
  ASSERT_TRUE(LevelCatalog::ReadUpload(level.dump(2), b, error)) << error;
  ASSERT_TRUE(LevelCatalog::ReadUpload(reordered.dump(), c, error)) << error;
  EXPECT_EQ(a.Id.size(), 64u);
  EXPECT_EQ(a.Id, b.Id);
  EXPECT_EQ(a.Id, c.Id);
  EXPECT_EQ(a.Canonical, c.Canonical);
  // Moved by a hundredth of a unit is another level.
  Json moved = level;
  moved["children"][0]["position"][0] = moved["children"][0]["position"][0].get<double>() + 0.01;
  LevelCatalog::Upload d;
  ASSERT_TRUE(LevelCatalog::ReadUpload(moved.dump(), d, error)) << error;
  EXPECT_NE(d.Id, a.Id);
  EXPECT_NE(d.Digest, a.Digest);

  const struct {
    const char* name;
    std::string text;
    const char* fault;
  } bad[] = {
      {"not JSON", "{\"name\":", "not a JSON object"},
      {"an array", "[1,2]", "not a JSON object"},
      {"no Level component", "{\"name\":\"x\"}", "needs a Level component"},
      {"an unknown field", Json{{"name", "x"}, {"components", {{{"type", "Level"}, {"Helth", 1}}}}}.dump(), "Helth"},
      {"nested too deep", std::string(600, '[') + std::string(600, ']'), "past the limit of 512"},
      {"too large", "{\"name\":\"" + std::string(LevelCatalog::MaxLevelBytes, 'x') + "\"}", "more than the 1048576"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    LevelCatalog::Upload out;
    EXPECT_FALSE(LevelCatalog::ReadUpload(c.text, out, error));
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    EXPECT_TRUE(out.Id.empty());
  }
}

}  // namespace
