#pragma once
// Pieces shared by many sprites, so that every character has the same eyes, ink and gloss.
#include <functional>
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Lettering.h"

// The outline colour of everything: a very dark blue rather than black, softer on sky.
Rgba Ink();

// A round eye looking toward `look` (unit-ish vector), with a brow when `brow` is not 0:
// positive tilts it down toward the middle (a frown), negative up (worried).
void Eye(Canvas& c, V2 centre, float radius, V2 look, float brow, bool mirrored);
// A soft white gloss spot, top left of a body.
void Gloss(Canvas& c, V2 centre, float rx, float ry, float opacity = 0.45f);
// Blocky meme sunglasses across two eye centres, with the pixel glint.
void Shades(Canvas& c, V2 left, V2 right, float size, float degrees = 0);
// Jagged cracks from `start`, drawn in `colour` only inside `clip`.
void Cracks(Canvas& c, const Shape& clip, V2 start, uint64_t seed, int branches, float length, float width,
            Rgba colour);
// Outlined block text.
void Caption(Canvas& c, const std::string& text, V2 centre, float cell, const Paint& fill, float degrees = 0,
             float outline = -1);
// Rays of a sunburst from `centre`, alternating the two colours.
void Burst(Canvas& c, V2 centre, float radius, int rays, Rgba a, Rgba b, float turn = 0);
// A fluffy cloud of three puffs on a flat base; `s` = 1 is about 110 pixels wide.
void Cloud(Canvas& c, V2 at, float s = 1.0f);
