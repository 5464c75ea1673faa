// A level made with the editor's document from the game's palette, played in the game: it
// opens as a level of the player's own, its pieces stand where they were put and stay
// there, and its birds come in the order it gave them.
#include <map>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "game/editor/EditorDocument.h"
#include "game/flow/GameManager.h"
#include "game/flow/MyLevels.h"
#include "game/physics/BirdManager.h"
#include "platform/core/SceneObject.h"
#include "tests/common/TestHost.h"

namespace {

const std::string Content = std::string(SLINGSHOT_SOURCE_DIR) + "/content/";

TEST(EditorLevelTest, ALevelMadeFromThePalettePlaysInTheGameAsItWasMade) {
  LogCapture quiet;
  TempDir dir;
  EditorDocument doc;
  std::string error;
  ASSERT_TRUE(doc.LoadPalette(Content + "editor/palette.json", error)) << error;
  // Dropped roughly where they go, as a player drags them: a hut of two posts and a beam
  // with a pig inside, a stack of blocks, a pig on a ground block, tnt apart and a stone
  // hanging high.
  doc.Place("wood-post", {18.1f, 0.9f});
  doc.Place("wood-post", {19.4f, 0.6f});
  doc.Place("pig", {18.75f, 0.5f});
  doc.Place("wood-beam", {18.8f, 1.6f});
  doc.Place("stone-block", {22, 0.5f});
  doc.Place("stone-block", {22.1f, 1.3f});
  doc.Place("glass-wall-block", {22.9f, 0.4f});
  doc.Place("ground-2x1", {26, 0.4f});
  doc.Place("pig-big", {26.2f, 1.6f});
  doc.Place("tnt", {24.2f, 0.5f});
  doc.Place("hanging-stone", {22, 6});
  doc.SetBirds({EditorDocument::Bird::Sanic, EditorDocument::Bird::MtnDew, EditorDocument::Bird::Dorito});
  doc.SetBackground(2);
  for (size_t i = 0; i < doc.Pieces().size(); ++i)
    for (size_t j = i + 1; j < doc.Pieces().size(); ++j)
      ASSERT_FALSE(doc.Overlap(doc.Pieces()[i], doc.Pieces()[j])) << i << " and " << j;
  const std::string file = (dir.Path() / "my-hut.json").string();
  ASSERT_TRUE(doc.Save(file, "my-hut", error)) << error;

  AppOptions o;
  o.headless = true;
  o.scene = Content + "scenes/game.json";
  o.dataDir = (dir.Path() / "data").string();
  o.levelFile = file;
  GameApp app(o);
  ASSERT_TRUE(app.Start(error)) << error;
  for (int frame = 0; frame < 600 && !(GameManager::CurrentGameState() == GameState::Start && frame > 2); ++frame)
    ASSERT_TRUE(app.StepFrame());
  const SceneObject* level = MyLevels::Instance() ? MyLevels::Instance()->Find(MyLevels::FirstNumber) : nullptr;
  ASSERT_TRUE(level);
  ASSERT_TRUE(level->ActiveInHierarchy());

  // The pieces by the names the file gave them, in the document's order.
  std::map<std::string, int> numbers;
  std::vector<const SceneObject*> pieces;
  for (const Piece& p : doc.Pieces()) {
    const PieceKind* kind = doc.FindKind(p.Kind);
    const std::string name = kind->Name + std::to_string(++numbers[kind->Name]);
    const SceneObject* piece = level->FindChild(name);
    ASSERT_TRUE(piece) << name;
    EXPECT_NEAR(piece->Position().x, p.Position.x, 2e-3f) << name;
    EXPECT_NEAR(piece->Position().y, p.Position.y, 2e-3f) << name;
    pieces.push_back(piece);
  }
  std::vector<std::string> birds;
  for (const Ref<SceneObject>& b : BirdManager::Instance()->GetCurrentLevelBirds()) birds.push_back(b->Name());
  EXPECT_EQ(birds, (std::vector<std::string>{"Sanic", "MtnDew", "Doritos"}));

  // Left alone for a while nothing moves, breaks or goes off.
  for (int frame = 0; frame < 300; ++frame) ASSERT_TRUE(app.StepFrame());
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_TRUE(pieces[i]->ActiveInHierarchy()) << pieces[i]->Name();
    EXPECT_NEAR(pieces[i]->Position().x, doc.Pieces()[i].Position.x, 0.05f) << pieces[i]->Name();
    EXPECT_NEAR(pieces[i]->Position().y, doc.Pieces()[i].Position.y, 0.05f) << pieces[i]->Name();
  }
  EXPECT_EQ(app.ErrorLines(), 0) << quiet.AllErrors();
}

}  // namespace
