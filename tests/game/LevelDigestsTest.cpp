// A level's content digest is what a saved replay names its level by: reading the game's
// levels must give the digests they have had, and a file nested deeper than the readers allow
// is refused with one line, where it used to take the program down.
#include <cstdio>
#include <string>

#include "game/GameClasses.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TextFile.h"
#include "tests/common/TestHost.h"

namespace {
// The digests of content/levels/001.json to 050.json. A level whose file changes on purpose
// gets a new digest here (and its saved replays are no longer played).
const uint64_t LevelDigests[50] = {
    0x6347a79a6a220791ULL,
    0x20fecda39c48b8afULL,
    0x776adc5b1fee9464ULL,
    0xe83e9acc9c3d7460ULL,
    0xcae6e05d6ef01a87ULL,
    0x5214e9d9f38d9c7cULL,
    0x958978c086da4c78ULL,
    0x43f9c01cc0782f64ULL,
    0x345261cb1e76cc3fULL,
    0x2404a8fd86024a7cULL,
    0xb788bffc4af7a626ULL,
    0x98aafa551738f14eULL,
    0xd07a43daa57f3770ULL,
    0xeb25d63b814dd583ULL,
    0x2976dfd27b4b4a30ULL,
    0x026b8a66fa4ed184ULL,
    0xdee4d6efeedfc29aULL,
    0xb6d6815615be9c25ULL,
    0x3a98f71c976ee8deULL,
    0xdfaf3ba1c1eab9a4ULL,
    0xe203dcefc6f33d47ULL,
    0x19bca1ba81f54ca0ULL,
    0xa4dab192910a32a4ULL,
    0x217b413f87d1b287ULL,
    0x1b7d0b41e512aa43ULL,
    0xb39d2ee91f50a4e3ULL,
    0x7dce858211021badULL,
    0xf2bf3590025dbb6aULL,
    0x43ead009cf17748aULL,
    0xc3f7f18bee1d8741ULL,
    0xf15bda6a61dd50d5ULL,
    0x8d7e2bd4034d48bbULL,
    0x171fb973786967c8ULL,
    0x230fbc49893b07a7ULL,
    0x4d90a7a0b563fb74ULL,
    0xac31a1c542201df8ULL,
    0x55255c8bdf495cffULL,
    0x4000815b419100e0ULL,
    0x47b7c67702ffaa27ULL,
    0xaea0d805abc2da28ULL,
    0x0ed47f95fcdab93dULL,
    0x4767a7bc77800a6eULL,
    0x1b7370d2b282c261ULL,
    0x5d697efb27ceb956ULL,
    0x7f03cd0d1d280aa2ULL,
    0x7f9bd6532f862b9bULL,
    0x19aa7c32d1985cd3ULL,
    0x2235db7244087ebcULL,
    0x55a613eb0c8fb67eULL,
    0xff1a506146c0ae07ULL,
};

std::string LevelText(int level) {
  char name[64];
  std::snprintf(name, sizeof name, "%s/content/levels/%03d.json", SLINGSHOT_SOURCE_DIR, level);
  std::string text, why;
  EXPECT_TRUE(TextFile::Read(name, TextFile::SceneLimit, text, why)) << why;
  return text;
}

class LevelDigestsTest : public ::testing::Test {
 protected:
  LevelDigestsTest() { RegisterGameClasses(); }
  static bool Read(const std::string& text, std::unique_ptr<SceneObject>& obj, std::string& error) {
    return SceneLoader::ReadObjectText(text, "level.json", obj, error);
  }
};

TEST_F(LevelDigestsTest, TheGamesLevelsKeepTheirDigests) {
  for (int level = 1; level <= 50; ++level) {
    std::unique_ptr<SceneObject> obj;
    std::string error;
    ASSERT_TRUE(Read(LevelText(level), obj, error)) << error;
    EXPECT_EQ(obj->ContentDigest(), LevelDigests[level - 1]) << "level " << level;
  }
}

// Level 1 with a "comment" of arrays nested `depth` deep.
std::string NestedLevel(int depth) {
  std::string text = LevelText(1);
  const size_t brace = text.find('{');
  return text.substr(0, brace + 1) + "\"comment\": " + std::string(depth, '[') + std::string(depth, ']') + "," +
         text.substr(brace + 1);
}

TEST_F(LevelDigestsTest, ANestingPastTheLimitIsOneLineAndOneWithinItIsRead) {
  const struct {
    int depth;
    const char* error;  // empty: read
  } cases[] = {
      {511, ""},  // with the level's own object, 512 deep: the limit
      {512, "SCENE: [level.json] nested 513 deep, past the limit of 512"},
      {70000, "SCENE: [level.json] nested 70001 deep, past the limit of 512"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<SceneObject> obj;
    std::string error;
    EXPECT_EQ(Read(NestedLevel(c.depth), obj, error), !*c.error) << c.depth;
    EXPECT_EQ(error, c.error) << c.depth;
    if (obj) {
      EXPECT_NE(obj->ContentDigest(), LevelDigests[0]) << "the comment is part of the content";
    }
  }
}

TEST_F(LevelDigestsTest, BracketsInsideStringsDoNotCountAsNesting) {
  std::string text = LevelText(1);
  const size_t brace = text.find('{');
  text = text.substr(0, brace + 1) + "\"comment\": \"" + std::string(5000, '[') + "\\\"" + std::string(5000, '{') +
         "\"," + text.substr(brace + 1);
  std::unique_ptr<SceneObject> obj;
  std::string error;
  EXPECT_TRUE(Read(text, obj, error)) << error;
}
}  // namespace
