// Content the game writes: values built in memory come out as the generators write their
// files (so a level the game writes reads like one they wrote), and values read from a file
// copy and compare faithfully.
#include <string>

#include "platform/core/ContentDocument.h"
#include "platform/core/ContentNode.h"
#include "platform/core/TextFile.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {

TEST(ContentNodeTest, TextIsLaidOutAsTheGeneratorsWriteTheirFiles) {
  ContentNode o = ContentNode::Object();
  o.Set("name", "Wood1");
  o.Set("position", ContentNode::Array({20.672f, 0.7f}));
  o.Set("size", ContentNode::Array({1.6449999999999996, 60, 1.0}));
  o.Set("active", false);
  o.Set("said", "a \"quote\"");
  o.Set("none", ContentNode());
  o.Set("empty", ContentNode::Array());
  o.Set("name", "Wood2");  // set again: in its place, not twice
  EXPECT_EQ(o.ToText(1), R"({
 "name": "Wood2",
 "position": [
  20.672,
  0.7
 ],
 "size": [
  1.6449999999999996,
  60,
  1.0
 ],
 "active": false,
 "said": "a \"quote\"",
 "none": null,
 "empty": []
})");
  EXPECT_EQ(o.ToText(-1), R"({"name":"Wood2","position":[20.672,0.7],"size":[1.6449999999999996,60,1.0],)"
                          R"("active":false,"said":"a \"quote\"","none":null,"empty":[]})");
}

TEST(ContentNodeTest, AFileReadAndWrittenAgainIsTheSameTextAndValuesCompareByWhatTheyAre) {
  // A level the generator wrote comes out byte for byte: key order, numbers, layout.
  const std::string path = std::string(SLINGSHOT_SOURCE_DIR) + "/content/levels/017.json";
  ContentDocument file;
  std::string why;
  ASSERT_TRUE(file.Read(path, TextFile::SceneLimit, why)) << why;
  const ContentNode level = file.Copy(file.Root());
  EXPECT_EQ(level.ToText(1) + "\n", ReadAll(path));
  EXPECT_EQ(file.Copy(file.Root().Get("children").At(2).Get("position")).ToText(-1), "[14,0.35]");
  EXPECT_TRUE(ContentDocument().Copy(file.Root()) == ContentNode()) << "a value of another document";

  auto parse = [](const std::string& text) {
    ContentDocument d;
    std::string why;
    EXPECT_TRUE(d.Parse(text, why)) << why;
    return d.Copy(d.Root());
  };
  const struct {
    const char *a, *b;
    bool same;
  } cases[] = {
      {R"({"a": 1, "b": [true, "x"]})", R"({"b": [true, "x"], "a": 1.0})", true},
      {R"([0.5, 2])", R"([0.5, 2.0])", true},
      {R"([1, 2])", R"([2, 1])", false},
      {R"({"a": 1})", R"({"a": 1, "b": 2})", false},
      {R"({"a": null})", R"({"a": 0})", false},
      {R"({"a": "1"})", R"({"a": 1})", false},
      {R"({"a": false})", R"({"a": 0})", false},
      {R"({"a": {"b": [1]}})", R"({"a": {"b": [1.5]}})", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.a) == parse(c.b), c.same) << c.a << " vs " << c.b;

  ContentDocument bad;
  EXPECT_FALSE(bad.Parse("{\"a\": ", why));
  EXPECT_EQ(why.rfind("not valid JSON: ", 0), 0u) << why;
  EXPECT_FALSE(bad.Root().Exists());
}

}  // namespace
