// levelsheet: the pictures of the levels' starts on one contact sheet, for a reviewer to see
// every structure at once. The pictures come from the game (docs/screens/levels/make.sh).
//
//   levelsheet OUT.png PICTURE.png...
#include <cstdio>
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/ContactSheet.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: levelsheet OUT.png PICTURE.png...\n");
    return 2;
  }
  constexpr int Tile = 256, Columns = 5;
  std::vector<SheetItem> items;
  std::string error;
  for (int i = 2; i < argc; ++i) {
    Canvas picture(1, 1);
    if (!LoadPng(argv[i], picture, error)) {
      std::fprintf(stderr, "LEVELSHEET: [%s] cannot read: %s\n", argv[i], error.c_str());
      return 1;
    }
    items.push_back({argv[i], picture});
  }
  if (!SavePng(ContactSheet(items, Tile, Columns), argv[1], error)) {
    std::fprintf(stderr, "LEVELSHEET: [%s] cannot write: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::printf("levelsheet: %zu pictures on %s\n", items.size(), argv[1]);
  return 0;
}
