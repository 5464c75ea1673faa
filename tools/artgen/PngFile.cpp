// The one file of the generator that speaks to SDL2_image.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "tools/artgen/Canvas.h"

bool SavePng(const Canvas& c, const std::string& path, std::string& error) {
  // The surface made below borrows these bytes instead of copying them, so the vector has to live
  // until SDL_FreeSurface.
  std::vector<uint8_t> rgba = c.Rgba8();
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), c.Width(), c.Height(), 32, c.Width() * 4, SDL_PIXELFORMAT_RGBA32);
  const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) error = SDL_GetError();
  if (s) SDL_FreeSurface(s);
  return ok;
}

bool LoadPng(const std::string& path, Canvas& out, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  // The conversion is a separate surface, so the loaded one is released whether or not it
  // succeeded.
  if (loaded) SDL_FreeSurface(loaded);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(s->w) * s->h * 4);
  // SDL may pad its rows, so each is found by pitch, while the packed vector steps by w * 4 bytes.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&rgba[static_cast<size_t>(y) * s->w * 4], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(s->w) * 4);
  out = Canvas::FromRgba8(s->w, s->h, rgba);
  SDL_FreeSurface(s);
  return true;
}
