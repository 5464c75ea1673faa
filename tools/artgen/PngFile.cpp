// The one file of the generator that speaks to SDL2_image.
#include <SDL.h>
#include <SDL_image.h>

#include "Canvas.h"

bool SavePng(const Canvas& c, const std::string& path, std::string& error) {
  std::vector<uint8_t> rgba = c.Rgba8();
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), c.Width(), c.Height(), 32, c.Width() * 4, SDL_PIXELFORMAT_RGBA32);
  const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) error = SDL_GetError();
  if (s) SDL_FreeSurface(s);
  return ok;
}
