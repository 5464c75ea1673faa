// The editor's document: its palette, the edits with snapping and without overlaps, undo and
// redo, and its level files: written whole, read back the same, the game's own levels read
// and written as they were, and bad files refused with one line that leaves it as it was.
#include "game/editor/EditorDocument.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/GameClasses.h"
#include "game/flow/Level.h"
#include "game/flow/MyLevels.h"
#include "platform/core/ContentDocument.h"
#include "platform/core/ContentNode.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {

namespace fs = std::filesystem;
using Bird = EditorDocument::Bird;

const std::string Content = std::string(SLINGSHOT_SOURCE_DIR) + "/content/";

// Pieces of round sizes, so that where each lands is plain arithmetic.
const char* const SmallPalette = R"({"pieces": [
  {"id": "block", "label": "BLOCK", "tag": "Brick", "sprite": "sprites/brick_wood.png", "shape": "box",
   "size": [1, 1], "static": false, "hanging": false,
   "object": {"name": "Wood", "tag": "Brick", "components": [{"type": "BoxCollider2D", "Size": [1, 1]}]}},
  {"id": "post", "label": "POST", "tag": "Brick", "sprite": "sprites/brick_wood.png", "shape": "box",
   "size": [0.2, 2], "static": false, "hanging": false,
   "object": {"name": "Wood", "tag": "Brick", "components": [{"type": "BoxCollider2D", "Size": [0.2, 2]}]}},
  {"id": "ball", "label": "PIG", "tag": "Pig", "sprite": "sprites/pig.png", "shape": "circle",
   "size": [1, 1], "static": false, "hanging": false,
   "object": {"name": "Pig", "tag": "Pig", "components": [{"type": "CircleCollider2D", "Radius": 0.5}]}},
  {"id": "plank", "label": "PLANK", "short": "PLNK", "tag": "Brick", "sprite": "sprites/brick_wood.png", "shape": "box",
   "size": [2, 0.2], "static": false, "hanging": false,
   "object": {"name": "Wood", "tag": "Brick", "components": [{"type": "BoxCollider2D", "Size": [2, 0.2]}]}},
  {"id": "lamp", "label": "LAMP", "tag": "Brick", "sprite": "sprites/brick_stone.png", "shape": "box",
   "size": [1, 1], "static": false, "hanging": true,
   "object": {"name": "Stone", "tag": "Brick", "components": [{"type": "BoxCollider2D", "Size": [1, 1]}]}},
  {"id": "hill", "label": "HILL", "tag": "", "sprite": "sprites/ground.png", "shape": "box",
   "size": [1, 1], "static": true, "hanging": false,
   "object": {"name": "Terrain", "components": [{"type": "BoxCollider2D", "Size": [1, 1]}]}}
]})";
constexpr size_t SmallPaletteKinds = 6;

void ExpectPiece(const Piece& p, const char* kind, Vec2 at, float angle, const std::string& what) {
  EXPECT_EQ(p.Kind, kind) << what;
  EXPECT_NEAR(p.Position.x, at.x, 1e-4f) << what;
  EXPECT_NEAR(p.Position.y, at.y, 1e-4f) << what;
  EXPECT_NEAR(p.Angle, angle, 1e-4f) << what;
}

class EditorDocumentTest : public HostTest {
 protected:
  EditorDocumentTest() {
    RegisterGameClasses();  // a level file is read through the game's classes, as the game reads it
    std::string error;
    EXPECT_TRUE(doc.LoadPalette(dir.Write("palette.json", SmallPalette), error)) << error;
  }
  TempDir dir;
  EditorDocument doc;
};

// ---- the palette

TEST_F(EditorDocumentTest, TheGamesPaletteOffersEveryMaterialPigsHangingStonesAndGround) {
  EditorDocument game;
  std::string error;
  ASSERT_TRUE(game.LoadPalette(Content + "editor/palette.json", error)) << error;
  int bricks[4] = {}, pigs = 0, hanging = 0, ground = 0;
  const char* const materials[] = {"wood", "stone", "glass", "tnt"};
  for (const PieceKind& k : game.Palette()) {
    EXPECT_EQ(game.FindKind(k.Id), &k) << k.Id;
    EXPECT_FALSE(k.Label.empty()) << k.Id;
    // The short name fits under the button, and pieces with the same picture (the two beams,
    // the two pigs) are told apart by it.
    EXPECT_FALSE(k.Short.empty()) << k.Id;
    EXPECT_LE(k.Short.size(), 7u) << k.Id << ": " << k.Short;
    for (const PieceKind& other : game.Palette()) {
      if (&other == &k || other.Sprite != k.Sprite) continue;
      EXPECT_NE(other.Short, k.Short) << k.Id << " and " << other.Id;
    }
    EXPECT_TRUE(fs::exists(Content + k.Sprite)) << k.Id << ": " << k.Sprite;
    EXPECT_GT(k.Size.x, 0) << k.Id;
    for (int m = 0; m < 4; ++m) bricks[m] += k.Tag == "Brick" && !k.Hanging && k.Sprite.find(materials[m]) != std::string::npos;
    pigs += k.Tag == "Pig" && k.Circle;
    hanging += k.Hanging && !k.Static;
    ground += k.Static && k.Tag.empty();
  }
  EXPECT_GE(bricks[0], 4);
  EXPECT_GE(bricks[1], 4);
  EXPECT_GE(bricks[2], 4);
  EXPECT_GE(bricks[3], 1);
  EXPECT_GE(pigs, 1);
  EXPECT_GE(hanging, 1);
  EXPECT_GE(ground, 2);
  // The pig's picture is larger than its body, as the generator shows it.
  const PieceKind* pig = game.FindKind("pig");
  ASSERT_TRUE(pig);
  EXPECT_GT(pig->SpriteSize.x, pig->Size.x);
}

TEST_F(EditorDocumentTest, ABadPaletteIsOneLineNamingTheFileAndKeepsThePaletteThere) {
  const std::string piece = R"({"id": "a", "label": "A", "tag": "", "sprite": "s.png", "shape": "box", "size": [1, 1],
                                "static": true, "hanging": false, "object": {"name": "T", "components": []}})";
  auto with = [&](const std::string& from, const std::string& to) {
    std::string p = piece;
    p.replace(p.find(from), from.size(), to);
    return R"({"pieces": [)" + p + "]}";
  };
  const struct {
    std::string text, says;
  } cases[] = {
      {"{", "not valid JSON"},
      {R"({"pieces": []})", "non-empty \"pieces\" list"},
      {with(R"("id": "a")", R"("id": "")"), "piece 1: \"id\" must be a name"},
      {with(R"("shape": "box")", R"("shape": "star")"), "piece 1 ('a'): \"shape\" must be"},
      {with(R"("size": [1, 1])", R"("size": [1, -1])"), "\"size\" must be [width, height]"},
      {with(R"("size": [1, 1])", R"("size": [1])"), "\"size\" must be [width, height]"},
      {with(R"("static": true)", R"("static": 1)"), "\"static\" and \"hanging\""},
      {with(R"("object": {"name": "T", "components": []})", R"("object": {"components": []})"), "\"object\" must hold"},
      {R"({"pieces": [)" + piece + "," + piece + "]}", "piece 2 ('a'): the id is given twice"},
      {with(R"("label": "A")", R"("label": "A", "short": 3)"), "piece 1 ('a'): \"short\" must be a string"},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::string path = dir.Write("bad.json", c.text);
    EXPECT_FALSE(doc.LoadPalette(path, error)) << c.text;
    EXPECT_EQ(error.rfind("EDITOR: [" + path + "] ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(doc.Palette().size(), SmallPaletteKinds) << c.text;
  }
  std::string error;
  EXPECT_FALSE(doc.LoadPalette((dir.Path() / "none.json").string(), error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

// ---- edits

TEST_F(EditorDocumentTest, EditsSnapToTheGroundTopsAndSidesAndNeverOverlap) {
  using Edit = std::function<void(EditorDocument&)>;
  const struct {
    const char* what;
    Edit edits;
    std::vector<Piece> expected;
  } cases[] = {
      {"dropped near the ground: rests on it", [](auto& d) { d.Place("block", {0, 0.7f}); }, {{"block", {0, 0.5f}, 0}}},
      {"dropped a little into the ground: rests on it", [](auto& d) { d.Place("block", {0, 0.3f}); },
       {{"block", {0, 0.5f}, 0}}},
      {"dropped high: falls to the ground", [](auto& d) { d.Place("block", {0, 3}); }, {{"block", {0, 0.5f}, 0}}},
      {"dropped high over a block: falls onto its top", [](auto& d) { d.Place("block", {0, 0.5f}), d.Place("block", {0.3f, 3}); },
       {{"block", {0, 0.5f}, 0}, {"block", {0.3f, 1.5f}, 0}}},
      {"a plank dropped well above its posts lands on them",
       [](auto& d) { d.Place("post", {0, 1}), d.Place("post", {1.6f, 1}), d.Place("plank", {0.8f, 2.9f}); },
       {{"post", {0, 1}, 0}, {"post", {1.6f, 1}, 0}, {"plank", {0.8f, 2.1f}, 0}}},
      {"hanging and ground pieces stay where they are let go",
       [](auto& d) { d.Place("lamp", {0, 3}), d.Place("hill", {3, 2}); }, {{"lamp", {0, 3}, 0}, {"hill", {3, 2}, 0}}},
      {"free: no snapping", [](auto& d) { d.Place("block", {0, 0.7f}, true); }, {{"block", {0, 0.7f}, 0}}},
      {"free below the ground: lifted onto it", [](auto& d) { d.Place("block", {0, -2}, true); },
       {{"block", {0, 0.5f}, 0}}},
      {"onto another's top", [](auto& d) { d.Place("block", {0, 0.5f}), d.Place("block", {0.3f, 1.7f}); },
       {{"block", {0, 0.5f}, 0}, {"block", {0.3f, 1.5f}, 0}}},
      {"beside another: its side a gap away",
       [](auto& d) { d.Place("block", {0, 0.5f}), d.Place("block", {1.2f, 0.5f}); },
       {{"block", {0, 0.5f}, 0}, {"block", {1.01f, 0.5f}, 0}}},
      {"into another: pushed up onto it", [](auto& d) { d.Place("block", {0, 0.5f}), d.Place("block", {0.4f, 0.5f}, true); },
       {{"block", {0, 0.5f}, 0}, {"block", {0.4f, 1.5f}, 0}}},
      {"into a stack: pushed up clear of all of it",
       [](auto& d) { d.Place("block", {0, 0.5f}), d.Place("block", {0, 1.5f}), d.Place("block", {0.5f, 0.9f}, true); },
       {{"block", {0, 0.5f}, 0}, {"block", {0, 1.5f}, 0}, {"block", {0.5f, 2.5f}, 0}}},
      {"a ball on a block", [](auto& d) { d.Place("block", {0, 0.5f}), d.Place("ball", {0, 1.6f}); },
       {{"block", {0, 0.5f}, 0}, {"ball", {0, 1.5f}, 0}}},
      {"a post turned flat keeps its bottom on the ground", [](auto& d) { d.Turn(d.Place("post", {0, 1}), 6); },
       {{"post", {0, 0.1f}, 90}}},
      {"turned the other way", [](auto& d) { d.Turn(d.Place("post", {0, 1}), -1); }, {{"post", {0, 0.992f}, -15}}},
      {"TURN on a block under a plank: the block stays under it, the plank and what is on it lifted clear",
       [](auto& d) {
         const int block = d.Place("block", {0, 0.5f});
         d.Place("block", {1.5f, 0.5f});
         d.Place("plank", {0.75f, 1.2f});
         d.Place("ball", {0.75f, 1.8f});
         EXPECT_TRUE(d.Turn(block, 1));
       },
       // Turned 15 degrees, the block's box is cos 15 + sin 15 = 1.2247 tall.
       {{"block", {0, 0.612f}, 15}, {"block", {1.5f, 0.5f}, 0}, {"plank", {0.75f, 1.325f}, 0}, {"ball", {0.75f, 1.925f}, 0}}},
      {"a turn into a neighbour beside it is refused",
       [](auto& d) {
         const int block = d.Place("block", {0, 0.5f});
         d.Place("block", {1.2f, 0.5f});
         EXPECT_FALSE(d.Turn(block, 3));
         EXPECT_FALSE(d.TurnFree(block, 45));
       },
       {{"block", {0, 0.5f}, 0}, {"block", {1.01f, 0.5f}, 0}}},
      {"a free turn, then a step goes on to the next whole step",
       [](auto& d) {
         const int i = d.Place("block", {0, 4}, true);  // in the air: it turns about its centre
         d.TurnFree(i, 7);
         d.Turn(i, 1);
       },
       {{"block", {0, 4}, 15}}},
      {"a turn past a half turn comes round", [](auto& d) { d.TurnFree(d.Place("block", {0, 4}, true), 200); },
       {{"block", {0, 4}, -160}}},
      {"moved: snaps again, not to itself", [](auto& d) { d.Move(d.Place("block", {0, 0.5f}), {5, 0.6f}); },
       {{"block", {5, 0.5f}, 0}}},
      {"moved into another: pushed up", [](auto& d) { d.Place("block", {0, 0.5f}), d.Move(d.Place("block", {3, 0.5f}), {0, 0.5f}); },
       {{"block", {0, 0.5f}, 0}, {"block", {0, 1.5f}, 0}}},
      {"removed", [](auto& d) { d.Place("block", {0, 0.5f}), d.Place("ball", {3, 0.5f}), d.Remove(0); },
       {{"ball", {3, 0.5f}, 0}}},
      {"a position that is no number is refused; one far off is kept within what a file may hold",
       [](auto& d) {
         EXPECT_EQ(d.Place("block", {NAN, 1}), -1);
         EXPECT_EQ(d.Place("block", {1, INFINITY}), -1);
         const int i = d.Place("block", {2, 0.5f});
         d.Move(i, {-INFINITY, 0});
         d.Place("ball", {1e9f, 1e9f}, true);
       },
       {{"block", {2, 0.5f}, 0}, {"ball", {9900, 9900}, 0}}},
      {"edits of no piece or an unknown kind change nothing",
       [](auto& d) {
         EXPECT_EQ(d.Place("brick-of-gold", {0, 0}), -1);
         d.Move(3, {1, 1});
         d.Turn(-1, 1);
         d.Remove(0);
       },
       {}},
  };
  for (const auto& c : cases) {
    doc.Clear();
    c.edits(doc);
    ASSERT_EQ(doc.Pieces().size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < c.expected.size(); ++i)
      ExpectPiece(doc.Pieces()[i], c.expected[i].Kind.c_str(), c.expected[i].Position, c.expected[i].Angle,
                  std::string(c.what) + ", piece " + std::to_string(i));
    for (size_t i = 0; i < doc.Pieces().size(); ++i)
      for (size_t j = i + 1; j < doc.Pieces().size(); ++j)
        EXPECT_FALSE(doc.Overlap(doc.Pieces()[i], doc.Pieces()[j])) << c.what << ": " << i << " and " << j;
  }
}

TEST_F(EditorDocumentTest, SnappingGoesByTheTurnedBoundingBoxAndOnlyWithinReach) {
  doc.Place("block", {0, 0.5f});  // a block from x -0.5 to 0.5, top at 1
  const float diagonal = std::sqrt(2.0f) / 2;
  const struct {
    const char* what;
    const char* kind;
    Vec2 at;
    float angle;
    Vec2 expected;
  } cases[] = {
      {"a block turned 45 degrees stands on its corner", "block", {4, 0.8f}, 45, {4, diagonal}},
      {"a post turned flat snaps by its height", "post", {4, 0.3f}, 90, {4, 0.1f}},
      {"onto the block's top by the turned box", "block", {0, 1 + diagonal + 0.2f}, 45, {0, 1 + diagonal}},
      {"against its right side by the turned box", "block", {0.5f + diagonal + 0.1f, 0.9f}, 45, {0.51f + diagonal, diagonal}},
      {"against its left side", "post", {-0.75f, 1}, 0, {-0.61f, 1}},
      {"above the top: falls onto it", "block", {0, 1.8f}, 0, {0, 1.5f}},
      {"a hanging piece above the top: out of reach, stays", "lamp", {0, 1.8f}, 0, {0, 1.8f}},
      {"a hanging piece near the top: snaps onto it", "lamp", {0, 1.7f}, 0, {0, 1.5f}},
      {"out of reach beside", "block", {1.3f, 0.5f}, 0, {1.3f, 0.5f}},
      {"a side does not snap to a piece above or below it", "lamp", {1.2f, 2.5f}, 0, {1.2f, 2.5f}},
      {"high beside it: falls to the ground, then against its side", "block", {1.2f, 2.5f}, 0, {1.01f, 0.5f}},
  };
  for (const auto& c : cases) {
    const Vec2 got = doc.Snap(c.kind, c.at, c.angle);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << c.what;
  }
  // The piece being moved is not snapped to: alone, it falls to the ground, not onto itself.
  EXPECT_NEAR(doc.Snap("block", {0, 1.6f}, 0, 0).y, 0.5f, 1e-4f);
  EXPECT_NEAR(doc.Snap("block", {0, 0.6f}, 0, 0).y, 0.5f, 1e-4f);
}

TEST(EditorDifficultyTest, TheProofsFigureIsSaidInWordsAtTheStatedThresholds) {
  const struct {
    float figure;
    const char* words;
  } cases[] = {
      {0, "EASY"},          {0.35f, "EASY"},   {0.49f, "EASY"},  {0.5f, "MEDIUM"},       {0.95f, "MEDIUM"},
      {0.999f, "MEDIUM"},   {1, "HARD"},       {1.98f, "HARD"},  {2, "VERY HARD"},     {4.97f, "VERY HARD"},
  };
  for (const auto& c : cases) EXPECT_STREQ(EditorDocument::DifficultyWords(c.figure), c.words) << c.figure;
}

TEST_F(EditorDocumentTest, PieceAtFindsTheTopmostPieceUnderAPointByItsTrueShape) {
  doc.Place("block", {0, 0.5f});
  doc.Place("ball", {3, 0.5f});
  const int post = doc.Place("post", {6, 1});
  doc.Turn(post, 3);  // 45 degrees: its box's corners are empty
  doc.Place("block", {0.3f, 0.5f}, true);  // pushed up onto the first: the topmost at its top
  EXPECT_EQ(doc.PieceAt({0, 0.2f}), 0);
  EXPECT_EQ(doc.PieceAt({0.3f, 1.2f}), 3);
  EXPECT_EQ(doc.PieceAt({3, 0.5f}), 1);
  EXPECT_EQ(doc.PieceAt({3.45f, 0.95f}), -1);  // inside the ball's box, outside the ball
  EXPECT_EQ(doc.PieceAt(doc.Pieces()[2].Position), 2);
  EXPECT_EQ(doc.PieceAt(doc.Pieces()[2].Position + Vec2{0.5f, 0.5f}), -1);  // in its box, not on it
  EXPECT_EQ(doc.PieceAt({20, 20}), -1);
}

TEST_F(EditorDocumentTest, EachEditIsOneStepOfUndoAndANewEditDropsTheRedoSteps) {
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.Changed());
  std::vector<std::vector<Piece>> seen{doc.Pieces()};
  const int a = doc.Place("block", {0, 0.5f});
  seen.push_back(doc.Pieces());
  doc.Move(a, {4, 0.5f});
  seen.push_back(doc.Pieces());
  doc.Turn(a, 2);
  seen.push_back(doc.Pieces());
  doc.SetBirds({Bird::Sanic, Bird::MtnDew});
  doc.SetBackground(2);
  doc.Remove(a);
  EXPECT_TRUE(doc.Pieces().empty());
  // Edits that change nothing are no steps.
  doc.Move(a, {1, 1});
  doc.SetBackground(2);
  doc.SetBackground(7);
  doc.SetBirds({Bird::Sanic, Bird::MtnDew});

  doc.Undo();  // the removal
  EXPECT_EQ(doc.Pieces(), seen[3]);
  doc.Undo();
  EXPECT_EQ(doc.Background(), 1);
  doc.Undo();
  EXPECT_TRUE(doc.Birds().empty());
  for (int k = 2; k >= 0; --k) {
    EXPECT_EQ(doc.Pieces(), seen[static_cast<size_t>(k) + 1]) << k;
    doc.Undo();
  }
  EXPECT_EQ(doc.Pieces(), seen[0]);
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.Changed());
  doc.Undo();  // nothing left to undo
  EXPECT_TRUE(doc.CanRedo());
  doc.Redo();
  doc.Redo();
  EXPECT_EQ(doc.Pieces(), seen[2]);
  EXPECT_TRUE(doc.Changed());

  // A new edit after undo: the steps that were undone are gone.
  doc.Place("ball", {8, 0.5f});
  EXPECT_FALSE(doc.CanRedo());
  doc.Redo();
  ASSERT_EQ(doc.Pieces().size(), 2u);
  EXPECT_EQ(doc.Pieces()[1].Kind, "ball");
  doc.Undo();
  EXPECT_EQ(doc.Pieces(), seen[2]);
}

TEST_F(EditorDocumentTest, ChangedFollowsTheStepLastSavedThroughUndoAndRedo) {
  const std::string path = (dir.Path() / "levels" / "mine.json").string();
  std::string error;
  doc.Place("block", {0, 0.5f});
  EXPECT_TRUE(doc.Changed());
  ASSERT_TRUE(doc.Save(path, "mine", error)) << error;
  EXPECT_FALSE(doc.Changed());
  doc.Place("ball", {3, 0.5f});
  EXPECT_TRUE(doc.Changed());
  doc.Undo();
  EXPECT_FALSE(doc.Changed());  // back at what was saved
  doc.Undo();
  EXPECT_TRUE(doc.Changed());
  doc.Redo();
  EXPECT_FALSE(doc.Changed());
  // The saved step undone and replaced by another edit: changed until saved again.
  doc.Undo();
  doc.Place("post", {5, 1});
  doc.Undo();
  EXPECT_TRUE(doc.Changed());
}

// ---- level files

TEST_F(EditorDocumentTest, ALevelWrittenAndReadBackIsTheSameDocument) {
  EditorDocument game;
  std::string error;
  ASSERT_TRUE(game.LoadPalette(Content + "editor/palette.json", error)) << error;
  // One of every kind, in a row, some turned.
  float x = 10;
  for (const PieceKind& k : game.Palette()) {
    const int i = game.Place(k.Id, {x + k.Size.x / 2, 0});
    if (i % 3 == 1) game.Turn(i, 1);
    if (i % 5 == 2) game.TurnFree(i, 33.3f);
    x += std::max(k.Size.x, k.Size.y) + 0.5f;
  }
  game.SetBirds({Bird::Dorito, Bird::MtnDew, Bird::Nuke, Bird::MtnDew, Bird::Sanic});
  game.SetBackground(2);
  game.SetStarScores(12000, 30000);
  const std::string path = (dir.Path() / "levels" / "row.json").string();
  ASSERT_TRUE(game.Save(path, "1001", error)) << error;
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  EditorDocument read;
  ASSERT_TRUE(read.LoadPalette(Content + "editor/palette.json", error)) << error;
  ASSERT_TRUE(read.Load(path, error)) << error;
  EXPECT_EQ(read.Pieces(), game.Pieces());
  EXPECT_EQ(read.Birds(), game.Birds());
  EXPECT_TRUE(read.BirdsInOrder());
  EXPECT_EQ(read.Background(), 2);
  EXPECT_EQ(read.TwoStarScore(), 12000);
  EXPECT_EQ(read.ThreeStarScore(), 30000);
  EXPECT_EQ(read.LevelName(), "1001");
  EXPECT_FALSE(read.Changed());
  EXPECT_FALSE(read.CanUndo());
  EXPECT_EQ(read.ToLevelJson("1001"), ReadAll(path));
  for (const Piece& p : read.Pieces()) EXPECT_FALSE(read.FindKind(p.Kind)->FromFile) << p.Kind;

  // The file names the birds in order, not counts, and turns in degrees.
  const std::string text = ReadAll(path);
  EXPECT_NE(text.find(R"("Birds": [
    "Doritos",
    "MtnDew",
    "Nuke",
    "MtnDew",
    "Sanic"
   ])"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("MtnDews"), std::string::npos);
  EXPECT_NE(text.find(R"("rotation": 15.0)"), std::string::npos);
}

// A position the pointer gives as a float a hair off a millimetre is kept to the millimetre
// and written as such (14.0 and 0.35, not 14.000001 and 0.35000002).
TEST_F(EditorDocumentTest, PositionsAreWrittenToTheMillimetre) {
  EditorDocument doc;
  std::string error;
  ASSERT_TRUE(doc.LoadPalette(Content + "editor/palette.json", error)) << error;
  const int i = doc.Place("pig", {std::nextafter(14.0f, 15.0f), 3}, true);
  ASSERT_GE(i, 0);
  EXPECT_EQ(doc.Pieces()[i].Position.x, 14.0f);
  doc.Move(i, {std::nextafter(12.35f, 13.0f), std::nextafter(2.35f, 3.0f)}, true);
  EXPECT_EQ(doc.Pieces()[i].Position.x, 12.35f);
  const std::string text = doc.ToLevelJson("1001");
  EXPECT_NE(text.find("12.35,"), std::string::npos) << text;
  EXPECT_NE(text.find("2.35\n"), std::string::npos) << text;
}

// Every one of the game's levels read and written again is the same file, but for the
// background the editor names, and its birds stay as the file gives them (counts the game
// shuffles, or the throw order an early level fixes): so its pieces stand where they stood
// and it plays as it did.
TEST_F(EditorDocumentTest, TheGamesLevelsReadAndWrittenAgainAreTheSameLevels) {
  EditorDocument game;
  std::string error;
  ASSERT_TRUE(game.LoadPalette(Content + "editor/palette.json", error)) << error;
  size_t fromPalette = 0, pieces = 0;
  for (int n = 1; n <= 50; ++n) {
    char file[16];
    std::snprintf(file, sizeof file, "%03d.json", n);
    const std::string path = Content + "levels/" + file;
    ASSERT_TRUE(game.Load(path, error)) << error;
    EXPECT_EQ(game.Background(), n <= 25 ? 1 : 2) << path;
    for (const Piece& p : game.Pieces()) fromPalette += !game.FindKind(p.Kind)->FromFile;
    pieces += game.Pieces().size();

    // The same values in the same order, the background added last to the Level component
    // (a whole number may come out as 16.0 where the generator wrote 16: the same number).
    ContentDocument original, written;
    ASSERT_TRUE(original.Read(path, 1 << 24, error)) << error;
    ASSERT_TRUE(written.Parse(game.ToLevelJson(std::to_string(n)), error)) << error;
    ContentNode expected = original.Copy(original.Root());
    ContentNode level = original.Copy(original.Root().Get("components").At(0));
    EXPECT_EQ(game.BirdsInOrder(), level.Find("Birds") != nullptr) << path;
    level.Set("Background", n <= 25 ? 1 : 2);
    expected.Set("components", ContentNode::Array({level}));
    const ContentNode got = written.Copy(written.Root());
    EXPECT_TRUE(got == expected) << path;
    if (n == 1) {
      std::string keys;
      for (const auto& [key, value] : got.Find("children")->ArrayItems()[0].ObjectMembers()) keys += key + " ";
      EXPECT_EQ(keys, "name tag position components ");
    }
  }
  // Most of their pieces are palette pieces; the rest (beams of other lengths) are kept.
  EXPECT_GT(fromPalette, pieces / 2);
}

// ---- level files: the game's loader and the editor's reader are one schema

// The game's side of a level file: what --level-file and the editor's TEST do with it.
class LevelFileTest : public EditorDocumentTest {
 protected:
  LevelFileTest() {
    EXPECT_TRUE(host->LoadScene(dir.Write("scene.json", R"({"objects": [
      {"name": "Game", "components": [{"type": "MyLevels", "Group": "Levels/MyLevels"}]},
      {"name": "Levels", "children": [{"name": "MyLevels"}]}]})")))
        << log.AllErrors();
    doc.Place("block", {0, 0.5f});
    doc.SetBirds({Bird::Nuke});
  }
  // The game's one error line for the file, or "" when the game takes it.
  std::string GameLine(const std::string& path, const std::string& text) {
    log.Clear();
    const int number = MyLevels::Instance()->AddText(text, path);
    EXPECT_EQ(log.errors.size(), number ? 0u : 1u) << log.AllErrors();
    return number || log.errors.empty() ? "" : log.errors[0];
  }
  // The document as the cases found it: a refused file leaves it so.
  void ExpectUntouched(const std::string& what) {
    EXPECT_EQ(doc.Pieces().size(), 1u) << what;
    EXPECT_EQ(doc.Birds(), std::vector<Bird>{Bird::Nuke}) << what;
    EXPECT_TRUE(doc.CanUndo()) << what;
  }

  static std::string LevelWith(const std::string& levelFields, const std::string& children = "",
                               const std::string& top = "") {
    return R"({"name": "1001", "active": false)" + top + R"(, "components": [{"type": "Level")" + levelFields +
           R"(}], "children": [)" + children + "]}";
  }
  // A level with the one block below, `from` in it changed to `to`.
  static std::string PieceWith(const std::string& from, const std::string& to) {
    std::string p = Block;
    p.replace(p.find(from), from.size(), to);
    return LevelWith("", p);
  }
  static constexpr const char* Block = R"({"name": "Wood1", "tag": "Brick", "position": [1, 0.5],
      "components": [{"type": "SpriteRenderer", "Sprite": {"File": "sprites/brick_wood.png"}},
                     {"type": "BoxCollider2D", "Size": [1, 1]}]})";
};

// A file the game refuses is refused by the editor with the game's line: the same text after
// the module's prefix, the file named, the object named by its path in the file.
TEST_F(LevelFileTest, AFileTheGameRefusesTheEditorRefusesWithTheSameLine) {
  const struct {
    std::string text, line;  // the line after "[file] "
  } cases[] = {
      {"{\"name\": ", "not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 10: "
                      "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"[1, 2]", "the file must hold one object entry"},
      {R"({"include": "other.json"})", "the file must hold one object entry"},
      {R"({"components": [{"type": "Level"}]})", "object '?': every object needs a non-empty \"name\""},
      {R"({"name": "a/b", "components": [{"type": "Level"}]})", "object '?': a name may not contain '/': 'a/b'"},
      {LevelWith("", "", R"(, "colour": 1)"),
       "object '1001': unknown key 'colour' (expected name, tag, layer, active, persistent, position, rotation, "
       "scale, components, children, comment)"},
      {LevelWith("", "", R"(, "persistent": true)"), "object '1001': only scene roots can be \"persistent\""},
      {R"({"name": "1001", "active": "no", "components": [{"type": "Level"}]})",
       "object '1001': \"active\" must be true or false"},
      // No Level component.
      {R"({"name": "1001"})", "object '1001': a level file's object needs a Level component"},
      {R"({"name": "1001", "components": []})", "object '1001': a level file's object needs a Level component"},
      {R"({"name": "1001", "components": {"type": "Level"}})", "object '1001': \"components\" must be an array"},
      {R"({"name": "1001", "components": [{"type": "Levle"}]})", "object '1001': unknown component 'Levle'"},
      // The Level's fields, by its field table and limits.
      {LevelWith(R"(, "Background": 3)"), "object '1001': Level: field 'Background': value 3 is over the limit of 2"},
      {LevelWith(R"(, "Background": -1)"), "object '1001': Level: field 'Background': value -1 is under the least of 0"},
      {LevelWith(R"(, "Background": "2")"),
       "object '1001': Level: field 'Background': wrong type: expected a whole number, found a string"},
      {LevelWith(R"(, "MtnDews": -1)"), "object '1001': Level: field 'MtnDews': value -1 is out of range [0, 4294967295]"},
      {LevelWith(R"(, "Sanics": 101)"), "object '1001': Level: field 'Sanics': value 101 is over the limit of 100"},
      {LevelWith(R"(, "Nukes": 1.5)"), "object '1001': Level: field 'Nukes': wrong type: expected a whole number, found 1.5"},
      {LevelWith(R"(, "Birds": ["MtnDew", "Eagle"])"),
       "object '1001': Level: field 'Birds[1]': unknown BirdKind 'Eagle' (known: MtnDew, Sanic, Nuke, Doritos)"},
      // A control byte of the file in the line is escaped where the line is made, by both.
      {LevelWith(R"(, "Birds": ["S\nic"])"),
       "object '1001': Level: field 'Birds[0]': unknown BirdKind 'S\\nic' (known: MtnDew, Sanic, Nuke, Doritos)"},
      {LevelWith(R"(, "Birds": ["MtnDew", 2])"),
       "object '1001': Level: field 'Birds[1]': wrong type: expected one of the BirdKind names (MtnDew, Sanic, Nuke, "
       "Doritos), found a number"},
      {LevelWith(R"(, "Birds": "MtnDew")"), "object '1001': Level: field 'Birds': wrong type: expected an array, found a string"},
      {LevelWith(R"(, "TwoStarScore": "high")"),
       "object '1001': Level: field 'TwoStarScore': wrong type: expected a whole number, found a string"},
      {LevelWith(R"(, "ThreeStarScore": 3000000000)"),
       "object '1001': Level: field 'ThreeStarScore': value 3000000000 is out of range [-2147483648, 2147483647]"},
      {LevelWith(R"(, "Lives": 3)"),
       "object '1001': Level: unknown field 'Lives' (fields: MtnDews, Sanics, Nukes, Doritos, Birds, TwoStarScore, "
       "ThreeStarScore, Background)"},
      {LevelWith(R"(, "enabled": "yes")"), "object '1001': Level: \"enabled\" must be true or false"},
      // The pieces, by the same tables as the game's own levels.
      {R"({"name": "1001", "components": [{"type": "Level"}], "children": 4})", "object '1001': \"children\" must be an array"},
      {LevelWith("", "7"), "object '1001/?': an object entry must be a JSON object"},
      {PieceWith(R"("name": "Wood1", )", ""), "object '1001/?': every object needs a non-empty \"name\""},
      {PieceWith("[1, 0.5]", "[1]"),
       "object '1001/Wood1': \"position\": wrong size: expected an array of 2 to 3 numbers, found 1"},
      {PieceWith("[1, 0.5]", "[1, \"up\"]"),
       "object '1001/Wood1': \"position\": wrong type: expected a number in the array, found a string"},
      {PieceWith("[1, 0.5]", "[1, 1e9]"), "object '1001/Wood1': \"position\": value 1000000000 is over the limit of 10000"},
      {PieceWith(R"("Size": [1, 1])", R"("Size": [1, 1], "Friction": -5)"),
       "object '1001/Wood1': BoxCollider2D: field 'Friction': value -5 is under the least of 0"},
      {PieceWith("BoxCollider2D", "BoxColider2D"), "object '1001/Wood1': unknown component 'BoxColider2D'"},
      {PieceWith(R"("Size": [1, 1])", R"("Size": [1, 1], "Bounce": 1)"),
       "object '1001/Wood1': BoxCollider2D: unknown field 'Bounce' (fields: " +
           ClassRegistry::Find("BoxCollider2D")->FieldNames() + ")"},
      {PieceWith(R"("Size": [1, 1])", R"("Size": 1)"),
       "object '1001/Wood1': BoxCollider2D: field 'Size': wrong type: expected an array of 2 numbers, found a number"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Write("hand-made.json", c.text);
    EXPECT_EQ(GameLine(path, c.text), "SCENE: [" + path + "] " + c.line) << c.text;
    std::string error;
    EXPECT_FALSE(doc.Load(path, error)) << c.text;
    EXPECT_EQ(error, "EDITOR: [" + path + "] " + c.line) << c.text;
    ExpectUntouched(c.text);
  }
  std::string error;
  EXPECT_FALSE(doc.Load(dir.Path().string(), error));
  EXPECT_EQ(error, "EDITOR: [" + dir.Path().string() + "] is a folder, not a file");
}

// What the editor cannot keep of a file the game takes is refused with the editor's own line:
// the game plays such a file, so the line says what the editor lacks, not what is wrong.
TEST_F(LevelFileTest, AFileTheGameTakesButTheEditorCannotKeepIsTheEditorsOwnLine) {
  dir.Write("part.json", Block);
  const struct {
    std::string text, line;
  } cases[] = {
      {R"({"name": "1001", "components": [{"type": "Level"}, {"type": "Health"}]})",
       "the level object's component 2 is not a Level; the editor keeps only that"},
      {LevelWith(R"(, "enabled": false)"), "a Level switched off is not kept by the editor"},
      {LevelWith("", "", R"(, "position": [0, 1])"),
       "the level's \"position\" is not kept by the editor (it keeps name, active, components, children)"},
      {LevelWith("", R"({"include": "part.json"})"), "piece 1 includes another file; the editor keeps pieces only"},
      {PieceWith(R"("position": [1, 0.5])", R"("position": [1, 0.5], "rotation": [10, 0, 0])"),
       "piece 1 ('Wood1'): \"rotation\" must be degrees about z"},
      {PieceWith(R"({"type": "BoxCollider2D", "Size": [1, 1]})", R"({"type": "Rigidbody2D"})"),
       "piece 1 ('Wood1') has no BoxCollider2D, CircleCollider2D or PolygonCollider2D, so the editor cannot place it"},
      {PieceWith(R"("Size": [1, 1])", R"("Size": [1, 0])"),
       "piece 1 ('Wood1'): the BoxCollider2D's \"Size\" must be [width, height], each above 0 and at most 100"},
      {PieceWith(R"("Sprite": {"File": "sprites/brick_wood.png"})", R"("Sprite": {})"),
       "piece 1 ('Wood1') has no SpriteRenderer with a Sprite \"File\""},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Write("hand-made.json", c.text);
    EXPECT_EQ(GameLine(path, c.text), "") << c.text;
    std::string error;
    EXPECT_FALSE(doc.Load(path, error)) << c.text;
    EXPECT_EQ(error, "EDITOR: [" + path + "] " + c.line) << c.text;
    ExpectUntouched(c.text);
  }
}

// Files the editor refused while the game played them: now read as the game reads them.
TEST_F(LevelFileTest, TheEditorReadsTheLevelAsTheGameHasIt) {
  const struct {
    std::string level;
    std::vector<Bird> birds;
    bool inOrder;
    int two, three, background;
  } cases[] = {
      {LevelWith(R"(, "MtnDews": 1, "Doritos": 2)", Block), {Bird::MtnDew, Bird::Dorito, Bird::Dorito}, false, 0, 0, 1},
      // The counts when the list is there but empty, as the game gives them.
      {LevelWith(R"(, "Birds": [], "MtnDews": 1, "Doritos": 2)", Block), {Bird::MtnDew, Bird::Dorito, Bird::Dorito},
       false, 0, 0, 1},
      {LevelWith(R"(, "Birds": ["Sanic", "MtnDew"], "Nukes": 3)", Block), {Bird::Sanic, Bird::MtnDew}, true, 0, 0, 1},
      {LevelWith(R"(, "Birds": [])", Block), {}, true, 0, 0, 1},
      // Star scores the wrong way round or below 0 are the game's to mend (a line as it plays).
      {LevelWith(R"(, "TwoStarScore": -5, "ThreeStarScore": 100)", Block), {}, true, -5, 100, 1},
      {LevelWith(R"(, "Background": 2, "enabled": true)", Block), {}, true, 0, 0, 2},
      // A piece with no position stands at the origin.
      {PieceWith(R"("position": [1, 0.5],)", ""), {}, true, 0, 0, 1},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Write("good.json", c.level);
    EXPECT_EQ(GameLine(path, c.level), "") << c.level;
    std::string error;
    ASSERT_TRUE(doc.LoadText(c.level, path, error)) << error;
    EXPECT_EQ(doc.Birds(), c.birds) << c.level;
    EXPECT_EQ(doc.BirdsInOrder(), c.inOrder) << c.level;
    EXPECT_EQ(doc.TwoStarScore(), c.two) << c.level;
    EXPECT_EQ(doc.ThreeStarScore(), c.three) << c.level;
    EXPECT_EQ(doc.Background(), c.background) << c.level;
    ASSERT_EQ(doc.Pieces().size(), 1u) << c.level;
    EXPECT_TRUE(doc.FindKind(doc.Pieces()[0].Kind)->FromFile);
  }
  EXPECT_EQ(doc.Pieces()[0].Position, Vec2{}) << "the last case";

  // More birds than a level may have: the game plays the first MaxBirds, and so the editor keeps.
  std::string many = R"(, "Birds": [)";
  for (size_t i = 0; i <= Level::MaxBirds; ++i) many += std::string(i ? ", " : "") + (i == 0 ? "\"Sanic\"" : "\"Nuke\"");
  std::string error;
  ASSERT_TRUE(doc.LoadText(LevelWith(many + "]"), "many.json", error)) << error;
  ASSERT_EQ(doc.Birds().size(), Level::MaxBirds);
  EXPECT_EQ(doc.Birds().front(), Bird::Sanic);
}

TEST_F(EditorDocumentTest, AFailedWriteLeavesTheOldFileWhole) {
  const std::string path = (dir.Path() / "mine.json").string();
  std::string error;
  doc.Place("block", {0, 0.5f});
  ASSERT_TRUE(doc.Save(path, "mine", error)) << error;
  const std::string before = ReadAll(path);
  doc.Place("ball", {4, 0.5f});
  // The new text cannot be written whole (past a file-size limit, as on a full disk): the
  // write fails before the old file is touched.
  {
    FileSizeLimit limit(64);
    EXPECT_FALSE(doc.Save(path, "mine", error));
  }
  EXPECT_EQ(error.rfind("EDITOR: [" + path + "] the level cannot be written", 0), 0u) << error;
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(doc.Changed());
  // A folder where the file belongs is refused, not replaced.
  fs::create_directories(dir.Path() / "folder.json");
  EXPECT_FALSE(doc.Save((dir.Path() / "folder.json").string(), "x", error));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
  ASSERT_TRUE(doc.Save(path, "mine", error)) << error;
  EXPECT_NE(ReadAll(path), before);
  EXPECT_FALSE(doc.Changed());
}

}  // namespace
