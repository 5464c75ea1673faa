// levelsheet: the pictures of the levels' starts on one contact sheet, for a reviewer to see
// every structure at once. The pictures come from the game (docs/screens/levels/make.sh; the
// walk's screens, scripts/screens, in tiles of the screen's shape).
//
//   levelsheet [--tile WxH --columns N] OUT.png PICTURE.png...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/ContactSheet.h"

int main(int argc, char** argv) {
  int tile = 256, high = 0, columns = 5, first = 1;
  bool bad = false;
  for (; !bad && first + 1 < argc && std::string_view(argv[first]).rfind("--", 0) == 0; first += 2) {
    const std::string_view option = argv[first];
    if (option == "--tile") bad = std::sscanf(argv[first + 1], "%dx%d", &tile, &high) != 2 || tile < 1 || high < 1;
    else if (option == "--columns") bad = (columns = std::atoi(argv[first + 1])) < 1;
    else bad = true;
  }
  if (bad || argc - first < 2) {
    std::fprintf(stderr, "usage: levelsheet [--tile WxH --columns N] OUT.png PICTURE.png...\n");
    return 2;
  }
  std::vector<SheetItem> items;
  std::string error;
  for (int i = first + 1; i < argc; ++i) {
    Canvas picture(1, 1);
    if (!LoadPng(argv[i], picture, error)) {
      std::fprintf(stderr, "LEVELSHEET: [%s] cannot read: %s\n", argv[i], error.c_str());
      return 1;
    }
    items.push_back({argv[i], picture});
  }
  if (!SavePng(ContactSheet(items, tile, columns, high), argv[first], error)) {
    std::fprintf(stderr, "LEVELSHEET: [%s] cannot write: %s\n", argv[first], error.c_str());
    return 1;
  }
  std::printf("levelsheet: %zu pictures on %s\n", items.size(), argv[first]);
  return 0;
}
