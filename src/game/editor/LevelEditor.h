#pragma once
// The level editor's screen: it shows an EditorDocument in the world (the game's ground,
// slingshot and scenery behind it) and turns the player's pointer and keys into the
// document's edits. Drag from a palette button into the world to place a piece (a ghost
// shows where it lands, snapped); drag a piece to move it; click one to select it; R turns
// the selection 15 degrees (Shift+R the other way), and Ctrl held while dragging the selection
// turns it freely by the pointer; Delete or Backspace removes it; Ctrl+Z undoes, Ctrl+Y or
// Ctrl+Shift+Z redoes. Dragging the empty world pans the view, the wheel zooms. The buttons
// of the screen call the methods below. SAVE writes the level into the data folder's my-levels/,
// TEST plays it, PROVE has the program's prover play it in the background.
#include <optional>
#include <string>
#include <vector>

#include "game/editor/EditorDocument.h"
#include "platform/core/Component.h"
#include "platform/core/LevelProver.h"
#include "platform/core/RunStatic.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widgets.h"

class LevelEditor : public Behaviour {
 public:
  static constexpr const char* ClassName = "LevelEditor";
  using Base = Behaviour;

  Ref<SceneObject> View;        // the editor's screen; shown while the editor is open
  Ref<SceneObject> Palette;     // the strip the palette's buttons are made in, one per kind
  Ref<SceneObject> BirdsRow;    // the level's birds, in order, as pictures made at run time
  Ref<Text> Status;             // one line: what the last action did
  Ref<Text> NameText;           // the level's file name
  Ref<Text> BackgroundText;     // which episode's scenery the level uses
  Ref<SceneObject> ProveTrack;  // the proof's progress bar, shown while it runs
  Ref<SceneObject> ProveBar;    // its fill: the Image's width follows the progress
  Ref<Text> ProveText;          // the proof's result
  Ref<SceneObject> Proven;      // shown when the last proof won the level
  std::string PaletteFile = "editor/palette.json";  // content path
  // Pictures of the four kinds of bird, in EditorDocument::Bird order.
  std::vector<::Sprite> BirdPictures;
  float PaletteButtonSize = 76;  // canvas units, square
  // Palette cells a row: 20 fit the narrowest canvas the game lays out (1,280 units) with room
  // for the strip's ends.
  static constexpr size_t PaletteRow = 20;
  float PaletteLabelSize = 12;   // the font of the short name under each button, canvas units
  float BirdIconSize = 44;

  static LevelEditor* Instance() { return _instance->Get(); }

  // Where SAVE writes levels (the data folder's my-levels/); empty: the level cannot be saved.
  static void SetLevelsFolder(std::string folder);
  static const std::string& LevelsFolder();
  // The trace's event for a proof's result.
  static void TraceProof(const LevelProver::Result& result);

  // ---- opening
  // From the start screen: an empty new level.
  void Open();
  // A level file to edit; it saves back to it. A bad file: one error line, the editor opens
  // on an empty new level.
  void OpenFile(const std::string& path);
  // One of the scene's levels, as a new level of the player's based on it.
  void OpenSceneLevel(int number);
  // OPEN: the next of the player's saved levels, in the MY LEVELS map's order (from a new
  // level, the first). Unsaved edits are dropped only on a second press.
  void OpenNext();
  bool IsOpen() const { return _open; }
  // Escape, and the HOME button: back to the start screen. True when it was open.
  bool Back();
  void Home() { Back(); }

  // ---- the buttons
  void Undo();
  void Redo();
  void Turn();      // the selection, 15 degrees counter-clockwise
  void TurnBack();  // clockwise
  void Delete();
  // Ties the selection by its next click: to the piece clicked, or to the world at the point
  // clicked in the sky. On a piece that holds joints it takes them off; pressed again before
  // the click, it gives up.
  void Rope();
  void Hinge();
  void AddBird(int kind);  // an EditorDocument::Bird, at the end of the row
  void RemoveBird();       // the last one
  void SwitchBackground();
  void Save();
  void Test();
  // Saves the level and proves it in the background. When it is won, the proposed star
  // scores are written into the level and saved with it.
  void Prove();

  // ---- what the screen shows, for tests
  EditorDocument& Document() { return _doc; }
  int Selected() const { return _selected; }
  const std::string& SavePath() const { return _savePath; }
  const std::string& LevelName() const { return _name; }
  // TEST's level is being played (the game keeps the flag: GameController::TryingLevel).
  bool Testing() const;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  static void Describe(ClassBuilder<LevelEditor>& c);

 private:
  enum class Drag { None, NewPiece, MovePiece, TurnPiece, Pan };
  void ShowEditor();
  void TurnBy(int steps);
  void StartTying(PieceJoint::Kind kind);
  // The tie asked for by ROPE or HINGE, made at this world point.
  void Tie(Vec2 world);
  // The level's test has ended (won, lost or left): the editor comes back as it was.
  void ReturnFromTest();
  // The scenery the game gives the level (GameController::SceneryEpisode).
  void ShowScenery();
  void Reset();
  void LoadPalette();
  void BuildPalette();
  void Rebuild();
  void RebuildBirds();
  void UpdateTexts();
  void SetStatus(const std::string& line);
  void HandlePointer();
  void HandleKeys();
  void HandleWheel();
  void UpdateProof();
  // The palette kind whose button is under a screen point; empty when none.
  std::string PaletteKindAt(Vec2 screen) const;
  bool OverPalette(Vec2 screen) const;
  SceneObject* MakePieceView(const std::string& name, const Piece& piece, SceneObject* parent);
  // A free name like my-level-1 in the levels folder.
  std::string FreeName() const;
  // The path of the player's level my-level-N in the levels folder.
  std::string LevelFile(int n) const;
  bool SaveTo(std::string& error);

  static inline RunStatic<Ref<LevelEditor>> _instance{};
  EditorDocument _doc;
  bool _paletteLoaded = false;
  bool _open = false;
  bool _dropAsked = false;  // OPEN warned of unsaved edits: the next OPEN drops them
  std::string _savePath;  // empty: a new level, saved under a free name
  std::string _name;      // the level's object name, the file's stem
  int _selected = -1;

  Drag _drag = Drag::None;
  std::string _dragKind;
  Vec2 _dragStart;    // world point the drag began at
  Vec2 _grabOffset;   // piece centre minus the pointer, for a move
  float _turnStart = 0;  // the pointer's angle around the piece when a free turn began
  bool _dragMoved = false;
  // ROPE or HINGE is waiting for the click that says what to tie the selection to.
  std::optional<PieceJoint::Kind> _tying;

  Ref<SceneObject> _world;  // the pieces' pictures
  Ref<SceneObject> _ghost;
  std::vector<std::pair<std::string, Ref<SceneObject>>> _paletteButtons;
  float _stripHeight = 0, _stripY = 0;  // the palette strip's as the scene has it
  float _paletteExtra = 0;  // canvas units the strip grew by for its rows past the first
  // The camera as the game had it, given back when the editor closes or a test starts.
  void RestoreView();
  Vec3 _savedView;
  float _savedSize = 0;
  bool _viewSaved = false;
  float _savedRightBound = 0;
  bool _rightBoundSaved = false;

  void ShowProof(bool running, bool won);
  bool _proving = false;
  // Why the level cannot be played yet (no bird, no pig); empty when it can.
  std::string Unplayable() const;
};
