// Numbers in content that say how many of a thing to make, or that the physics engine is given,
// have limits: past one, the scene is not loaded and one error line names the file, the
// object, the field and the value.
#include <cmath>

#include "game/GameClasses.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "tests/common/TestHost.h"

namespace {
// Writes small scene files with one object, 'Holder' or '7', and loads them through the host to
// find where counts and sizes are refused. Values past a limit must fail the load with a single
// error, while values exactly on it must load. The game classes are registered first because the
// files name their components by type.
class ContentLimitsTest : public HostTest {
 protected:
  ContentLimitsTest() { RegisterGameClasses(); }
  TempDir dir;
};

TEST_F(ContentLimitsTest, ANumberThatSizesAThingPastItsLimitIsOneErrorNamingFileObjectAndValue) {
  struct Case {
    const char* name;
    // Null for the list case, whose text is too long to write out and is built in the loop.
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
    // The cases share one log, and each expects exactly one error in it.
    log.Clear();
    std::string component = c.component ? c.component : "";
    if (!c.component) {
      component = R"({"type": "EdgeCollider2D", "Points": [)";
      // Builds 5000 points, past the 4096 entries a list may have; the comma goes before each
      // point but the first.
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
    // The refusal is complete: not even the object holding the bad value is left in the host.
    EXPECT_TRUE(host->Roots().empty());
  }
}

TEST_F(ContentLimitsTest, APhysicalValueOutsideWhatTheEngineTakesIsOneErrorNamingFileObjectFieldAndValue) {
  struct Case {
    const char* keys;       // more keys of object 'Holder', or empty
    const char* component;  // its one component entry, or empty
    const char* expect;     // the end of the line
  } cases[] = {
      {R"("position": [1e39, 0])", "", "\"position\": value 1e+39 is over the limit of 10000"},
      {R"("position": [0, -10000.5, 0])", "", "\"position\": value -10000.5 is under the least of -10000"},
      {R"("rotation": 1e30)", "", "\"rotation\": value 1e+30 is over the limit of 36000"},
      {R"("rotation": [0, 0, -4e38])", "", "\"rotation\": value -4e+38 is under the least of -36000"},
      {R"("scale": 1e30)", "", "\"scale\": value 1e+30 is over the limit of 1000"},
      {R"("scale": [2, -5000])", "", "\"scale\": value -5000 is under the least of -1000"},
      {"", R"({"type": "Rigidbody2D", "Mass": 1e39})", "Rigidbody2D: field 'Mass': value 1e+39 is over the limit of 1000000"},
      {"", R"({"type": "Rigidbody2D", "Mass": 0})", "field 'Mass': value 0 is under the least of 0.001"},
      {"", R"({"type": "Rigidbody2D", "Mass": -2})", "field 'Mass': value -2 is under the least of 0.001"},
      {"", R"({"type": "Rigidbody2D", "AngularDrag": 1e39})", "field 'AngularDrag': value 1e+39 is over the limit of 1000"},
      {"", R"({"type": "Rigidbody2D", "Drag": -0.5})", "field 'Drag': value -0.5 is under the least of 0"},
      {"", R"({"type": "Rigidbody2D", "GravityScale": 1e20})", "field 'GravityScale': value 1e+20 is over the limit of 100"},
      {"", R"({"type": "BoxCollider2D", "Friction": -5})", "BoxCollider2D: field 'Friction': value -5 is under the least of 0"},
      {"", R"({"type": "CircleCollider2D", "Bounciness": -1})", "field 'Bounciness': value -1 is under the least of 0"},
      {"", R"({"type": "CircleCollider2D", "Bounciness": 30})", "field 'Bounciness': value 30 is over the limit of 2"},
      {"", R"({"type": "CircleCollider2D", "Radius": 1e30})", "field 'Radius': value 1e+30 is over the limit of 10000"},
      {"", R"({"type": "CircleCollider2D", "Radius": -0.5})", "field 'Radius': value -0.5 is under the least of 0"},
      {"", R"({"type": "BoxCollider2D", "Size": [1, 1e30]})", "field 'Size': value 1e+30 is over the limit of 10000"},
      {"", R"({"type": "BoxCollider2D", "Offset": [3e38, 0]})", "field 'Offset': value 3e+38 is over the limit of 10000"},
      {"", R"({"type": "PolygonCollider2D", "Points": [[0, 0], [1, 0], [0, 20000]]})",
       "field 'Points': value 20000 is over the limit of 10000"},
      {"", R"({"type": "EdgeCollider2D", "Points": [[-1e39, 0], [1, 0]]})",
       "field 'Points': value -1e+39 is under the least of -10000"},
      {"", R"({"type": "SlingShot", "ThrowSpeed": 1e39})", "field 'ThrowSpeed': value 1e+39 is over the limit of 1000"},
      {"", R"({"type": "SlingShot", "MaxPull": -1})", "field 'MaxPull': value -1 is under the least of 0"},
      {"", R"({"type": "Explosion", "Power": 1e39})", "field 'Power': value 1e+39 is over the limit of 1000000"},
      {"", R"({"type": "Explosion", "Radius": 1e30})", "field 'Radius': value 1e+30 is over the limit of 10000"},
      {"", R"({"type": "Bird", "Torque": -1e39})", "field 'Torque': value -1e+39 is under the least of -1000000"},
      {"", R"({"type": "BirdManager", "ReplicaOffset": 1e39})", "field 'ReplicaOffset': value 1e+39 is over the limit of 10000"},
      // A number setting with no limit of its own still fits a float: narrowed, 1e39 is undefined.
      {"", R"({"type": "CameraController", "MinZoom": 1e39})", "field 'MinZoom': value 1e+39 is over the limit of 3.402823466e+38"},
      {"", R"({"type": "Material", "Color": [1e39, 0, 0]})", "field 'Color': value 1e+39 is over the limit of 3.402823466e+38"},
  };
  for (const Case& c : cases) {
    const std::string object = std::string(R"({"name": "Holder")") + (*c.keys ? ", " : "") + c.keys +
                               (*c.component ? std::string(R"(, "components": [)") + c.component + "]" : "") + "}";
    SCOPED_TRACE(object);
    log.Clear();
    const std::string file = dir.Write("physical.json", R"({"objects": [)" + object + "]}");
    EXPECT_FALSE(host->LoadScene(file));
    ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
    const std::string& line = log.errors[0];
    EXPECT_EQ(line.rfind("SCENE: [" + file + "] object 'Holder': ", 0), 0u) << line;
    EXPECT_TRUE(line.ends_with(c.expect)) << line;  // whole: a limit of 1000 is not one of 10000
    EXPECT_TRUE(host->Roots().empty());
  }
}

TEST_F(ContentLimitsTest, BodiesAtThePhysicalLimitsLoadAndStep) {
  // Each value at its bound, on bodies the world builds and steps: the bounds are ones the
  // engine takes.
  host->AddSystem<Physics2D>();
  const std::string file = dir.Write("edges.json", R"({"objects": [
      {"name": "Far", "position": [10000, -10000], "rotation": -36000, "scale": [-1000, 1000],
       "components": [{"type": "Rigidbody2D", "Mass": 1000000, "Drag": 1000, "AngularDrag": 0, "GravityScale": -100},
                      {"type": "BoxCollider2D", "Size": [0.01, 0.001], "Friction": 100, "Bounciness": 2}]},
      {"name": "Wide", "position": [-10000, 10000],
       "components": [{"type": "Rigidbody2D", "Mass": 0.001, "AngularDrag": 1000},
                      {"type": "CircleCollider2D", "Radius": 10000, "Offset": [10, -10], "Friction": 0, "Bounciness": 0}]},
      {"name": "Ground", "components": [{"type": "EdgeCollider2D", "Points": [[-10000, 0], [10000, 0]]}]}]})");
  ASSERT_TRUE(host->LoadScene(file)) << log.AllErrors();
  Frames(30);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  for (const char* name : {"Far", "Wide"}) {
    const Rigidbody2D* body = host->FindAny(name)->GetComponent<Rigidbody2D>();
    ASSERT_NE(body, nullptr) << name;
    EXPECT_TRUE(std::isfinite(body->Position().x) && std::isfinite(body->Position().y)) << name;
    EXPECT_TRUE(std::isfinite(body->Velocity().x) && std::isfinite(body->Velocity().y)) << name;
  }
}

// The limits are inclusive: 100 birds of a kind and a font size of 512 are accepted, and so is a
// count of 0.
TEST_F(ContentLimitsTest, NumbersAtTheirLimitsLoad) {
  const std::string file = dir.Write("edge.json", R"({"objects": [{"name": "7", "components": [
      {"type": "Level", "MtnDews": 100, "Sanics": 0},
      {"type": "Text", "FontSize": 512}]}]})");
  EXPECT_TRUE(host->LoadScene(file)) << log.AllErrors();
}
}  // namespace
