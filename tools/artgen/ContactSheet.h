#pragma once
// All sprites on one picture, each in a tile on a checkerboard with its name under it.
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"

struct SheetItem {
  std::string Name;
  Canvas Picture;
};

// Tiles of `tile` pixels square, `columns` a row.
Canvas ContactSheet(const std::vector<SheetItem>& items, int tile = 160, int columns = 10);
