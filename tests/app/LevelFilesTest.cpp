// The validator's star scores written into a level file: only the two scores change, and two
// validators writing one file at once leave it whole, with one of theirs.
#include "app/LevelFiles.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"
#include "tests/common/TwoWriters.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const char* LevelText = R"({
 "name": "Level12",
 "components": [
  {"type": "Level", "Birds": 3, "TwoStarScore": 0, "ThreeStarScore": 0},
  {"type": "Marker"}
 ],
 "children": [{"name": "Pig"}]
})";

// The two scores of the file's Level component, or {-1, -1} when it is not a whole level.
std::pair<int, int> Scores(const std::string& text) {
  const Json level = Json::parse(text, nullptr, false);
  if (!level.is_object() || !level.contains("components")) return {-1, -1};
  for (const Json& c : level["components"])
    if (c.value("type", "") == "Level") return {c.value("TwoStarScore", -1), c.value("ThreeStarScore", -1)};
  return {-1, -1};
}

TEST(LevelFilesTest, StarScoresChangeOnlyTheScores) {
  TempDir dir;
  const std::string path = dir.Write("12.json", LevelText);
  std::string error;
  ASSERT_TRUE(LevelFiles::WriteStarScores(path, 21000, 27500, error)) << error;
  const std::string written = ReadAll(path);
  EXPECT_EQ(Scores(written), std::make_pair(21000, 27500));
  Json expected = Json::parse(LevelText);
  expected["components"][0]["TwoStarScore"] = 21000;
  expected["components"][0]["ThreeStarScore"] = 27500;
  EXPECT_EQ(written, expected.dump(1) + "\n") << "the rest in its order, as the generator writes it";

  const struct {
    const char* name;
    std::string path;
    const char* errorHas;
  } bad[] = {
      {"no such file", (dir.Path() / "none.json").string(), "cannot be opened"},
      {"no Level component", dir.Write("plain.json", R"({"name": "x", "components": []})"), "has no Level component"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    EXPECT_FALSE(LevelFiles::WriteStarScores(b.path, 1, 2, error));
    EXPECT_NE(error.find(b.errorHas), std::string::npos) << error;
  }
  EXPECT_EQ(ReadAll(path), written);
}

TEST(LevelFilesTest, TwoWritersOfOneLevelLeaveItWholeWithOneOfTheirs) {
  TempDir dir;
  const std::string path = dir.Write("12.json", LevelText);
  const std::pair<int, int> scores[2] = {{21000, 27500}, {18000, 30500}};
  const TwoWritersResult r = RunTwoWriters(
      path, 60,
      [&](int which) {
        std::string error;
        return LevelFiles::WriteStarScores(path, scores[which].first, scores[which].second, error);
      },
      [&](const std::string& text) {
        const std::pair<int, int> read = Scores(text);
        return read == scores[0] || read == scores[1] || read == std::make_pair(0, 0);
      });
  EXPECT_EQ(r.failures, 0);
  EXPECT_EQ(r.broken, 0);
  const std::pair<int, int> last = Scores(ReadAll(path));
  EXPECT_TRUE(last == scores[0] || last == scores[1]);
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file is left";
}
}  // namespace
