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
    0x97c3e0b80a7ab0cbULL,
    0xa07293d80d5cd6d0ULL,
    0x90f3c27667866728ULL,
    0x9e6a63251f2f6c5bULL,
    0xc5cf4ee51d571564ULL,
    0x44868f963de0c3d1ULL,
    0xdaeb2d24ce95263bULL,
    0x22bea6f8f876208dULL,
    0xeaed54a643d61163ULL,
    0x974ea1cd9d81fc62ULL,
    0xc96c175bbd6e349cULL,
    0x8074cba20fc54c2fULL,
    0xef250f7faa6a1f90ULL,
    0x86628f998e144f61ULL,
    0x9ef0667b5032653aULL,
    0x37d87b2545f3e3f9ULL,
    0xb2fe7398d8bd2895ULL,
    0xa3490535dc3485c3ULL,
    0xbcbba11fdbe45429ULL,
    0xd241724191efad8aULL,
    0x865f5fe9e612ad4eULL,
    0xe0ed830f536d3f23ULL,
    0xec830c0297dd04ecULL,
    0x2931f451a21c1ea6ULL,
    0x2b3e3149629f5478ULL,
    0xc0a35be4ed6f47fdULL,
    0x77f02fbfdb5beeefULL,
    0xd37efddaff2e6dc0ULL,
    0x5743f076f325c4e9ULL,
    0x633cc14577d3b12eULL,
    0xeba56f01384a3359ULL,
    0xf89f970562c07ce4ULL,
    0x992799853846a3cdULL,
    0x1943862184ecb692ULL,
    0xd59a117567fc4f16ULL,
    0x3980c7cd73eab03cULL,
    0xced4388010bf56efULL,
    0xc76fa2e18ab8d30cULL,
    0x0b960a5069452172ULL,
    0xd473aac9ed03a11bULL,
    0x03346b45d8a8371aULL,
    0x72d5f18bf0e828faULL,
    0x5343d41871577d07ULL,
    0xc88f658e76949c6eULL,
    0xe1e4f12b72f69199ULL,
    0x2ad5a8d54172511dULL,
    0x612fcaae3b02858dULL,
    0xc0bbf62ce893a0d1ULL,
    0x57bd01fe98f060a3ULL,
    0x680ba2d0728b3ce8ULL,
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
