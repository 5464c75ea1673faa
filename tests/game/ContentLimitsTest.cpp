// Numbers in content that say how many of a thing to make have limits: past one, the scene is
// not loaded and one error line names the file, the object and the value.
#include "game/GameClasses.h"
#include "tests/common/TestHost.h"

namespace {
class ContentLimitsTest : public HostTest {
 protected:
  ContentLimitsTest() { RegisterGameClasses(); }
  TempDir dir;
};

TEST_F(ContentLimitsTest, ANumberThatSizesAThingPastItsLimitIsOneErrorNamingFileObjectAndValue) {
  struct Case {
    const char* name;
    const char* component;  // the component entry of object 'Holder'
    const char* expect;
  } cases[] = {
      {"pool buffer", R"({"type": "ObjectPooler", "ObjectTemplates": [{"Template": null, "Buffer": 2000000000}]})",
       "field 'ObjectTemplates[0].Buffer': value 2000000000 is over the limit of 1000"},
      {"birds of a level", R"({"type": "Level", "Doritos": 4000000000})",
       "field 'Doritos': value 4000000000 is over the limit of 100"},
      {"cluster copies", R"({"type": "BirdManager", "ClusterAmount": 1000000})",
       "field 'ClusterAmount': value 1000000 is over the limit of 100"},
      {"levels to unlock", R"({"type": "UnlockLevels", "LevelCount": 2147483647})",
       "field 'LevelCount': value 2147483647 is over the limit of 10000"},
      {"font size", R"({"type": "Text", "FontSize": 100000})",
       "field 'FontSize': value 100000 is over the limit of 512"},
      {"negative font size", R"({"type": "Text", "FontSize": -1})", "value -1 is under the least of 0"},
      {"a list setting", nullptr, "a list of 5000 entries is over the limit of 4096"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    std::string component = c.component ? c.component : "";
    if (!c.component) {
      component = R"({"type": "EdgeCollider2D", "Points": [)";
      for (int i = 0; i < 5000; ++i) component += std::string(i ? "," : "") + "[0, 0]";
      component += "]}";
    }
    const std::string file = dir.Write(std::string(c.name) + ".json",
                                       R"({"objects": [{"name": "Holder", "components": [)" + component + "]}]}");
    EXPECT_FALSE(host->LoadScene(file));
    ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
    const std::string& line = log.errors[0];
    EXPECT_NE(line.find(file), std::string::npos) << line;
    EXPECT_NE(line.find("object 'Holder'"), std::string::npos) << line;
    EXPECT_NE(line.find(c.expect), std::string::npos) << line;
    EXPECT_TRUE(host->Roots().empty());
  }
}

TEST_F(ContentLimitsTest, NumbersAtTheirLimitsLoad) {
  const std::string file = dir.Write("edge.json", R"({"objects": [{"name": "7", "components": [
      {"type": "Level", "MtnDews": 100, "Sanics": 0},
      {"type": "Text", "FontSize": 512}]}]})");
  EXPECT_TRUE(host->LoadScene(file)) << log.AllErrors();
}
}  // namespace
