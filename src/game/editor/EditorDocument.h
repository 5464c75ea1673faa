#pragma once
// The level being made in the editor: its pieces, birds and background, with the edits a
// player makes (place, move, turn, delete), snapping, undo and redo, and its level file.
// Pure data and rules: the editor screen draws it and feeds it the pointer; nothing here
// touches the scene, so it is tested on its own and written the same from any screen.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ContentNode.h"
#include "platform/core/Math.h"
#include "platform/core/PhysicalLimits.h"

// One kind of piece the palette offers, read from the palette file (content/editor/palette.json).
struct PieceKind {
  std::string Id;       // "wood-post", "stone-block", "pig", "ground-2x1"...
  std::string Label;    // what the piece is called: "WOOD LONG BEAM"
  std::string Short;    // the few letters under its palette button ("LONG"); the label when not given
  std::string Tag;      // "Brick", "Pig" or "" (ground)
  std::string Sprite;   // the picture the editor shows it with
  bool Circle = false;  // a circle of radius Size.x / 2, else a box of Size
  Vec2 Size;            // world units; a polygon's bounding box
  // A polygon's outline around the piece's centre (a triangle, a wedge); empty for a box or
  // a circle.
  std::vector<Vec2> Points;
  bool Static = false;  // ground: never moves
  bool Hanging = false; // hangs in the air (no gravity)
  Vec2 SpriteSize;      // the picture's size in world units (a pig's is larger than its body)
  std::string Name;     // the level object's name without its number: "Wood", "Pig", "Terrain"
  // The level object this kind writes, less its name, position and rotation: its tag and
  // components as the level generator makes them.
  ContentNode Object;
  // Not in the palette: made by Load for a piece of a level file that no palette kind is
  // (the game's levels have beams of many lengths); kept exactly as the file had it.
  bool FromFile = false;
};

// A joint a piece holds, written as a joint component on its level object: a rope (a
// DistanceJoint2D) or a hinge (a HingeJoint2D) to another piece, or to a point of the world.
struct PieceJoint {
  enum class Kind { Rope, Hinge };
  Kind JointKind = Kind::Rope;
  int Other = -1;   // the piece it ties to; -1: the world, at WorldPoint
  Vec2 Anchor;      // on the piece, in its own unturned space
  Vec2 WorldPoint;  // where it holds on to the world when there is no other piece
  // The component's further fields as written (limits, a motor, a length), kept as they are.
  ContentNode Extra = ContentNode::Object();
  bool operator==(const PieceJoint&) const = default;
};

struct Piece {
  std::string Kind;      // a PieceKind's Id
  Vec2 Position;         // the piece's centre, world units
  float Angle = 0;       // degrees, counter-clockwise
  std::vector<PieceJoint> Joints = {};  // in the order its components list them
  bool operator==(const Piece&) const = default;
};

class EditorDocument {
 public:
  // The four kinds of bird, in the order a level's file counts them.
  enum class Bird { MtnDew, Sanic, Nuke, Dorito };
  static constexpr float TurnStep = 15;     // degrees a turn moves without the modifier key
  static constexpr float SnapDistance = 0.25f;  // world units within which an edge snaps
  // Left between pieces snapped side by side, as the level generator leaves it, so that
  // none starts inside its neighbour; pieces snapped onto a top rest on it, touching.
  static constexpr float SideGap = 0.01f;
  // Positions are kept to a millimetre, as the level generator writes them.
  static constexpr float PositionStep = 0.001f;
  // How far from the origin a piece may stand, world units: far beyond any level, and what a
  // level file may hold, so a file the editor writes is always one it reads.
  static constexpr float MaxCoordinate = PhysicalLimits::MaxCoordinate;

  // An axis-aligned box in world units: a piece's turned bounding box.
  struct Box {
    Vec2 Min, Max;
  };

  // Reads the palette file; false with one error line's text in `error`.
  bool LoadPalette(const std::string& path, std::string& error);
  const std::vector<PieceKind>& Palette() const { return _palette; }
  // A palette kind, or one Load kept from a level file; null when none.
  const PieceKind* FindKind(const std::string& id) const;

  // ---- the level
  const std::vector<Piece>& Pieces() const { return _state.Pieces; }
  const std::vector<Bird>& Birds() const { return _state.Birds; }
  int Background() const { return _state.Background; }  // the episode whose scenery it shows, 1 or 2
  // True when the birds are thrown in the order given (written as a list); false for a level
  // read with counts by kind, which the game shuffles (written back as counts, so that one
  // of the game's levels plays as before).
  bool BirdsInOrder() const { return _state.BirdsInOrder; }
  // The scores that earn the second and third star; 0 when not measured.
  int TwoStarScore() const { return _state.TwoStarScore; }
  int ThreeStarScore() const { return _state.ThreeStarScore; }
  // The name of the level object read by Load ("12" for the game's level 12); empty when new.
  const std::string& LevelName() const { return _levelName; }

  // ---- edits; each is one step of undo. Positions are snapped (Snap) unless `free`.
  // A piece never overlaps another nor the ground: one dropped into another is pushed up
  // until it stands clear, on top of what it met.
  // Returns the new piece's index, -1 for an unknown kind or a position that is no number.
  int Place(const std::string& kind, Vec2 position, bool free = false);
  void Move(int index, Vec2 position, bool free = false);
  // Turns by TurnStep degrees (`steps` may be negative); `free`: by `degrees` as given.
  // The piece turns where it is: one standing on something still stands on it, and what
  // stands on it is lifted just clear, so a stack stays a stack. When it would then meet a
  // piece beside it, the turn is refused: false, and nothing changes.
  bool Turn(int index, int steps);
  bool TurnFree(int index, float degrees);
  // Removes the piece, and the joints of other pieces that tie to it.
  void Remove(int index);
  // Ties the piece to another (`other`) or, with -1, to the world at `worldPoint`: a rope from
  // the piece's centre to the other's (or the point), as long as they are apart when the level
  // starts; a hinge pinned midway between the two centres (or at the point). It replaces a
  // joint the piece held to the same other piece; a piece may hold several (a bridge's last
  // plank, pinned to the one before it and to the world). False, and nothing changes, for a
  // piece that does not move (ground), one tied to itself or to a piece that does not move.
  bool Connect(int index, PieceJoint::Kind kind, int other, Vec2 worldPoint);
  // Takes off every joint the piece holds.
  void Disconnect(int index);
  void SetBirds(std::vector<Bird> birds);
  void SetBackground(int episode);  // 1 or 2; anything else is ignored
  void SetStarScores(int two, int three);
  // An empty level: no pieces, no birds, background 1, no star scores. One step of undo.
  void Clear();
  // The piece under a world point, topmost first; -1 when none.
  int PieceAt(Vec2 world) const;

  // Where a piece of `kind` turned by `angle` lands when dropped at `position`. One the game
  // drops (not ground, not hanging) falls to the first support under it: the ground (y = 0)
  // or the highest top under it, a top up to SnapDistance above its bottom included. Ground
  // and hanging pieces stay where they are put, snapped to a top within SnapDistance. Either
  // then goes against a neighbour's side edge within SnapDistance. `ignore` is a piece not to
  // snap to (the one being moved).
  Vec2 Snap(const std::string& kind, Vec2 position, float angle, int ignore = -1) const;
  // Where the piece is put after snapping: pushed up clear of the others and the ground.
  Vec2 Settle(const std::string& kind, Vec2 position, float angle, int ignore = -1) const;
  // A piece's turned bounding box.
  Box BoundsOf(const PieceKind& kind, Vec2 position, float angle) const;
  // Whether two pieces overlap by more than a hair (their true shapes, not their boxes).
  bool Overlap(const Piece& a, const Piece& b) const;

  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();
  // True when there are edits not yet saved.
  bool Changed() const;

  // ---- the level file, in the format of content/levels/NNN.json
  // The file's text for a level object named `name`.
  std::string ToLevelJson(const std::string& name) const;
  // Reads a level file (ours, or one of the game's levels, or one edited by hand) as the game
  // reads it, through the game's loader and its field tables (the component classes must be
  // registered). False with one error line naming the file and what is wrong: the game's own
  // line for a file the game refuses, after "EDITOR: "; the editor's for one it cannot keep.
  // The document is then as it was. A piece that is no palette kind is kept as it is, under a
  // kind of its own (FromFile).
  bool Load(const std::string& path, std::string& error);
  // The same from text; `name` stands for the file in the error line.
  bool LoadText(const std::string& text, const std::string& name, std::string& error);
  // Writes the file whole or not at all (a temporary file renamed); marks it saved.
  bool Save(const std::string& path, const std::string& name, std::string& error);
  // Saves as a new file under the first free one of `pathOf(1)`, `pathOf(2)`, ..., taken in
  // one step with writing it (two copies of the game saving at once get two files); the level
  // is named after its file. `path` is the file written.
  bool SaveNew(const std::function<std::string(int)>& pathOf, std::string& path, std::string& error);

  // A proof's difficulty figure (birds needed less the share of the last bird's throws that
  // win, docs/levels.md) in a player's words: EASY below 0.5 (one bird, and most of its throws
  // win), MEDIUM below 1 (one bird, a narrow shot), HARD below 2 (two birds), VERY HARD from 2.
  static constexpr float EasyBelow = 0.5f, MediumBelow = 1, HardBelow = 2;
  static const char* DifficultyWords(float difficulty);

  static const char* BirdName(Bird bird);  // "MtnDew", "Sanic", "Nuke", "Doritos", as the file says
  static std::optional<Bird> BirdNamed(std::string_view name);

 private:
  struct State {
    std::vector<Piece> Pieces;
    std::vector<Bird> Birds;
    bool BirdsInOrder = true;
    int Background = 1;
    int TwoStarScore = 0;
    int ThreeStarScore = 0;
    bool operator==(const State&) const = default;
  };
  // Makes `next` the document's state as one step of undo; nothing when it is no change.
  void Commit(State next);
  // A piece put at `position` (snapped unless `free`), settled and kept to PositionStep.
  Vec2 Put(const PieceKind& kind, Vec2 position, float angle, bool free, int ignore) const;
  bool Valid(int index) const { return index >= 0 && index < static_cast<int>(_state.Pieces.size()); }
  bool TurnTo(int index, float angle);

  std::vector<PieceKind> _palette;
  std::vector<PieceKind> _fileKinds;  // kept by Load
  State _state;
  std::vector<State> _history{State{}};  // every step, the current one at _step
  size_t _step = 0;
  std::optional<size_t> _saved = 0;  // the step last saved or loaded; none once it is undone away
  std::string _levelName;
};
