#pragma once
// Every picture the game ships, by file name under content/sprites/, with the size it is
// meant to be shown at and the function that draws it.
#include <functional>
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"

struct SpriteEntry {
  std::string File;      // relative to content/sprites/
  std::string Intended;  // world metres or canvas pixels, for MANIFEST.md
  std::function<Canvas()> Draw;
};

using SpriteList = std::vector<SpriteEntry>;

void AddBirds(SpriteList& out);
void AddTargets(SpriteList& out);
void AddPieces(SpriteList& out);
void AddScenery(SpriteList& out);
void AddEffects(SpriteList& out);
void AddInterface(SpriteList& out);
void AddTutorial(SpriteList& out);

// All of them, in the order of the manifest.
SpriteList AllSprites();

// The game's icon, square, `size` pixels a side (desktop icons and the window's).
Canvas DrawIcon(int size);

// Pieces that more than one group draws.
void DrawSlingshotFrame(Canvas& c, V2 base, float scale, bool frontOnly);
void DrawBirdMtnDew(Canvas& c, V2 centre, float scale);
void DrawPig(Canvas& c, V2 centre, float scale, bool shades, bool damaged);
void DrawWoodBrick(Canvas& c, V2 centre, V2 half, float degrees);
