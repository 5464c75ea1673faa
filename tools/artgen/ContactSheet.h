#pragma once
// All sprites on one picture, each in a tile on a checkerboard with its name under it.
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"

struct SheetItem {
  std::string Name;
  Canvas Picture;
};

// Tiles of `tile` pixels square, `columns` a row; `tileHeight` above 0 makes them that tall
// instead (pictures of screens are wider than high).
Canvas ContactSheet(const std::vector<SheetItem>& items, int tile = 160, int columns = 10, int tileHeight = 0);
