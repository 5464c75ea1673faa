// The level pieces beside the box bricks and the common pig, as the palette (and the level
// generator that writes it) makes them: triangles, wedges, round pieces, planks at an angle,
// pigs of three sizes and the boss.
#include <string>

#include "game/editor/EditorDocument.h"
#include "game/state/ScoreKeeper.h"
#include "platform/physics2d/DistanceJoint2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TextRenderer.h"
#include "tests/game/DamageScene.h"

namespace {
class PiecesTest : public DamageTest {
 protected:
  PiecesTest() {
    std::string error;
    EXPECT_TRUE(palette.LoadPalette(std::string(SLINGSHOT_SOURCE_DIR) + "/content/editor/palette.json", error)) << error;
    host->FindTemplate("Score")->AddComponent<TextRenderer>();
    keeper = host->CreateObject("Game")->AddComponent<ScoreKeeper>();
    keeper->StartCounting();
    level = host->CreateObject("Level");
    MlgMasterRace::MlgEnabled = true;  // the game's own looks, the damaged ones among them
  }
  // A palette piece as the level loader reads it, standing at `at` turned by `degrees`.
  SceneObject* Piece(const std::string& id, Vec2 at, float degrees = 0) {
    const PieceKind* kind = palette.FindKind(id);
    EXPECT_NE(kind, nullptr) << id;
    if (!kind) return nullptr;
    ContentNode object = kind->Object;
    object.Set("name", id);
    object.Set("position", ContentNode::Array({at.x, at.y}));
    object.Set("rotation", degrees);
    SceneObject* o = host->LoadObjectText(object.ToText(), id + ".json", *level, false);
    EXPECT_NE(o, nullptr) << id << "\n" << log.AllErrors();
    return o;
  }
  // Hits until it is gone; the points its removal scored.
  int64_t Destroy(SceneObject* o) {
    const int64_t before = keeper->Score();
    // What the hits knock off scores too, never more than the health left.
    const float left = HealthOf(o).StartHealth;
    for (int hits = 0; o->ActiveSelf() && hits < 100; ++hits) {
      Hit(o, {4, 0});
      Steps(10);
    }
    EXPECT_FALSE(o->ActiveSelf()) << o->Name();
    return keeper->Score() - before - static_cast<int64_t>(left * keeper->PointsPerDamage + 0.5f);
  }

  EditorDocument palette;
  ScoreKeeper* keeper = nullptr;
  SceneObject* level = nullptr;
};
}  // namespace

TEST_F(PiecesTest, PigsOfEachSizeAreLargerTougherAndWorthMoreThanTheOneBefore) {
  const struct {
    const char* id;
    const char* picture;
    int points;
  } sizes[] = {
      {"pig-small", "sprites/pig.png", 3000},
      {"pig", "sprites/pig.png", 5000},  // the common pig, the keeper's points for any pig
      {"pig-large", "sprites/pig.png", 8000},
      {"pig-boss", "sprites/pig_boss.png", 25000},
  };
  float radius = 0, health = 0;
  for (const auto& s : sizes) {
    SceneObject* pig = Piece(s.id, {0, 1});
    ASSERT_NE(pig, nullptr);
    EXPECT_EQ(pig->Tag(), "Pig") << s.id << ": counted as a pig to win the level";
    const float r = pig->GetComponent<CircleCollider2D>()->Radius;
    const float h = HealthOf(pig).StartHealth;
    EXPECT_GT(r, radius) << s.id;
    EXPECT_GT(h, health) << s.id;
    EXPECT_GT(HealthOf(pig).ChangeHealth, 0) << s.id;
    EXPECT_LT(HealthOf(pig).ChangeHealth, h) << s.id << ": it looks hurt before it goes";
    EXPECT_EQ(Look(pig).File, s.picture) << s.id;
    EXPECT_NEAR(Destroy(pig), s.points, 1) << s.id;
    radius = r, health = h;
  }
  // The field has no sounds or camera; what the pieces are made of loads without a word.
  EXPECT_FALSE(log.HasError("SCENE:")) << log.AllErrors();
  EXPECT_FALSE(log.HasError("HEALTH:")) << log.AllErrors();
}

TEST_F(PiecesTest, ShapedBricksInEveryMaterialBreakAsBoxBricksDo) {
  const struct {
    const char* form;
    bool polygon;  // else a circle
  } forms[] = {{"triangle", true}, {"wedge", true}, {"round", false}};
  const struct {
    const char* material;
    float health;
  } materials[] = {{"wood", 60}, {"stone", 170}, {"glass", 25}};
  for (const auto& f : forms)
    for (const auto& m : materials) {
      const std::string id = std::string(m.material) + "-" + f.form;
      SceneObject* brick = Piece(id, {0, 1}, 30);
      ASSERT_NE(brick, nullptr);
      EXPECT_EQ(brick->Tag(), "Brick") << id;
      EXPECT_EQ(brick->GetComponent<PolygonCollider2D>() != nullptr, f.polygon) << id;
      EXPECT_EQ(brick->GetComponent<CircleCollider2D>() != nullptr, !f.polygon) << id;
      const std::string picture = "sprites/brick_" + std::string(m.material) + "_" + f.form;
      EXPECT_EQ(Look(brick).File, picture + ".png") << id;
      EXPECT_NEAR(brick->Rotation().AngleZ(), 30, 1e-3f) << id << ": turned as placed";
      EXPECT_FLOAT_EQ(HealthOf(brick).StartHealth, m.health) << id;
      // Hurt down to its threshold, it shows its damaged picture at the next contact.
      while (HealthOf(brick).StartHealth > HealthOf(brick).ChangeHealth) Hit(brick, {1, 0});
      Hit(brick, {0.1f, 0});
      EXPECT_EQ(Look(brick).File, picture + "_damaged.png") << id;
      // Within a point: the damage's points are kept whole only when the score is read.
      EXPECT_NEAR(Destroy(brick), keeper->PointsFor("Brick", m.health), 1) << id;
    }
  // The field has no sounds or camera; what the pieces are made of loads without a word.
  EXPECT_FALSE(log.HasError("SCENE:")) << log.AllErrors();
  EXPECT_FALSE(log.HasError("HEALTH:")) << log.AllErrors();
}

TEST_F(PiecesTest, APolygonBrickRestsOnItsFlatSideWhereverItIsTurnedTo) {
  world->SetGravity({0, -9.81f});
  SceneObject* ground = host->CreateObject("Ground");
  ground->SetPosition({0, -0.5f});
  ground->AddComponent<BoxCollider2D>()->Size = {40, 1};
  // A wedge dropped on its long side settles with that side down; its tip never sinks below
  // the ground, so the outline it collides with is the one drawn.
  SceneObject* wedge = Piece("stone-wedge", {0, 1.0f}, 0);
  Steps(150);
  EXPECT_NEAR(wedge->Rotation().AngleZ(), 0, 1.0f);
  EXPECT_NEAR(wedge->Position().y, 0.4f, 0.02f) << "half its 0.8 m height above the ground";
  // A plank turned 90 degrees stands on its end.
  SceneObject* post = Piece("wood-long-beam", {5, 1.7f}, 90);
  Steps(100);
  EXPECT_NEAR(post->Position().y, 1.6f, 0.02f) << "half its 3.2 m length above the ground";
}

TEST_F(PiecesTest, AStoneOnARopeFallsWhenTheBeamItHangsFromIsDestroyedAndItsLineGoes) {
  world->SetGravity({0, -9.81f});
  const std::string text = R"({"name": "1", "children": [
    {"name": "Beam", "tag": "Brick", "position": [0, 4], "components": [
      {"type": "Rigidbody2D", "IsKinematic": true}, {"type": "BoxCollider2D", "Size": [2, 0.3]},
      {"type": "Health", "StartHealth": 20, "ChangeHealth": 10}]},
    {"name": "Stone", "tag": "Brick", "position": [0, 2.5], "components": [
      {"type": "BoxCollider2D", "Size": [0.6, 0.6]}, {"type": "Health", "StartHealth": 170, "ChangeHealth": 85},
      {"type": "DistanceJoint2D", "ConnectedBody": "../Beam", "Rope": true, "Anchor": [0, 0.3]},
      {"type": "JointLine"}]}]})";
  SceneObject* rope = host->LoadObjectText(text, "rope.json", *level, false);
  ASSERT_NE(rope, nullptr) << log.AllErrors();
  SceneObject* stone = rope->FindChild("Stone");
  const LineRenderer* line = stone->GetComponent<LineRenderer>();
  ASSERT_NE(line, nullptr) << "the line comes with the JointLine";
  Steps(30);
  EXPECT_NEAR(stone->Position().y, 2.5f, 0.03f) << "it hangs";
  ASSERT_EQ(line->PositionCount(), 2) << "the rope is drawn";
  EXPECT_NEAR(line->GetPosition(0).y, 2.8f, 0.03f) << "from the stone's top";
  EXPECT_NEAR(line->GetPosition(1).y, 4.0f, 0.03f) << "to the beam";

  Destroy(rope->FindChild("Beam"));
  EXPECT_TRUE(stone->GetComponent<DistanceJoint2D>()->Broken());
  EXPECT_EQ(line->PositionCount(), 0) << "a broken rope is no longer drawn";
  const float before = stone->Position().y;
  Steps(20);
  EXPECT_LT(stone->Position().y, before - 0.5f) << "it falls";
}
