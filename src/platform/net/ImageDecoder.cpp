#include "ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace {
uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// PNG names its size in the first chunk; reading it first keeps a small file that claims a
// huge picture from costing a huge allocation.
bool PngSize(std::string_view bytes, uint32_t& width, uint32_t& height) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (std::memcmp(p + 12, "IHDR", 4) != 0) return false;
  width = BigEndian32(p + 16);
  height = BigEndian32(p + 20);
  return true;
}

std::string TooLarge(uint64_t w, uint64_t h, int maxSide) {
  return "image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is over the limit of " +
         std::to_string(maxSide) + " a side";
}
}  // namespace

bool ImageDecoder::Decode(std::string_view bytes, int maxSide, TexturePixels& out, std::string& error) {
  if (bytes.empty()) {
    error = "empty image";
    return false;
  }
  uint32_t w = 0, h = 0;
  if (PngSize(bytes, w, h) && (w > uint32_t(maxSide) || h > uint32_t(maxSide))) {
    error = TooLarge(w, h, maxSide);
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!surface) {
    error = std::string("not a readable image: ") + IMG_GetError();
    return false;
  }
  if (surface->w > maxSide || surface->h > maxSide) {
    error = TooLarge(surface->w, surface->h, maxSide);
    SDL_FreeSurface(surface);
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) {
    error = std::string("cannot convert the image: ") + SDL_GetError();
    return false;
  }
  out.Width = rgba->w;
  out.Height = rgba->h;
  out.Rgba.resize(size_t(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.Rgba.data() + size_t(y) * rgba->w * 4, static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}
