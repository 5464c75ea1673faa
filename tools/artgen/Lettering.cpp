#include "tools/artgen/Lettering.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <vector>

namespace {
constexpr int Cols = 5, Rows = 7, Advance = 6;

// Each glyph is seven rows of five columns; '#' is filled.
const std::map<char, const char*>& Glyphs() {
  static const std::map<char, const char*> g = {
      {'A', ".###.#...##...#######...##...##...#"},  {'B', "####.#...##...#####.#...##...#####."},
      {'C', ".###.#...##....#....#....#...#.###."},  {'D', "####.#...##...##...##...##...#####."},
      {'E', "######....#....####.#....#....#####"},  {'F', "######....#....####.#....#....#...."},
      {'G', ".###.#...##....#.####...##...#.####"},  {'H', "#...##...##...#######...##...##...#"},
      {'I', ".###...#....#....#....#....#...###."},  {'J', "..###...#....#....#.#..#.#..#..##.."},
      {'K', "#...##..#.#.#..##...#.#..#..#.#...#"},  {'L', "#....#....#....#....#....#....#####"},
      {'M', "#...###.###.#.##.#.##...##...##...#"},  {'N', "#...###..##.#.##..###...##...##...#"},
      {'O', ".###.#...##...##...##...##...#.###."},  {'P', "####.#...##...#####.#....#....#...."},
      {'Q', ".###.#...##...##...##.#.##..#..##.#"},  {'R', "####.#...##...#####.#.#..#..#.#...#"},
      {'S', ".#####....#.....###.....#....#####."},  {'T', "#####..#....#....#....#....#....#.."},
      {'U', "#...##...##...##...##...##...#.###."},  {'V', "#...##...##...##...##...#.#.#...#.."},
      {'W', "#...##...##...##.#.##.#.###.###...#"},  {'X', "#...##...#.#.#...#...#.#.#...##...#"},
      {'Y', "#...##...#.#.#...#....#....#....#.."},  {'Z', "#####....#...#...#...#...#....#####"},
      {'0', ".###.#...##..###.#.###..##...#.###."},  {'1', "..#...##....#....#....#....#...###."},
      {'2', ".###.#...#....#...#...#...#...#####"},  {'3', "#####...#...#.....#.....##...#.###."},
      {'4', "...#...##..#.#.#..#.#####...#....#."},  {'5', "######....####.....#....##...#.###."},
      {'6', "..##..#...#....####.#...##...#.###."},  {'7', "#####....#...#...#...#....#....#..."},
      {'8', ".###.#...##...#.###.#...##...#.###."},  {'9', ".###.#...##...#.####....#...#..##.."},
      {'!', "..#....#....#....#....#.........#.."},  {'?', ".###.#...#....#...#...#.........#.."},
      {'.', "..............................##..."},  {',', ".........................##...#..#."},
      {':', "..........##.........##............"},  {'-', "...............###................."},
      {'+', ".......#....#..#####..#....#......."},  {'x', "..........#...#.#.#...#...#.#.#...#"},
      {'\'', "..#....#...#......................."}, {'#', ".#.#.#####.#.#..#.#.#####.#.#......"},
  };
  return g;
}

bool Filled(char ch, int col, int row) {
  const char key = ch == 'x' ? 'x' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  auto it = Glyphs().find(key);
  return it != Glyphs().end() && it->second[row * Cols + col] == '#';
}
}  // namespace

float LetteringWidth(const std::string& text, float cell) {
  return text.empty() ? 0 : (text.size() * Advance - 1) * cell;
}

Shape Lettering(const std::string& text, V2 centre, float cell, float degrees) {
  const int gridW = static_cast<int>(text.size()) * Advance;
  std::vector<char> grid(static_cast<size_t>(gridW) * Rows, 0);
  for (size_t i = 0; i < text.size(); ++i)
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) grid[r * gridW + i * Advance + c] = Filled(text[i], c, r);
  const V2 origin{-LetteringWidth(text, cell) / 2, -Rows * cell / 2};
  const float reach = std::max(LetteringWidth(text, cell), Rows * cell);
  return {[=, g = std::move(grid)](V2 p) {
            const V2 q = Rotate(p - centre, -degrees) - origin;
            const int cx = static_cast<int>(std::floor(q.X / cell)), cy = static_cast<int>(std::floor(q.Y / cell));
            // Outlines reach a few cells at most; look no farther than that.
            constexpr int Look = 3;
            auto filled = [&](int x, int y) { return x >= 0 && y >= 0 && x < gridW && y < Rows && g[y * gridW + x]; };
            // Inside, the depth is the distance to the nearest empty square, so the seams
            // between neighbouring squares are as solid as their middles.
            const bool inside = filled(cx, cy);
            float d = Look * cell;
            for (int y = cy - Look; y <= cy + Look; ++y) {
              for (int x = cx - Look; x <= cx + Look; ++x) {
                if (filled(x, y) == inside) continue;
                const float hx = std::abs(q.X - (x + 0.5f) * cell) - cell * 0.5f;
                const float hy = std::abs(q.Y - (y + 0.5f) * cell) - cell * 0.5f;
                d = std::min(d, Length({std::max(hx, 0.0f), std::max(hy, 0.0f)}));
              }
            }
            if (inside) d = -d;
            return d;
          },
          {centre.X - reach, centre.Y - reach, centre.X + reach, centre.Y + reach}};
}
