// artgen: draws every sprite of the game into content/sprites/ and its manifest, and
// optionally a contact sheet of them all. Same input, same bytes: nothing here reads the
// clock or an unseeded random source.
//
//   artgen --out content/sprites [--sheet docs/art-contact-sheet.png] [--only NAME]
//   artgen --icons DIR [--window-icon FILE]   the icon: DIR/hicolor/NxN/apps/slingshot.png
//                                             at the usual sizes, and the window's own
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tools/artgen/ContactSheet.h"
#include "tools/artgen/Sprites.h"

namespace {
int Usage() {
  std::fprintf(stderr,
               "usage: artgen --out DIR [--sheet FILE.png] [--only FILE.png]\n"
               "       artgen --icons DIR [--window-icon FILE.png]\n");
  return 2;
}

// The sizes desktops look for in the hicolor theme; the window's icon is drawn at 128.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr int WindowIconSize = 128;

int WriteIcons(const std::string& dir, const std::string& windowIcon) {
  int failures = 0;
  auto save = [&failures](const Canvas& c, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::string error;
    if (!SavePng(c, path.string(), error)) {
      std::fprintf(stderr, "ARTGEN: [%s] cannot write: %s\n", path.string().c_str(), error.c_str());
      ++failures;
    }
  };
  for (int size : IconSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    save(DrawIcon(size), std::filesystem::path(dir) / "hicolor" / folder / "apps" / "slingshot.png");
  }
  if (!windowIcon.empty()) save(DrawIcon(WindowIconSize), windowIcon);
  SDL_Quit();
  return failures == 0 ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  std::string outDir, sheetPath, only, iconDir, windowIcon;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--out")
      outDir = argv[++i];
    else if (arg == "--sheet")
      sheetPath = argv[++i];
    else if (arg == "--only")
      only = argv[++i];
    else if (arg == "--icons")
      iconDir = argv[++i];
    else if (arg == "--window-icon")
      windowIcon = argv[++i];
    else
      return Usage();
  }
  if (!iconDir.empty()) return outDir.empty() ? WriteIcons(iconDir, windowIcon) : Usage();
  if (outDir.empty() || !windowIcon.empty()) return Usage();

  SpriteList sprites = AllSprites();
  if (!only.empty()) std::erase_if(sprites, [&](const SpriteEntry& e) { return e.File != only; });

  // Sprites are independent: draw them on every core, then write them in list order so
  // the output never depends on which thread finished first.
  std::vector<std::optional<Canvas>> pictures(sprites.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  for (unsigned t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < sprites.size();) pictures[i].emplace(sprites[i].Draw());
    });
  for (std::thread& w : workers) w.join();

  std::vector<SheetItem> drawn;
  std::ofstream manifest;
  if (only.empty()) {
    std::filesystem::create_directories(outDir);
    manifest.open(outDir + "/MANIFEST.md", std::ios::binary);
    manifest
        << "# Sprites\n\nDrawn by `tools/artgen` (regenerate with `cmake --build BUILD --target content-assets`).\n"
           "Paths are relative to `content/`, as scene files name them. \"Shown at\" is the size to give\n"
           "the sprite (its `Sprite.Size`), in metres for the world, chosen so that the drawn body\n"
           "fills the collider named; screen pictures are sized for a 1280 x 720 canvas.\n\n"
           "| file | pixels | shown at |\n|---|---|---|\n";
  }
  int failures = 0;
  for (size_t i = 0; i < sprites.size(); ++i) {
    const SpriteEntry& e = sprites[i];
    const Canvas& c = *pictures[i];
    const std::filesystem::path path = std::filesystem::path(outDir) / e.File;
    std::filesystem::create_directories(path.parent_path());
    std::string error;
    if (!SavePng(c, path.string(), error)) {
      std::fprintf(stderr, "ARTGEN: [%s] cannot write: %s\n", path.string().c_str(), error.c_str());
      ++failures;
      continue;
    }
    if (manifest.is_open())
      manifest << "| `sprites/" << e.File << "` | " << c.Width() << " x " << c.Height() << " | " << e.Intended
               << " |\n";
    if (!sheetPath.empty()) drawn.push_back({e.File, c});
  }
  if (!sheetPath.empty()) {
    std::string error;
    if (!SavePng(ContactSheet(drawn), sheetPath, error)) {
      std::fprintf(stderr, "ARTGEN: [%s] cannot write: %s\n", sheetPath.c_str(), error.c_str());
      ++failures;
    }
  }
  SDL_Quit();
  return failures == 0 ? 0 : 1;
}
