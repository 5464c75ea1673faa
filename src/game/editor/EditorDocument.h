#pragma once
// The level being made in the editor: its pieces, birds and background, with the edits a
// player makes (place, move, turn, delete), snapping, undo and redo, and its level file.
// Pure data and rules: the editor screen draws it and feeds it the pointer; nothing here
// touches the scene, so it is tested on its own and written the same from any screen.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Math.h"

// One kind of piece the palette offers, read from the palette file (content/editor/palette.json).
struct PieceKind {
  std::string Id;       // "wood-post", "stone-block", "pig", "ground-2x1"...
  std::string Label;    // what the palette button says
  std::string Tag;      // "Brick", "Pig" or "" (ground)
  std::string Sprite;   // the picture the editor shows it with
  bool Circle = false;  // a circle of radius Size.x / 2, else a box of Size
  Vec2 Size;            // world units
  bool Static = false;  // ground: never moves
  bool Hanging = false; // hangs in the air (no gravity)
};

struct Piece {
  std::string Kind;      // a PieceKind's Id
  Vec2 Position;         // the piece's centre, world units
  float Angle = 0;       // degrees, counter-clockwise
};

class EditorDocument {
 public:
  // The four kinds of bird, in the order a level's file counts them.
  enum class Bird { MtnDew, Sanic, Nuke, Dorito };
  static constexpr float TurnStep = 15;     // degrees a turn moves without the modifier key
  static constexpr float SnapDistance = 0.25f;  // world units within which an edge snaps

  // Reads the palette file; false with one error line's text in `error`.
  bool LoadPalette(const std::string& path, std::string& error);
  const std::vector<PieceKind>& Palette() const { return _palette; }
  const PieceKind* FindKind(const std::string& id) const;

  // ---- the level
  const std::vector<Piece>& Pieces() const { return _pieces; }
  const std::vector<Bird>& Birds() const { return _birds; }
  int Background() const { return _background; }  // the episode whose scenery it shows, 1 or 2

  // ---- edits; each is one step of undo. Positions are snapped (Snap) unless `free`.
  // Returns the new piece's index, -1 for an unknown kind.
  int Place(const std::string& kind, Vec2 position, bool free = false);
  void Move(int index, Vec2 position, bool free = false);
  // Turns by TurnStep degrees (`steps` may be negative); `free`: by `degrees` as given.
  void Turn(int index, int steps);
  void TurnFree(int index, float degrees);
  void Remove(int index);
  void SetBirds(std::vector<Bird> birds);
  void SetBackground(int episode);
  // The piece under a world point, topmost first; -1 when none.
  int PieceAt(Vec2 world) const;

  // Where a piece of `kind` turned by `angle` lands when dropped at `position`: on the ground
  // (y = 0) or on another piece's top when its bottom is within SnapDistance, and against a
  // neighbour's side edge likewise. `ignore` is a piece not to snap to (the one being moved).
  Vec2 Snap(const std::string& kind, Vec2 position, float angle, int ignore = -1) const;

  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();
  // True when there are edits not yet saved.
  bool Changed() const;

  // ---- the level file, in the format of content/levels/NNN.json
  // The file's text for a level object named `name`.
  std::string ToLevelJson(const std::string& name) const;
  // Reads a level file (ours, or one of the game's levels, or one edited by hand). False with
  // one error line naming the file and what is wrong; the document is then as it was.
  bool Load(const std::string& path, std::string& error);
  // Writes the file whole or not at all (a temporary file renamed); marks it saved.
  bool Save(const std::string& path, const std::string& name, std::string& error);

 private:
  std::vector<PieceKind> _palette;
  std::vector<Piece> _pieces;
  std::vector<Bird> _birds;
  int _background = 1;
};
