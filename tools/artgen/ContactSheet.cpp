#include "tools/artgen/ContactSheet.h"

#include <algorithm>
#include <cctype>

#include "tools/artgen/Cartoon.h"

namespace {
constexpr int Label = 22, Pad = 6;
}

Canvas ContactSheet(const std::vector<SheetItem>& items, int tileSize, int columns, int tileHeight) {
  const int Tile = tileSize, High = tileHeight > 0 ? tileHeight : tileSize;
  const size_t Columns = static_cast<size_t>(std::max(1, columns));
  const int rows = static_cast<int>((items.size() + Columns - 1) / Columns);
  Canvas sheet(static_cast<int>(Columns) * Tile, rows * (High + Label));
  sheet.Fill(RoundBox(sheet.Centre(), sheet.Centre(), 0), Solid(Hex(0x2b2d3a)));
  for (size_t i = 0; i < items.size(); ++i) {
    const float x = static_cast<float>(i % Columns) * Tile, y = static_cast<float>(i / Columns) * (High + Label);
    // A checkerboard shows what is transparent.
    for (int cy = 0; cy < 8; ++cy)
      for (int cx = 0; cx < 8; ++cx) {
        const float cell = (Tile - 2.0f * Pad) / 8, cellHigh = (High - 2.0f * Pad) / 8;
        const V2 c{x + Pad + (cx + 0.5f) * cell, y + Pad + (cy + 0.5f) * cellHigh};
        sheet.Fill(RoundBox(c, {cell / 2, cellHigh / 2}, 0), Solid((cx + cy) % 2 ? Hex(0x9a9aa8) : Hex(0xc8c8d2)));
      }
    const Canvas& p = items[i].Picture;
    const float inner = Tile - 2.0f * Pad, innerHigh = High - 2.0f * Pad;
    const float scale = std::min(inner / p.Width(), innerHigh / p.Height());
    sheet.Blit(p, x + Pad + (inner - p.Width() * scale) / 2, y + Pad + (innerHigh - p.Height() * scale) / 2, scale);
    // Names in block letters, shrunk to fit the tile.
    std::string name = items[i].Name.substr(0, items[i].Name.size() - 4);
    if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    for (char& ch : name) ch = ch == '_' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const float cell = std::min(2.0f, (Tile - 8.0f) / std::max(1.0f, LetteringWidth(name, 1.0f)));
    sheet.Fill(Lettering(name, {x + Tile / 2.0f, y + High + Label / 2.0f - 2}, cell), Solid(Hex(0xffffff)));
  }
  return sheet;
}
