// The editor's triangles and joints: polygon pieces placed by their outline, ropes and hinges
// tied between pieces (or to the sky), kept through undo, removal and the level file, and a
// file's joints read back as the game reads them.
#include <string>

#include "game/GameClasses.h"
#include "game/editor/EditorDocument.h"
#include "game/physics/JointLine.h"
#include "platform/core/ContentDocument.h"
#include "platform/core/SceneObject.h"
#include "platform/physics2d/DistanceJoint2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/Physics2D.h"
#include "tests/common/TestHost.h"

namespace {
using Kind = PieceJoint::Kind;

const char* const Palette = R"({"pieces": [
  {"id": "block", "label": "BLOCK", "tag": "Brick", "sprite": "sprites/brick_wood.png", "shape": "box",
   "size": [1, 1], "static": false, "hanging": false,
   "object": {"name": "Wood", "tag": "Brick", "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "Size": [1, 1]},
     {"type": "SpriteRenderer", "Sprite": {"File": "sprites/brick_wood.png"}}]}},
  {"id": "wedge", "label": "WEDGE", "tag": "Brick", "sprite": "sprites/brick_wood_wedge.png", "shape": "polygon",
   "size": [2, 2], "points": [[-1, -1], [1, -1], [-1, 1]], "static": false, "hanging": false,
   "object": {"name": "Wood", "tag": "Brick", "components": [{"type": "Rigidbody2D"},
     {"type": "PolygonCollider2D", "Points": [[-1, -1], [1, -1], [-1, 1]]},
     {"type": "SpriteRenderer", "Sprite": {"File": "sprites/brick_wood_wedge.png"}}]}},
  {"id": "hill", "label": "HILL", "tag": "", "sprite": "sprites/ground.png", "shape": "box",
   "size": [1, 1], "static": true, "hanging": false,
   "object": {"name": "Terrain", "components": [{"type": "BoxCollider2D", "Size": [1, 1]}]}}
]})";

class EditorJointsTest : public HostTest {
 protected:
  EditorJointsTest() {
    RegisterGameClasses();
    std::string error;
    EXPECT_TRUE(doc.LoadPalette(dir.Write("palette.json", Palette), error)) << error;
  }
  // The document written and read back through the game's loader, as a level of the scene.
  SceneObject* Play(const EditorDocument& d) {
    if (!host->GetSystem<Physics2D>()) host->AddSystem<Physics2D>();
    SceneObject* levels = host->FindAny("Levels") ? host->FindAny("Levels") : host->CreateObject("Levels");
    SceneObject* level = host->LoadObjectText(d.ToLevelJson("7"), "7.json", *levels, false);
    EXPECT_NE(level, nullptr) << log.AllErrors();
    return level;
  }
  TempDir dir;
  EditorDocument doc;
};
}  // namespace

TEST_F(EditorJointsTest, APolygonPieceStandsAndMeetsOthersByItsOutlineNotItsBox) {
  const int wedge = doc.Place("wedge", {0, 5});
  EXPECT_NEAR(doc.Pieces()[wedge].Position.y, 1, 1e-4f) << "it falls onto the ground";
  // The wedge's slope leaves its top right corner empty: a block fits there, clear of it,
  // where it would overlap the wedge's box.
  const int block = doc.Place("block", {0.6f, 1.6f}, true);
  EXPECT_FALSE(doc.Overlap(doc.Pieces()[wedge], doc.Pieces()[block]));
  EXPECT_NEAR(doc.Pieces()[block].Position.x, 0.6f, 1e-4f);
  EXPECT_NEAR(doc.Pieces()[block].Position.y, 1.6f, 1e-4f) << "not pushed up off the box's top";
  EXPECT_EQ(doc.PieceAt({0.9f, 1.9f}), block);
  EXPECT_EQ(doc.PieceAt({-0.5f, 0.5f}), wedge);
  EXPECT_EQ(doc.PieceAt({0.8f, 0.8f}), -1) << "above the slope, outside the outline";
  // Moved into the slope, it is pushed up until clear.
  doc.Move(block, {0, 1.2f}, true);
  EXPECT_FALSE(doc.Overlap(doc.Pieces()[wedge], doc.Pieces()[block]));
  EXPECT_GT(doc.Pieces()[block].Position.y, 1.2f);
}

TEST_F(EditorJointsTest, RopesAndHingesTieMovingPiecesAndGoWithWhatTheyTieTo) {
  const int a = doc.Place("block", {0, 0}, true), b = doc.Place("block", {3, 4}, true), c = doc.Place("block", {6, 0}, true);
  const int hill = doc.Place("hill", {10, 0}, true);
  const struct {
    const char* what;
    int piece, other;
    Kind kind;
    bool ok;
  } ties[] = {
      {"a piece to itself", a, a, Kind::Rope, false},
      {"a piece to the ground", a, hill, Kind::Rope, false},
      {"the ground to a piece", hill, a, Kind::Hinge, false},
      {"a piece out of range", a, 99, Kind::Rope, false},
      {"a rope to another piece", a, b, Kind::Rope, true},
      {"a hinge to another piece", c, b, Kind::Hinge, true},
      {"a second rope from the same piece to the sky", a, -1, Kind::Rope, true},
  };
  for (const auto& t : ties) {
    const EditorDocument before = doc;
    EXPECT_EQ(doc.Connect(t.piece, t.kind, t.other, {2, 9}), t.ok) << t.what;
    if (!t.ok) {
      EXPECT_EQ(doc.Pieces(), before.Pieces()) << t.what << ": nothing changed";
    }
  }
  ASSERT_EQ(doc.Pieces()[a].Joints.size(), 2u);
  EXPECT_EQ(doc.Pieces()[a].Joints[0].Other, b);
  EXPECT_EQ(doc.Pieces()[a].Joints[1].Other, -1);
  EXPECT_EQ(doc.Pieces()[a].Joints[1].WorldPoint, (Vec2{2, 9}));
  // The hinge is pinned midway between the two centres, in the piece's own space.
  ASSERT_EQ(doc.Pieces()[c].Joints.size(), 1u);
  const Vec2 mid = (doc.Pieces()[b].Position + doc.Pieces()[c].Position) / 2;
  EXPECT_NEAR(doc.Pieces()[c].Joints[0].Anchor.x, mid.x - doc.Pieces()[c].Position.x, 1e-3f);
  EXPECT_NEAR(doc.Pieces()[c].Joints[0].Anchor.y, mid.y - doc.Pieces()[c].Position.y, 1e-3f);

  // Removing the piece they tie to takes those joints off, and the others still name theirs.
  doc.Remove(b);
  ASSERT_EQ(doc.Pieces()[0].Joints.size(), 1u) << "a keeps its rope to the sky";
  EXPECT_EQ(doc.Pieces()[0].Joints[0].Other, -1);
  EXPECT_TRUE(doc.Pieces()[1].Joints.empty()) << "c's hinge went with b";
  doc.Undo();
  EXPECT_EQ(doc.Pieces()[c].Joints[0].Other, b) << "undo brings b and the joints to it back";
  doc.Disconnect(a);
  EXPECT_TRUE(doc.Pieces()[a].Joints.empty());
  doc.Undo();
  EXPECT_EQ(doc.Pieces()[a].Joints.size(), 2u);
}

TEST_F(EditorJointsTest, TheLevelFileHoldsTheJointsTheGamePlaysAndReadsBackTheSame) {
  const int stone = doc.Place("block", {0, 3}, true), hook = doc.Place("block", {0, 6}, true);
  const int plank = doc.Place("wedge", {4, 1}, true);
  ASSERT_TRUE(doc.Connect(stone, Kind::Rope, hook, {}));
  ASSERT_TRUE(doc.Connect(plank, Kind::Hinge, -1, {5, 2}));
  const std::string text = doc.ToLevelJson("7");

  // The game reads it: the rope names the hook beside it, and the hinge is pinned to the sky.
  SceneObject* level = Play(doc);
  ASSERT_NE(level, nullptr);
  auto* rope = level->FindChild("Wood1")->GetComponent<DistanceJoint2D>();
  ASSERT_NE(rope, nullptr) << text;
  EXPECT_EQ(rope->ConnectedBody.Get(), level->FindChild("Wood2")->GetComponent<Rigidbody2D>());
  EXPECT_TRUE(rope->Rope);
  EXPECT_NE(level->FindChild("Wood1")->GetComponent<JointLine>(), nullptr) << "a rope is drawn";
  auto* hinge = level->FindChild("Wood3")->GetComponent<HingeJoint2D>();
  ASSERT_NE(hinge, nullptr) << text;
  EXPECT_EQ(hinge->ConnectedBody.Get(), nullptr);
  EXPECT_NEAR(hinge->Anchor.x, 1, 1e-4f);
  EXPECT_NEAR(hinge->Anchor.y, 1, 1e-4f);

  // Read back by the editor: the same pieces and joints, written the same.
  EditorDocument again;
  std::string error;
  ASSERT_TRUE(again.LoadPalette(dir.Path().string() + "/palette.json", error)) << error;
  ASSERT_TRUE(again.LoadText(text, "7.json", error)) << error;
  EXPECT_EQ(again.Pieces(), doc.Pieces());
  EXPECT_EQ(again.Pieces()[stone].Kind, "block") << "the joint is no part of what the piece is";
  EXPECT_EQ(again.ToLevelJson("7"), text);
}

// A rope tied to a point of another piece (a stone hung from one end of a beam) keeps that
// point, a place on the piece, where a rope to the world holds on at a place in the world.
TEST_F(EditorJointsTest, ARopesPointOnTheOtherPieceIsWrittenBackAsItWas) {
  const std::string text = R"({"name": "7", "components": [{"type": "Level"}], "children": [
      {"name": "Beam", "position": [0, 6], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "Size": [3, 0.4]},
       {"type": "SpriteRenderer", "Sprite": {"File": "sprites/brick_wood.png"}}]},
      {"name": "Stone", "position": [1, 4], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "Size": [0.7, 0.7]},
       {"type": "SpriteRenderer", "Sprite": {"File": "sprites/brick_stone.png"}},
       {"type": "DistanceJoint2D", "ConnectedBody": "../Beam", "Anchor": [0, 0.35], "ConnectedAnchor": [1, -0.2], "Rope": true}]}]})";
  std::string error;
  ASSERT_TRUE(doc.LoadText(text, "gantry.json", error)) << error;
  ASSERT_EQ(doc.Pieces()[1].Joints.size(), 1u);
  EXPECT_EQ(doc.Pieces()[1].Joints[0].Other, 0);
  EXPECT_EQ(doc.Pieces()[1].Joints[0].WorldPoint, Vec2{}) << "no place in the world";
  const std::string out = doc.ToLevelJson("7");
  EXPECT_NE(out.find("\"ConnectedAnchor\": [\n      1,\n      -0.2\n     ]"), std::string::npos) << out;
}

TEST_F(EditorJointsTest, AFilesJointsAreKeptWithTheirOwnFieldsOrRefusedWithOneLine) {
  auto level = [](const std::string& joint) {
    return R"({"name": "7", "components": [{"type": "Level"}], "children": [
      {"name": "Hook", "position": [0, 6], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "Size": [1, 1]},
       {"type": "SpriteRenderer", "Sprite": {"File": "sprites/brick_wood.png"}}]},
      {"name": "Gate", "position": [3, 1], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "Size": [1, 1]},
       {"type": "SpriteRenderer", "Sprite": {"File": "sprites/brick_wood.png"}}, )" +
           joint + "]}]}";
  };
  std::string error;
  ASSERT_TRUE(doc.LoadText(level(R"({"type": "HingeJoint2D", "ConnectedBody": "../Hook", "UseMotor": true, "MotorSpeed": 45,
                                    "MaxMotorTorque": 20})"),
                           "gate.json", error))
      << error;
  ASSERT_EQ(doc.Pieces()[1].Joints.size(), 1u);
  const PieceJoint& j = doc.Pieces()[1].Joints[0];
  EXPECT_EQ(j.JointKind, Kind::Hinge);
  EXPECT_EQ(j.Other, 0);
  ContentDocument written;
  ASSERT_TRUE(written.Parse(doc.ToLevelJson("7"), error)) << error;
  const std::string out = doc.ToLevelJson("7");
  EXPECT_NE(out.find("\"MotorSpeed\": 45"), std::string::npos) << "a field the editor does not set is kept\n" << out;

  const struct {
    const char* joint;
    const char* error;
  } bad[] = {
      {R"({"type": "DistanceJoint2D", "ConnectedBody": "Levels/7/Hook"})",
       "EDITOR: [bad.json] piece 2 ('Gate'): its joint's \"ConnectedBody\" must name another piece as \"../NAME\", or be left out"},
      {R"({"type": "DistanceJoint2D", "ConnectedBody": "../Gate"})",
       "EDITOR: [bad.json] piece 2 ('Gate'): its joint ties it to 'Gate', which is no other piece of the level"},
      {R"({"type": "HingeJoint2D", "LowerAngle": 999})",
       "EDITOR: [bad.json] object '7/Gate': HingeJoint2D: field 'LowerAngle': value 999 is over the limit of 180"},
  };
  for (const auto& c : bad) {
    const auto pieces = doc.Pieces();
    EXPECT_FALSE(doc.LoadText(level(c.joint), "bad.json", error)) << c.joint;
    EXPECT_EQ(error, c.error) << c.joint;
    EXPECT_EQ(doc.Pieces(), pieces) << "the document is as it was";
  }
}
