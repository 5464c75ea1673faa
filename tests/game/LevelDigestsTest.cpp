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
    0x12effdf5069378fbULL,
    0x4ce0ffd95e4d6482ULL,
    0x17020e38b5040390ULL,
    0xb413f7a9876fb708ULL,
    0xecd3684ac73bb3aeULL,
    0xa9f1622b575c3148ULL,
    0xa678af7452c67121ULL,
    0x226ad7e5fc3330afULL,
    0x7d1f9f5326f9da12ULL,
    0xf115b007efa69a4cULL,
    0xe17016569193b2eaULL,
    0x85c0ad974331f69eULL,
    0xe41815573049848bULL,
    0x0f0f2d066be03228ULL,
    0x22634b2945868bbbULL,
    0x7f0d09d71477c0f3ULL,
    0x4150f00877bfc945ULL,
    0x79594e122a2548e9ULL,
    0x08988ba8896c963cULL,
    0x58b30cf7635abb8aULL,
    0x3ec78a80e483a010ULL,
    0x401c53e112e41fc2ULL,
    0xce97ded7fd39d749ULL,
    0x7e010a29796c8438ULL,
    0x3f1a5aa6f21a4b37ULL,
    0xebbf487c49339c2bULL,
    0x41a2a157c13c8ff0ULL,
    0x8f31d9169c7c1f05ULL,
    0xb859d299608ee733ULL,
    0x6c9559badd59d17eULL,
    0x236b4d7f4f2c66e9ULL,
    0xa16ddba05c106d42ULL,
    0x84648f4aac317ccdULL,
    0xe42eb6cc48d7c837ULL,
    0x1e08af579a16a674ULL,
    0xe7378043b7e51049ULL,
    0xd69a68448617252cULL,
    0xe76c08dd3790ea51ULL,
    0xa75fe8a16d904eddULL,
    0xa0c20ff18c12e8d3ULL,
    0x02c08a48aa333e55ULL,
    0xbb75091fe9167bf3ULL,
    0x215103e29a8a569cULL,
    0xe63bb7b52493cce9ULL,
    0x257751977675069eULL,
    0xed50d1b017c06ad0ULL,
    0x0129ecbeaee9eea5ULL,
    0x553ee313ae741457ULL,
    0xce7ddacca51f4fa6ULL,
    0xec2a25a0ef0317e6ULL,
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
