// Numbers the physics engine cannot take, through the real program: in a level file each is
// one line naming the file, the object, the field and the value, and the game plays on
// without that level; proving such a level says what is wrong instead of "not won"; in an
// input script a pull past any world is refused at its line before the run starts.
#include <nlohmann/json.hpp>

#include "tests/app/ProgramTest.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {
using Json = nlohmann::json;

const std::string TestScene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/test.json";

class PhysicalValuesRunTest : public ProgramTest {
 protected:
  // The test scene's level 1 (two bricks and a pig, each a body) as a document.
  static Json TestLevel() {
    const Json scene = Json::parse(ReadAll(TestScene));
    for (const Json& root : scene["objects"])
      if (root["name"] == "Levels") return root["children"][0]["children"][0];
    return {};
  }
  // The first component of `type` on the level's piece `piece`.
  static Json& ComponentOf(Json& level, const std::string& piece, const std::string& type) {
    for (Json& child : level["children"])
      if (child["name"] == piece)
        for (Json& c : child["components"])
          if (c["type"] == type) return c;
    throw std::runtime_error("the test level has no " + type + " on " + piece);
  }
};

TEST_F(PhysicalValuesRunTest, ALevelWithAValueTheEngineCannotTakeIsOneLineAndTheGameGoesOn) {
  struct Case {
    const char* name;
    void (*spoil)(Json& level);
    const char* expect;  // the rest of the line after "] object '"
  } cases[] = {
      {"far", [](Json& l) { l["children"][0]["position"] = Json::array({1e39, 0}); },
       "1/Brick1': \"position\": value 1e+39 is over the limit of 10000"},
      {"slippery", [](Json& l) { ComponentOf(l, "Brick2", "BoxCollider2D")["Friction"] = -5; },
       "1/Brick2': BoxCollider2D: field 'Friction': value -5 is under the least of 0"},
      {"heavy", [](Json& l) { ComponentOf(l, "Brick1", "Rigidbody2D")["Mass"] = 1e39; },
       "1/Brick1': Rigidbody2D: field 'Mass': value 1e+39 is over the limit of 1000000"},
      {"stiff", [](Json& l) { ComponentOf(l, "Pig1", "Rigidbody2D")["AngularDrag"] = 1e39; },
       "1/Pig1': Rigidbody2D: field 'AngularDrag': value 1e+39 is over the limit of 1000"},
      {"huge", [](Json& l) { ComponentOf(l, "Pig1", "CircleCollider2D")["Radius"] = 1e30; },
       "1/Pig1': CircleCollider2D: field 'Radius': value 1e+30 is over the limit of 10000"},
  };
  const Json level = TestLevel();
  ASSERT_TRUE(level.is_object());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json spoilt = level;
    c.spoil(spoilt);
    const std::string file = dir.Write(std::string(c.name) + ".json", spoilt.dump(1));
    EXPECT_EQ(Run({"--headless", "--scene", TestScene, "--data-dir", In("data"), "--level-file", file, "--frames", "30"},
                  c.name),
              1);
    const std::string log = Log(c.name);
    EXPECT_EQ(Count(log, "[ERROR]"), 1u) << log;
    EXPECT_NE(log.find("SCENE: [" + file + "] object '" + c.expect + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("ran 30 frames"), std::string::npos) << log;
  }

  // The prover is told the same, not left to find the level "not won".
  Json heavy = level;
  ComponentOf(heavy, "Pig1", "Rigidbody2D")["Mass"] = -1;
  const std::string file = dir.Write("prove.json", heavy.dump(1));
  EXPECT_EQ(Run({"--validate-levels", "--scene", TestScene, "--level-file", file, "--jobs", "1"}, "prove"), 1);
  const std::string log = Log("prove");
  EXPECT_EQ(Count(log, "[ERROR]"), 1u) << log;
  EXPECT_NE(log.find("object '1/Pig1': Rigidbody2D: field 'Mass': value -1 is under the least of 0.001"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("not won"), std::string::npos) << log;
}

TEST_F(PhysicalValuesRunTest, APullPastAnyWorldIsRefusedAtItsLine) {
  const std::string script = dir.Write("far.jsonl", "{\"frame\":12,\"tap\":true}\n"
                                                    "{\"frame\":200,\"pull\":[3e38,-3e38]}\n"
                                                    "{\"frame\":204,\"release\":true}\n");
  EXPECT_EQ(Run({"--headless", "--scene", TestScene, "--data-dir", In("data"), "--level", "1", "--input", script,
                 "--frames", "300"},
                "far"),
            1);
  const std::string log = Log("far");
  EXPECT_EQ(Count(log, "[ERROR]"), 1u) << log;
  EXPECT_NE(log.find("INPUT: [" + script + ":2] \"pull\" is a world offset [dx, dy], each within 10000 m either way: "
                     "found 3e+38"),
            std::string::npos)
      << log;
}
}  // namespace
