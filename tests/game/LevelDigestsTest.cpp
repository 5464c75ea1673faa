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
    0x9af703209cd8f374ULL,
    0x2ba18962de54c042ULL,
    0x569eacb5618ba12fULL,
    0x00ac4e51f3ac9d29ULL,
    0x9f44c49724a0397bULL,
    0x2be1a1b440b1b50cULL,
    0xab3dab13d9c4247dULL,
    0x2bbeaaf3eacd3b7dULL,
    0x46f0b079fe86fdc3ULL,
    0x710ed856a75389b4ULL,
    0xf4e0d2c7c0bdcd59ULL,
    0xb8eaffcbaeb5554bULL,
    0x60346e5f40eda72bULL,
    0x8f7d25efc984f6a9ULL,
    0xa6ae6fb976bd2142ULL,
    0x28515270b4e4fd2fULL,
    0xb907596c9ac839a8ULL,
    0xe32302cddc5483e5ULL,
    0x1645a2ff06093263ULL,
    0x9cb0b3c903f94a83ULL,
    0xcfd31fe5d4c2e629ULL,
    0x243beb71cb22a817ULL,
    0xbd622b73a7dedabeULL,
    0xbe49366279dc9934ULL,
    0xf7db7c444e010f8dULL,
    0x4259ed28ece22d3aULL,
    0xd7131b6dcededc44ULL,
    0x283a19a4fc7c929bULL,
    0x5fd584fc406faf68ULL,
    0xacd1b4bbd8bd4dbaULL,
    0x1024736b2771adb2ULL,
    0x7d968ee9ebd67eb3ULL,
    0x4118185110a94d50ULL,
    0x96c01ec9502dda3dULL,
    0x01286d3981a29e5aULL,
    0xed3b515cf0b5fecbULL,
    0xe67b43f7ad3d7d8fULL,
    0x7fa41d1b32a044bdULL,
    0x309fd5011ca135a9ULL,
    0xf604b694dcbacb23ULL,
    0x9b6c5f6fe5ba1ad3ULL,
    0x4d145522215987aaULL,
    0x2490e1982a69f55bULL,
    0x1d19c6693d3cbe5dULL,
    0x778e3dec20bf1706ULL,
    0x73b8106c4e5df8bcULL,
    0xa8542317582d4c7aULL,
    0x7a66f27e8aba9f92ULL,
    0x3cc3032d6b70dca1ULL,
    0x0d9f1bd1ab452222ULL,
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
