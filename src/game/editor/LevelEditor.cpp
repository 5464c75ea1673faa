#include "game/editor/LevelEditor.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "game/camera/BackgroundController.h"
#include "game/camera/CameraController.h"
#include "game/flow/GameController.h"
#include "game/flow/KeyControls.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MyLevels.h"
#include "platform/core/ContentPath.h"
#include "platform/core/Host.h"
#include "platform/core/LevelProver.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace {
// The function-local static is made on first use, so the folder can be set before any editor
// object exists, and it outlives each of them.
std::string& Folder() {
  static std::string folder;
  return folder;
}

// Palette pictures are content paths ("sprites/pig.png") or bare names ("pig").
std::string SpriteFile(const std::string& picture) {
  // A slash or a dot marks a finished path: "pig" becomes "sprites/pig.png", while "pig.png" is
  // returned as it stands, without the folder.
  if (picture.find('/') != std::string::npos || picture.find('.') != std::string::npos) return picture;
  return "sprites/" + picture + ".png";
}

// A piece's picture at the size the game draws it (a pig's is larger than its body).
Sprite PictureOf(const PieceKind& kind) {
  Sprite s;
  s.File = SpriteFile(kind.Sprite);
  const Vec2 body = kind.Circle ? Vec2{kind.Size.x, kind.Size.x} : kind.Size;
  // The picture size counts only when both sides are positive. A circle of Size.x 0.5 with
  // SpriteSize {0.7, 0} is therefore drawn at its body, 0.5 by 0.5.
  s.Size = kind.SpriteSize.x > 0 && kind.SpriteSize.y > 0 ? kind.SpriteSize : body;
  return s;
}

// An empty or dead reference is passed over, so a scene may leave out any of the screen's parts.
void Show(const Ref<SceneObject>& o, bool show) {
  if (SceneObject* s = o.Get()) s->SetActive(show);
}

void DestroyChildren(SceneObject& parent) {
  Host& host = Host::Current();
  // Walking upward by index relies on Destroy leaving the parent's child list in place until the
  // loop ends.
  for (size_t i = 0; i < parent.ChildCount(); ++i) host.Destroy(parent.Child(i));
}

// The right bound the editor gives the camera: room for a wide level.
constexpr float EditorRightBound = 60;
// The view is lowered by this much while editing, so the ground shows above the palette; by
// a row's height more for each further row of the palette.
constexpr float EditorViewDrop = 1.6f;
// The canvas's height in its units, which the palette's rows are measured in.
constexpr float CanvasHeight = 720;
// Pointer travel, in world units, below which a press and release on a piece is a click.
constexpr float ClickSlop = 0.05f;
// A turn that would push the piece into its neighbour is refused with this line.
constexpr const char* NoRoomToTurn = "NO ROOM TO TURN IT: A PIECE BESIDE IT IS IN THE WAY";
const Color GhostColor{1, 1, 1, 0.55f};
const Color SelectedColor{1, 0.85f, 0.35f, 1};
const Color PaletteLabelColor{0.2f, 0.1f, 0.04f, 1};  // the editor's dark brown on the strip's parchment
}  // namespace

void LevelEditor::Describe(ClassBuilder<LevelEditor>& c) {
  c.Field("View", &LevelEditor::View)
      .Field("Palette", &LevelEditor::Palette)
      .Field("BirdsRow", &LevelEditor::BirdsRow)
      .Field("Status", &LevelEditor::Status)
      .Field("NameText", &LevelEditor::NameText)
      .Field("BackgroundText", &LevelEditor::BackgroundText)
      .Field("ProveBar", &LevelEditor::ProveBar)
      .Field("ProveText", &LevelEditor::ProveText)
      .Field("ProveTrack", &LevelEditor::ProveTrack)
      .Field("Proven", &LevelEditor::Proven)
      .Field("PaletteFile", &LevelEditor::PaletteFile)
      .Field("BirdPictures", &LevelEditor::BirdPictures)
      .Field("PaletteButtonSize", &LevelEditor::PaletteButtonSize)
      .Field("PaletteLabelSize", &LevelEditor::PaletteLabelSize)
      .Field("BirdIconSize", &LevelEditor::BirdIconSize)
      .Method("Open", &LevelEditor::Open)
      .Method("Home", &LevelEditor::Home)
      .Method("Undo", &LevelEditor::Undo)
      .Method("Redo", &LevelEditor::Redo)
      .Method("Turn", &LevelEditor::Turn)
      .Method("TurnBack", &LevelEditor::TurnBack)
      .Method("Delete", &LevelEditor::Delete)
      .Method("Rope", &LevelEditor::Rope)
      .Method("Hinge", &LevelEditor::Hinge)
      .Method("AddBird", &LevelEditor::AddBird)
      .Method("RemoveBird", &LevelEditor::RemoveBird)
      .Method("SwitchBackground", &LevelEditor::SwitchBackground)
      .Method("Save", &LevelEditor::Save)
      .Method("OpenNext", &LevelEditor::OpenNext)
      .Method("Test", &LevelEditor::Test)
      .Method("Prove", &LevelEditor::Prove);
}

void LevelEditor::SetLevelsFolder(std::string folder) { Folder() = std::move(folder); }
const std::string& LevelEditor::LevelsFolder() { return Folder(); }

void LevelEditor::OnCreate() {
  _instance = Ref<LevelEditor>(this);
  // Escape leaves the editor before the screens under it see the key.
  KeyControls::BackPressed().Subscribe([editor = Ref<LevelEditor>(this)](bool& done) {
    if (LevelEditor* e = editor.Get(); e && !done) done = e->Back();
  });
}

void LevelEditor::OnStart() {
  Host& host = Host::Current();
  // Holder for the piece pictures. Rebuild destroys everything under it, so the ghost is kept
  // outside as an object of its own.
  _world = Ref<SceneObject>(host.CreateObject("EditorPieces"));
  SceneObject* ghost = host.CreateObject("EditorGhost");
  SpriteRenderer* r = ghost->AddComponent<SpriteRenderer>();
  r->Color = GhostColor;
  r->SortingLayerName = "Foreground";
  // Same sorting layer as the pieces, which use order 1, so the ghost has the higher order while
  // it is dragged across them.
  r->SortingOrder = 10;
  ghost->SetActive(false);
  _ghost = Ref<SceneObject>(ghost);
  Show(View, false);
}

void LevelEditor::OnDestroy() {
  // Clears the shared instance only if it is still this object; a newer editor that has already
  // registered itself in OnCreate stays registered.
  if (_instance->Get() == this) _instance = Ref<LevelEditor>();
}

void LevelEditor::LoadPalette() {
  if (_paletteLoaded) return;
  // Set before the attempt, so a missing or bad palette is reported once per Reset and not tried
  // again until the next one.
  _paletteLoaded = true;
  std::string path, error;
  if (!ContentPath::Resolve(Host::Current().Options().contentRoot, PaletteFile, path)) {
    Log::Error("EDITOR: [" + PaletteFile + "] the palette file lies outside the content folder");
    return;
  }
  if (!_doc.LoadPalette(path, error)) {
    Log::Error(error);
    return;
  }
  BuildPalette();
}

void LevelEditor::BuildPalette() {
  SceneObject* strip = Palette.Get();
  if (!strip) return;
  DestroyChildren(*strip);
  _paletteButtons.clear();
  Host& host = Host::Current();
  const std::vector<PieceKind>& kinds = _doc.Palette();
  // Each kind is a cell: its button with the piece's picture, and its short name under it
  // (the cell is what takes the press, name included).
  const float cellWidth = PaletteButtonSize + 4, cellHeight = PaletteButtonSize + PaletteLabelSize + 2;
  const float step = cellWidth + 2, rowStep = cellHeight + 4;
  // As many rows of at most PaletteRow cells as the pieces need, as even as they go; the
  // strip grows upwards by a row for each one past the first.
  const size_t rows = kinds.empty() ? 1 : (kinds.size() + PaletteRow - 1) / PaletteRow;
  const size_t perRow = (kinds.size() + rows - 1) / rows;
  if (UIElement* panel = strip->Parent() ? strip->Parent()->GetComponent<UIElement>() : nullptr) {
    if (_stripHeight <= 0) _stripHeight = panel->Size.y, _stripY = panel->Position.y;
    const float extra = rowStep * static_cast<float>(rows - 1);
    _paletteExtra = extra;
    panel->Size.y = _stripHeight + extra;
    panel->Position.y = _stripY - extra / 2;
  }
  const float buttonY = -0.5f * (cellHeight - PaletteButtonSize);  // canvas y grows downwards
  for (size_t i = 0; i < kinds.size(); ++i) {
    const PieceKind& kind = kinds[i];
    const size_t row = i / perRow, column = i % perRow;
    const size_t inRow = std::min(perRow, kinds.size() - row * perRow);
    SceneObject* b = host.CreateObject(kind.Id, strip);
    Image* cell = b->AddComponent<Image>();
    cell->Color = {1, 1, 1, 0};
    cell->Position = {step * (static_cast<float>(column) - 0.5f * static_cast<float>(inRow - 1)),
                      rowStep * (static_cast<float>(row) - 0.5f * static_cast<float>(rows - 1))};
    cell->Size = {cellWidth, cellHeight};
    Image* back = host.CreateObject("Button", b)->AddComponent<Image>();
    back->Sprite.File = "sprites/ui_button_small.png";
    back->RaycastTarget = false;
    back->Position = {0, buttonY};
    back->Size = {PaletteButtonSize, PaletteButtonSize};
    // The piece's picture inside the button, at its proportions.
    SceneObject* pic = host.CreateObject("Picture", b);
    Image* image = pic->AddComponent<Image>();
    image->Sprite.File = SpriteFile(kind.Sprite);
    image->RaycastTarget = false;
    const float longest = std::max({kind.Size.x, kind.Size.y, 0.01f});
    const float fit = (PaletteButtonSize - 18) / longest;
    image->Position = {0, buttonY};
    image->Size = {std::max(6.0f, kind.Size.x * fit), std::max(6.0f, (kind.Circle ? kind.Size.x : kind.Size.y) * fit)};
    Text* label = host.CreateObject("Label", b)->AddComponent<Text>();
    label->Value = kind.Short;
    label->FontSize = PaletteLabelSize;
    label->Color = PaletteLabelColor;
    label->RaycastTarget = false;
    label->Position = {0, 0.5f * (cellHeight - PaletteLabelSize - 2)};
    label->Size = {cellWidth, PaletteLabelSize + 2};
    _paletteButtons.emplace_back(kind.Id, Ref<SceneObject>(b));
  }
}

// ---- opening and closing

void LevelEditor::Reset() {
  // A fresh document has no palette of its own, so the loaded flag is dropped and the palette read
  // again before a caller loads a level into it.
  _doc = EditorDocument();
  _paletteLoaded = false;
  LoadPalette();
  _selected = -1;
  _drag = Drag::None;
  _savePath.clear();
  // Only a name to show for now: with _savePath empty, SaveTo looks for a free name again at the
  // first save.
  _name = FreeName();
  ShowProof(false, false);
  if (Text* t = ProveText.Get()) t->Value.clear();
}

void LevelEditor::Open() {
  Reset();
  ShowEditor();
  SetStatus("DRAG A PIECE INTO THE WORLD");
}

void LevelEditor::OpenFile(const std::string& path) {
  Reset();
  std::string error;
  if (_doc.Load(path, error)) {
    // Set only after a successful load. After a failed one it stays empty, so the next save makes
    // a new file and leaves the unreadable one alone.
    _savePath = path;
    _name = std::filesystem::path(path).stem().string();
    SetStatus("OPENED " + _name);
  } else {
    Log::Error(error);
    SetStatus("THAT FILE COULD NOT BE READ: A NEW LEVEL");
  }
  ShowEditor();
}

void LevelEditor::OpenNext() {
  const MyLevels* mine = MyLevels::Instance();
  if (!mine || mine->Count() == 0) return SetStatus("NO LEVELS OF YOUR OWN YET: SAVE ONE FIRST");
  if (_doc.Changed() && !_dropAsked) {
    SetStatus("NOT SAVED: SAVE FIRST, OR OPEN AGAIN TO DROP THE CHANGES");
    // Must follow SetStatus, which clears this flag. The second press then finds it set and goes
    // on; any status line shown in between makes the warning start over.
    _dropAsked = true;  // until anything else is done
    return;
  }
  // 0 stands for a level that is not in the player's list, either never saved or unknown to it.
  const int current = _savePath.empty() ? 0 : mine->NumberOf(std::filesystem::path(_savePath).stem().string());
  int next = current ? mine->Next(current) : 0;
  // Reached from a new level and also when Next gives 0, so stepping past the end starts again at
  // the first entry. The list is known not to be empty from the check at the top.
  if (!next) next = mine->Entries().front().Number;
  OpenFile(mine->EntryOf(next)->File);
}

// Levels are matched by object name, so 7 looks for a Level object named "7"; if several match,
// the last one is taken. _savePath is left empty on every path, which is what sends a later save
// to a new file.
void LevelEditor::OpenSceneLevel(int number) {
  Reset();
  const LevelManager* levels = LevelManager::Instance();
  const SceneObject* level = nullptr;
  if (levels)
    for (const Ref<SceneObject>& ref : levels->Levels())
      if (const SceneObject* o = ref.Get(); o && o->GetComponent<Level>() && o->Name() == std::to_string(number)) level = o;
  std::string error;
  if (!level || level->SourceFile().empty()) {
    Log::Error("EDITOR: [level " + std::to_string(number) + "] the scene has no level file of that number");
    SetStatus("NO LEVEL " + std::to_string(number) + ": A NEW LEVEL");
  } else if (!_doc.Load(level->SourceFile(), error)) {
    Log::Error(error);
    SetStatus("LEVEL " + std::to_string(number) + " COULD NOT BE READ: A NEW LEVEL");
  } else {
    // Saved as a new level of the player's: the game's own files are never written.
    SetStatus("A NEW LEVEL FROM LEVEL " + std::to_string(number));
  }
  ShowEditor();
}

void LevelEditor::ShowScenery() {
  GameController* game = GameController::Instance();
  if (BackgroundController* backgrounds = BackgroundController::Instance(); backgrounds && game)
    backgrounds->ShowEpisode(game->SceneryEpisode());
}

void LevelEditor::ShowEditor() {
  _open = true;
  if (GameController* game = GameController::Instance()) {
    game->ForgetTry();
    if (SceneObject* start = game->StartView.Get()) start->SetActive(false);
    game->ActivateLevels(false);
    game->SetCurrentEpisode(_doc.Background());
  }
  ShowScenery();
  Show(View, true);
  if (Camera* camera = Camera::Main(); camera && !_viewSaved) {
    SceneObject& view = camera->Owner();
    _savedView = view.Position();
    _savedSize = camera->OrthographicSize;
    _viewSaved = true;
    const float rowDrop = _paletteExtra * 2 * camera->OrthographicSize / CanvasHeight;
    view.SetPosition(_savedView - Vec3{0, EditorViewDrop + rowDrop, 0});
  }
  if (CameraController* camera = CameraController::Instance()) {
    if (SceneObject* marker = camera->BottomRightBounds.Get()) {
      if (!_rightBoundSaved) _savedRightBound = marker->Position().x, _rightBoundSaved = true;
      const Vec3 p = marker->Position();
      marker->SetPosition({EditorRightBound, p.y, p.z});
    }
  }
  Show(_world, true);
  Rebuild();
  RebuildBirds();
  UpdateTexts();
  Trace::Event("editor", {{"open", _name}});
}

// Returns false when the editor is not showing, which includes the time a test is being played, so
// the caller can use the key for something else.
bool LevelEditor::Back() {
  if (!_open) return false;
  _open = false;
  _drag = Drag::None;
  Show(View, false);
  Show(_world, false);
  Show(_ghost, false);
  // Cancels only a proof this editor started and has not yet collected.
  if (LevelProver* prover = LevelProver::Find(); prover && _proving) prover->Cancel();
  _proving = false;
  RestoreView();
  if (GameController* game = GameController::Instance()) game->ReturnHome();
  return true;
}

void LevelEditor::RestoreView() {
  // Position and zoom are put back only if ShowEditor saved them, so a call without a saved view
  // leaves the camera as it is.
  if (Camera* camera = Camera::Main(); camera && _viewSaved) {
    camera->Owner().SetPosition(_savedView);
    camera->OrthographicSize = _savedSize;
  }
  // Cleared so that the next ShowEditor records the game's camera afresh.
  _viewSaved = false;
  if (CameraController* camera = CameraController::Instance(); camera && _rightBoundSaved)
    if (SceneObject* marker = camera->BottomRightBounds.Get()) {
      const Vec3 p = marker->Position();
      marker->SetPosition({_savedRightBound, p.y, p.z});
    }
  _rightBoundSaved = false;
}

// ---- what the screen shows

SceneObject* LevelEditor::MakePieceView(const std::string& name, const Piece& piece, SceneObject* parent) {
  const PieceKind* kind = _doc.FindKind(piece.Kind);
  SceneObject* o = Host::Current().CreateObject(name, parent);
  o->SetPosition({piece.Position.x, piece.Position.y, 0});
  o->SetLocalEulerAngles({0, 0, piece.Angle});
  SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
  // A piece whose kind is not in the palette still gets an object, only without a picture, so
  // names and indices keep matching.
  if (kind) r->Sprite = PictureOf(*kind);
  r->SortingLayerName = "Foreground";
  r->SortingOrder = 1;
  return o;
}

void LevelEditor::Rebuild() {
  SceneObject* world = _world.Get();
  if (!world) return;
  DestroyChildren(*world);
  const std::vector<Piece>& pieces = _doc.Pieces();
  if (_selected >= static_cast<int>(pieces.size())) _selected = -1;
  for (size_t i = 0; i < pieces.size(); ++i) {
    SceneObject* o = MakePieceView(std::to_string(i), pieces[i], world);
    if (static_cast<int>(i) == _selected) o->GetComponent<SpriteRenderer>()->Color = SelectedColor;
  }
  // Each joint as a line from the piece to what holds it: brown for a rope, a short dark pin
  // line to the hinge's point for a hinge.
  Host& host = Host::Current();
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t j = 0; j < pieces[i].Joints.size(); ++j) {
      const PieceJoint& joint = pieces[i].Joints[j];
      const Piece& piece = pieces[i];
      const float a = piece.Angle * DegToRad;
      const Vec2 anchor = piece.Position + Vec2{joint.Anchor.x * std::cos(a) - joint.Anchor.y * std::sin(a),
                                                joint.Anchor.x * std::sin(a) + joint.Anchor.y * std::cos(a)};
      const bool toPiece = joint.Other >= 0 && static_cast<size_t>(joint.Other) < pieces.size();
      Vec2 other = toPiece ? pieces[static_cast<size_t>(joint.Other)].Position : joint.WorldPoint;
      if (joint.JointKind == PieceJoint::Kind::Hinge) other = anchor;
      SceneObject* o = host.CreateObject("Joint" + std::to_string(i) + "_" + std::to_string(j), world);
      LineRenderer* line = o->AddComponent<LineRenderer>();
      const bool rope = joint.JointKind == PieceJoint::Kind::Rope;
      line->Color = rope ? Color{0.36f, 0.23f, 0.11f, 1} : Color{0.15f, 0.15f, 0.2f, 1};
      line->Width = rope ? 0.06f : 0.16f;
      line->DotSpacing = rope ? 0 : 0.2f;
      line->OutlineColor = Color{1, 0.85f, 0.35f, 1};
      line->SortingLayerName = "Foreground";
      line->SortingOrder = rope ? 0 : 2;
      line->Positions = {{anchor.x, anchor.y, 0}, {other.x, other.y, 0}};
    }
  UpdateTexts();
}

void LevelEditor::RebuildBirds() {
  SceneObject* row = BirdsRow.Get();
  if (!row) return;
  DestroyChildren(*row);
  Host& host = Host::Current();
  const std::vector<EditorDocument::Bird>& birds = _doc.Birds();
  for (size_t i = 0; i < birds.size(); ++i) {
    SceneObject* icon = host.CreateObject(std::to_string(i + 1), row);
    Image* image = icon->AddComponent<Image>();
    const size_t kind = static_cast<size_t>(birds[i]);
    // A bird without an entry in BirdPictures keeps a plain icon instead of reading past the end
    // of the list.
    if (kind < BirdPictures.size()) image->Sprite = BirdPictures[kind];
    image->RaycastTarget = false;
    // Half a step in, then one step each: with the default size of 44 the icons are centred at 24,
    // 72, 120.
    image->Position = {(static_cast<float>(i) + 0.5f) * (BirdIconSize + 4), 0};
    image->Size = {BirdIconSize, BirdIconSize};
  }
}

void LevelEditor::UpdateTexts() {
  if (Text* t = NameText.Get()) t->Value = _name + (_doc.Changed() ? " *" : "");
  if (Text* t = BackgroundText.Get()) t->Value = "SCENERY " + std::to_string(_doc.Background());
}

// Each new line also withdraws OpenNext's permission to drop unsaved edits.
void LevelEditor::SetStatus(const std::string& line) {
  _dropAsked = false;
  if (Text* t = Status.Get()) t->Value = line;
}

// ---- the buttons

void LevelEditor::Undo() {
  if (!_doc.CanUndo()) return SetStatus("NOTHING TO UNDO");
  _doc.Undo();
  // After an undo the same index may belong to another piece, so the selection is cleared and not
  // carried over; Redo does the same.
  _selected = -1;
  Rebuild();
  RebuildBirds();
}

void LevelEditor::Redo() {
  if (!_doc.CanRedo()) return SetStatus("NOTHING TO REDO");
  _doc.Redo();
  _selected = -1;
  Rebuild();
  RebuildBirds();
}

void LevelEditor::Turn() { TurnBy(1); }
void LevelEditor::TurnBack() { TurnBy(-1); }

void LevelEditor::TurnBy(int steps) {
  if (_selected < 0) return SetStatus("SELECT A PIECE TO TURN");
  if (!_doc.Turn(_selected, steps)) SetStatus(NoRoomToTurn);
  Rebuild();
}

void LevelEditor::Rope() { StartTying(PieceJoint::Kind::Rope); }
void LevelEditor::Hinge() { StartTying(PieceJoint::Kind::Hinge); }

void LevelEditor::StartTying(PieceJoint::Kind kind) {
  if (_tying) {
    _tying.reset();
    return SetStatus("NOTHING TIED");
  }
  if (_selected < 0) return SetStatus("SELECT A PIECE TO TIE");
  if (!_doc.Pieces()[static_cast<size_t>(_selected)].Joints.empty()) {
    _doc.Disconnect(_selected);
    Rebuild();
    return SetStatus("UNTIED");
  }
  _tying = kind;
  SetStatus(kind == PieceJoint::Kind::Rope ? "CLICK WHAT TO HANG IT FROM: A PIECE, OR THE SKY"
                                           : "CLICK WHAT TO PIN IT TO: A PIECE, OR THE SKY");
}

void LevelEditor::Tie(Vec2 world) {
  const PieceJoint::Kind kind = *_tying;
  _tying.reset();
  if (_selected < 0) return;
  const int other = _doc.PieceAt(world);
  if (!_doc.Connect(_selected, kind, other, world))
    return SetStatus(other == _selected ? "A PIECE CANNOT BE TIED TO ITSELF" : "ONLY PIECES THAT MOVE CAN BE TIED");
  SetStatus(kind == PieceJoint::Kind::Rope ? "ROPE TIED" : "HINGE PINNED");
  Rebuild();
}

void LevelEditor::Delete() {
  if (_selected < 0) return SetStatus("SELECT A PIECE TO DELETE");
  _doc.Remove(_selected);
  _selected = -1;
  Rebuild();
}

void LevelEditor::AddBird(int kind) {
  // The number arrives as a plain int from a button, so it is checked before the cast; Dorito is
  // the highest kind accepted.
  if (kind < 0 || kind > static_cast<int>(EditorDocument::Bird::Dorito)) {
    Log::Error("EDITOR: [" + LogName() + "] there is no bird of kind " + std::to_string(kind));
    return;
  }
  // Edits a copy and hands the whole row back through SetBirds, so the change passes through the
  // document.
  std::vector<EditorDocument::Bird> birds = _doc.Birds();
  birds.push_back(static_cast<EditorDocument::Bird>(kind));
  _doc.SetBirds(std::move(birds));
  RebuildBirds();
  UpdateTexts();
}

void LevelEditor::RemoveBird() {
  std::vector<EditorDocument::Bird> birds = _doc.Birds();
  if (birds.empty()) return SetStatus("NO BIRDS TO REMOVE");
  birds.pop_back();
  _doc.SetBirds(std::move(birds));
  RebuildBirds();
  UpdateTexts();
}

void LevelEditor::SwitchBackground() {
  _doc.SetBackground(_doc.Background() == 1 ? 2 : 1);
  if (GameController* game = GameController::Instance()) game->SetCurrentEpisode(_doc.Background());
  ShowScenery();
  UpdateTexts();
}

std::string LevelEditor::LevelFile(int n) const {
  return (std::filesystem::path(Folder()) / ("my-level-" + std::to_string(n) + ".json")).string();
}

std::string LevelEditor::FreeName() const {
  for (int n = 1;; ++n) {
    std::error_code ec;
    if (Folder().empty() || !std::filesystem::exists(LevelFile(n), ec)) return "my-level-" + std::to_string(n);
  }
}

bool LevelEditor::SaveTo(std::string& error) {
  if (_savePath.empty()) {
    if (Folder().empty()) {
      error = "EDITOR: [" + _name + "] there is no data folder to save levels in";
      return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(Folder(), ec);
    if (ec) {
      error = "EDITOR: [" + Folder() + "] cannot make the levels folder: " + ec.message();
      return false;
    }
    // The name shown may have been taken meanwhile (another copy of the game saving): the
    // file is the first name free when it is written.
    if (!_doc.SaveNew([this](int n) { return LevelFile(n); }, _savePath, error)) return false;
    _name = _doc.LevelName();
  } else if (!_doc.Save(_savePath, _name, error)) {
    return false;
  }
  Trace::Event("editor", {{"saved", _savePath}});
  return true;
}

void LevelEditor::Save() {
  std::string error;
  if (!SaveTo(error)) {
    Log::Error(error);
    return SetStatus("NOT SAVED: SEE THE LOG");
  }
  Log::Info("EDITOR: saved " + _savePath);
  // On the MY LEVELS map at once, not from the next start.
  if (MyLevels* mine = MyLevels::Instance()) mine->AddFile(_savePath);
  SetStatus("SAVED " + _name);
  UpdateTexts();
}

// Birds are checked first, so an empty level asks for a bird before a pig. Pigs are recognised by
// their kind's tag, and pieces of an unknown kind do not count.
std::string LevelEditor::Unplayable() const {
  if (_doc.Birds().empty()) return "ADD A BIRD FIRST";
  for (const Piece& piece : _doc.Pieces())
    if (const PieceKind* kind = _doc.FindKind(piece.Kind); kind && kind->Tag == "Pig") return {};
  return "ADD A PIG FIRST";
}

void LevelEditor::Test() {
  // A level without a bird or a pig would end before it began.
  if (std::string why = Unplayable(); !why.empty()) return SetStatus(why);
  std::string error;
  if (!SaveTo(error)) {
    Log::Error(error);
    return SetStatus("NOT SAVED, SO NOT TESTED: SEE THE LOG");
  }
  UpdateTexts();
  MyLevels* mine = MyLevels::Instance();
  GameController* game = GameController::Instance();
  const int number = mine ? mine->AddFile(_savePath) : 0;
  if (number == 0 || !game) {
    if (!mine) Log::Error("EDITOR: [" + LogName() + "] the scene has no player's levels to test this one as");
    return SetStatus("NOT TESTED: SEE THE LOG");
  }
  // The editor steps aside; the result screen's MAP or NEXT, or leaving, brings it back.
  _open = false;
  _drag = Drag::None;
  Show(View, false);
  Show(_world, false);
  Show(_ghost, false);
  RestoreView();
  Trace::Event("editor", {{"test", _savePath}});
  // Called back by the game when the try ends; the editor may be gone by then.
  auto back = [editor = Ref<LevelEditor>(this)] {
    if (LevelEditor* e = editor.Get()) e->ReturnFromTest();
  };
  if (!game->TryLevel(number, back)) {
    ShowEditor();
    SetStatus("NOT TESTED: SEE THE LOG");
  }
}

bool LevelEditor::Testing() const {
  const GameController* game = GameController::Instance();
  return game && game->TryingLevel();
}

void LevelEditor::ReturnFromTest() {
  ShowEditor();
  SetStatus("BACK FROM TESTING " + _name);
}

void LevelEditor::Prove() {
  LevelProver* prover = LevelProver::Find();
  if (!prover) return SetStatus("THIS VERSION OF THE GAME CANNOT PROVE LEVELS");
  if (std::string why = Unplayable(); !why.empty()) return SetStatus(why);
  std::string error;
  if (!SaveTo(error)) {
    Log::Error(error);
    return SetStatus("NOT SAVED, SO NOT PROVED: SEE THE LOG");
  }
  UpdateTexts();
  if (!prover->Start(_savePath, error)) {
    Log::Error(error);
    return SetStatus("THE PROOF DID NOT START: SEE THE LOG");
  }
  // Turns on the polling in UpdateProof, which reads the progress and collects the result on later
  // frames.
  _proving = true;
  ShowProof(true, false);
  if (Text* t = ProveText.Get()) t->Value = "PROVING...";
  SetStatus("PROVING " + _name);
  Trace::Event("editor", {{"prove", _savePath}});
}

void LevelEditor::UpdateProof() {
  if (!_proving) return;
  LevelProver* prover = LevelProver::Find();
  if (!prover) {
    _proving = false;
    return;
  }
  const float progress = std::clamp(prover->Progress(), 0.0f, 1.0f);
  if (SceneObject* bar = ProveBar.Get()) {
    if (Image* fill = bar->GetComponent<Image>()) {
      // The fill grows from the bar's left edge.
      static constexpr float Width = 300;
      fill->Size.x = Width * progress;
      fill->Position.x = -Width * 0.5f + fill->Size.x * 0.5f;
    }
  }
  std::optional<LevelProver::Result> result = prover->TakeResult();
  if (!result) return;
  _proving = false;
  ShowProof(false, result->Error.empty() && result->Won);
  std::string line;
  bool starsSaved = false;
  if (!result->Error.empty()) {
    Log::Error("EDITOR: [" + _savePath + "] the proof could not run: " + result->Error);
    line = "THE PROOF FAILED: " + result->Error;
  } else if (result->Won) {
    // The figure itself is for developers: it goes to the log line and the trace.
    line = "WON WITH " + std::to_string(result->BirdsNeeded) + " OF " + std::to_string(result->BirdsGiven) + " BIRDS, " +
           EditorDocument::DifficultyWords(static_cast<float>(result->Difficulty)) + ", STARS AT " +
           std::to_string(result->TwoStarScore) + " AND " + std::to_string(result->ThreeStarScore);
    // The proposed thresholds go into the level at once, saved, unless it was edited while
    // the proof ran: the proof was of the file as it was saved.
    if (!_doc.Changed() && result->TwoStarScore > 0) {
      _doc.SetStarScores(result->TwoStarScore, result->ThreeStarScore);
      std::string error;
      if (SaveTo(error)) starsSaved = true;
      else Log::Error(error);
    } else if (_doc.Changed()) {
      line += " (EDITED SINCE: PROVE AGAIN FOR ITS STARS)";
    }
  } else {
    line = "NOT WON WITH " + std::to_string(result->BirdsGiven) + " BIRDS";
  }
  if (Text* t = ProveText.Get()) t->Value = line;
  SetStatus(result->Error.empty() && result->Won ? "PROVED " + _name + (starsSaved ? ": ITS STARS ARE SAVED" : "")
                                                 : "NOT PROVED " + _name);
  UpdateTexts();
  char figure[48] = "";
  if (result->Error.empty() && result->Won) std::snprintf(figure, sizeof figure, " (difficulty %.2f)", result->Difficulty);
  Log::Info("EDITOR: proof of " + _savePath + ": " + line + figure);
  TraceProof(*result);
}

void LevelEditor::TraceProof(const LevelProver::Result& result) {
  // Proved or not is a yes or no; why not is a field of its own, for a tool to read.
  if (result.Error.empty() && result.Won)
    Trace::Event("editor", {{"proved", true},
                            {"difficulty", result.Difficulty},
                            {"birds", result.BirdsNeeded},
                            {"twoStars", result.TwoStarScore},
                            {"threeStars", result.ThreeStarScore}});
  else
    Trace::Event("editor", {{"proved", false},
                            {"reason", result.Error.empty() ? "not won" : result.Error},
                            {"difficulty", result.Difficulty},
                            {"given", result.BirdsGiven}});
}

void LevelEditor::ShowProof(bool running, bool won) {
  Show(ProveTrack, running);
  Show(Proven, won);
  // Empties the bar, so a new proof does not begin with the last one's fill.
  if (Image* fill = ProveBar.Get() ? ProveBar.Get()->GetComponent<Image>() : nullptr) fill->Size.x = 0;
}

// ---- the pointer and the keys

std::string LevelEditor::PaletteKindAt(Vec2 screen) const {
  // Buttons in a hidden part of the screen are passed over, since their rectangles could still
  // contain the point.
  for (const auto& [id, ref] : _paletteButtons)
    if (const SceneObject* o = ref.Get(); o && o->ActiveInHierarchy())
      if (const UIElement* e = o->GetComponent<UIElement>(); e && e->ScreenRect().Contains(screen)) return id;
  return {};
}

bool LevelEditor::OverPalette(Vec2 screen) const {
  const SceneObject* strip = Palette.Get();
  if (!strip) return false;
  // The background panel is the strip's parent, not the strip. The buttons are tested as well, so
  // one that reaches beyond the panel still counts as palette.
  const SceneObject* panel = strip->Parent();
  const UIElement* e = panel ? panel->GetComponent<UIElement>() : nullptr;
  return (e && e->ScreenRect().Contains(screen)) || !PaletteKindAt(screen).empty();
}

// Keys come before the pointer, so a Delete or an undo during a drag has already cleared the
// selection when HandlePointer looks at it.
void LevelEditor::OnUpdate() {
  if (!_open) return;
  UpdateProof();
  HandleKeys();
  HandleWheel();
  HandlePointer();
}

void LevelEditor::HandleKeys() {
  uint8_t mods = 0;
  if (Input::KeyPressed(EditKey::R, &mods)) {
    if (mods & ModShift) TurnBack();
    else Turn();
  }
  if (Input::KeyPressed(EditKey::Delete) || Input::KeyPressed(EditKey::Backspace)) Delete();
  // The key test stands first because it also fills in mods, which the second half reads.
  if (Input::KeyPressed(EditKey::Z, &mods) && (mods & ModCtrl)) {
    if (mods & ModShift) Redo();
    else Undo();
  }
  if (Input::KeyPressed(EditKey::Y, &mods) && (mods & ModCtrl)) Redo();
}

void LevelEditor::HandleWheel() {
  const float wheel = Input::WheelDelta();
  if (wheel == 0) return;
  Camera* camera = Camera::Main();
  const CameraController* controller = CameraController::Instance();
  if (!camera || !controller) return;
  // A positive wheel shrinks the orthographic size, which zooms in, and the controller's own
  // limits hold at both ends.
  camera->OrthographicSize = std::clamp(camera->OrthographicSize - wheel * CameraController::WheelZoomSpeed,
                                        controller->MinZoom, controller->MaxZoom);
}

void LevelEditor::HandlePointer() {
  const Vec2 screen = Input::PointerPosition();
  const Vec3 w3 = Input::ScreenToWorld(screen);
  const Vec2 world{w3.x, w3.y};
  SceneObject* ghost = _ghost.Get();

  if (Input::PointerPressed()) {
    _dragStart = world;
    _dragMoved = false;
    if (std::string kind = PaletteKindAt(screen); !kind.empty()) {
      _drag = Drag::NewPiece;
      _dragKind = kind;
      if (ghost) {
        const PieceKind* k = _doc.FindKind(kind);
        SpriteRenderer* r = ghost->GetComponent<SpriteRenderer>();
        if (k && r) r->Sprite = PictureOf(*k);
      }
    } else if (Input::IsPointerOverUI()) {
      _drag = Drag::None;  // a button: it answers the click itself
    } else if (_tying) {
      _drag = Drag::None;  // the click says what the selection is tied to
      Tie(world);
    } else if (int index = _doc.PieceAt(world); index >= 0) {
      const Piece& piece = _doc.Pieces()[index];
      const bool turn = (Input::ModifiersHeld() & ModCtrl) && index == _selected;
      _selected = index;
      _grabOffset = piece.Position - world;
      _drag = turn ? Drag::TurnPiece : Drag::MovePiece;
      _turnStart = std::atan2(world.y - piece.Position.y, world.x - piece.Position.x);
      Rebuild();
    } else {
      if (_selected >= 0) {
        _selected = -1;
        Rebuild();
      }
      _drag = Drag::Pan;
    }
  }

  if (_drag == Drag::None) return;
  if (std::fabs(world.x - _dragStart.x) > ClickSlop || std::fabs(world.y - _dragStart.y) > ClickSlop) _dragMoved = true;
  const bool released = Input::PointerReleased();
  const bool free = (Input::ModifiersHeld() & ModCtrl) != 0;

  switch (_drag) {
    case Drag::NewPiece: {
      // Over the palette, or any other part of the screen's controls, nothing is placed.
      const bool overPalette = OverPalette(screen) || Input::IsPointerOverUI();
      if (ghost) {
        const Vec2 at = free ? _doc.Settle(_dragKind, world, 0) : _doc.Settle(_dragKind, _doc.Snap(_dragKind, world, 0), 0);
        ghost->SetActive(!overPalette && !released);
        ghost->SetPosition({at.x, at.y, 0});
        ghost->SetLocalEulerAngles({0, 0, 0});
      }
      if (released) {
        // Let go over the palette: the piece goes back, nothing is placed.
        if (!overPalette) {
          const int index = _doc.Place(_dragKind, world, free);
          if (index >= 0) _selected = index;
          Rebuild();
        }
      }
      break;
    }
    case Drag::MovePiece: {
      if (_selected < 0) break;
      const Vec2 target = world + _grabOffset;
      if (ghost && _dragMoved && !released) {
        // The piece's picture follows the pointer, snapped; the document moves on release.
        const Piece& piece = _doc.Pieces()[_selected];
        const Vec2 snapped = free ? target : _doc.Snap(piece.Kind, target, piece.Angle, _selected);
        const Vec2 at = _doc.Settle(piece.Kind, snapped, piece.Angle, _selected);
        if (SceneObject* view = _world.Get() ? _world.Get()->FindChild(std::to_string(_selected)) : nullptr)
          view->SetPosition({at.x, at.y, 0});
      }
      if (released && _dragMoved) {
        _doc.Move(_selected, target, free);
        Rebuild();
      }
      break;
    }
    case Drag::TurnPiece: {
      if (_selected < 0) break;
      const Piece& piece = _doc.Pieces()[_selected];
      const float now = std::atan2(world.y - piece.Position.y, world.x - piece.Position.x);
      const float degrees = (now - _turnStart) * 180.0f / 3.14159265f;
      if (SceneObject* view = _world.Get() ? _world.Get()->FindChild(std::to_string(_selected)) : nullptr)
        view->SetLocalEulerAngles({0, 0, piece.Angle + degrees});
      if (released && _dragMoved) {
        if (!_doc.TurnFree(_selected, degrees)) SetStatus(NoRoomToTurn);
        Rebuild();
      }
      break;
    }
    case Drag::Pan: {
      // The world point under the pointer stays under it, sideways; the camera keeps its bounds.
      if (Camera* camera = Camera::Main(); camera && Input::PointerHeld()) {
        SceneObject& view = camera->Owner();
        const Vec3 p = view.Position();
        view.SetPosition({p.x - (world.x - _dragStart.x), p.y, p.z});
      }
      break;
    }
    case Drag::None: break;
  }
  if (released) {
    _drag = Drag::None;
    if (ghost) ghost->SetActive(false);
  }
}
