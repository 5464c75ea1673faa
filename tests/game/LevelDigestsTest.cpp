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
    0x1c7deb7cf931aad9ULL,
    0x3a6618b718ee49b7ULL,
    0x019d6464aee095b8ULL,
    0xe4fd7846cd14e4c9ULL,
    0x07fdc2cb67d88bcdULL,
    0x0213761bebbf85faULL,
    0x4049414fc6c049f5ULL,
    0xa36762e4a710727bULL,
    0x5f00e79952a83d0eULL,
    0xa80eff2188baf081ULL,
    0x92764aebaca1c267ULL,
    0xbc8c52adc5a822b4ULL,
    0x803626e0a07db0e1ULL,
    0xf519a4f4ca2a9c2dULL,
    0x15d879012fc6c33bULL,
    0xee8d461f92f429e4ULL,
    0xbbed081f5fb96c1dULL,
    0x76d88e93ff508d93ULL,
    0x55bd5eb98ea6d22bULL,
    0x9ea1331d9f73f1b1ULL,
    0x247125cf20252d86ULL,
    0xd7f8d6ed6abd660aULL,
    0xc061a3c8a0149adbULL,
    0xe4666761ebc054e2ULL,
    0x7edf236e0760319cULL,
    0xbb2dfaf4902c3e56ULL,
    0xc9c78cd0eb56689aULL,
    0x407d986d11669cbbULL,
    0x3cd75795d3f44cbfULL,
    0x140786f283b842feULL,
    0xffd210417c5ff3d6ULL,
    0xc59ad1de7062ee50ULL,
    0x93165af213b01aadULL,
    0x072d97e0526be876ULL,
    0xe9f8f18580452863ULL,
    0x1aff6c5decafb471ULL,
    0xb0d0dc9b39baab0cULL,
    0x7537c54a086042eeULL,
    0xc8a87c9f34993e4bULL,
    0xe21d3bc0028a1e54ULL,
    0x1b3d07d1c772cf4aULL,
    0x60f9b1f06bf05974ULL,
    0xbe5226d408a3a772ULL,
    0x6ec716b8426793e7ULL,
    0xc37aad036b0f021dULL,
    0xabaa7d41ded54934ULL,
    0x971f39bb5e6fca63ULL,
    0xd21236747dddefd6ULL,
    0xf54b3291a85fea3cULL,
    0xda75c88996676b9aULL,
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
