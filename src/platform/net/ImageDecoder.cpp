#include "platform/net/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint32_t BigEndian16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t LittleEndian16(const unsigned char* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t LittleEndian32(const unsigned char* p) { return LittleEndian16(p) | (LittleEndian16(p + 2) << 16); }

// The formats we read, each with the size its header claims. Reading it first keeps a small
// file that claims a huge picture from costing a huge allocation in the decoder; a format
// whose size cannot be read up front is not decoded at all: SDL_image would otherwise try
// loaders such as TGA's, which take any bytes and trust the size in them, and its GIF loader
// hunts past damaged data for any later image header (a 150-byte GIF cost 2.5 GB).
// The loader is called by name: given a type, SDL_image still asks every loader whether the
// bytes are its own first, so a JPEG with "<svg" in it went to the SVG reader (which leaks).
struct Claim {
  SDL_Surface* (*load)(SDL_RWops*) = nullptr;
  uint32_t width = 0, height = 0;
};

bool PngSize(const unsigned char* p, size_t n, Claim& c) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (n < 24 || std::memcmp(p, signature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
  c = {IMG_LoadPNG_RW, BigEndian32(p + 16), BigEndian32(p + 20)};
  return true;
}

bool JpegSize(const unsigned char* p, size_t n, Claim& c) {
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  for (size_t i = 2; i + 4 <= n;) {
    if (p[i] != 0xFF) return false;
    const unsigned char marker = p[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length follows
      i += 2;
      continue;
    }
    const size_t length = BigEndian16(p + i + 2);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 9 > n) return false;
      c = {IMG_LoadJPG_RW, BigEndian16(p + i + 7), BigEndian16(p + i + 5)};
      return true;
    }
    if (length < 2) return false;
    i += 2 + length;
  }
  return false;
}

bool BmpSize(const unsigned char* p, size_t n, Claim& c) {
  if (n < 26 || p[0] != 'B' || p[1] != 'M') return false;
  if (LittleEndian32(p + 14) == 12) {  // the old OS/2 header: 16-bit sizes
    c = {IMG_LoadBMP_RW, LittleEndian16(p + 18), LittleEndian16(p + 20)};
    return true;
  }
  const int64_t w = int32_t(LittleEndian32(p + 18)), h = int32_t(LittleEndian32(p + 22));  // negative: top-down
  c = {IMG_LoadBMP_RW, uint32_t(std::min<int64_t>(w < 0 ? -w : w, UINT32_MAX)), uint32_t(std::min<int64_t>(h < 0 ? -h : h, UINT32_MAX))};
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
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  Claim claim;
  if (!PngSize(p, bytes.size(), claim) && !JpegSize(p, bytes.size(), claim) && !BmpSize(p, bytes.size(), claim)) {
    error = "not a readable image: neither PNG, JPEG nor BMP with its size in its header";
    return false;
  }
  if (claim.width > uint32_t(maxSide) || claim.height > uint32_t(maxSide)) {
    error = TooLarge(claim.width, claim.height, maxSide);
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = rw ? claim.load(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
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
