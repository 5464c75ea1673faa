#include <filesystem>

#include "platform/core/ContentPath.h"
#include "platform/core/LateContent.h"
#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/TextureRegistry.h"
#include "platform/render/RendererImpl.h"

namespace {
// Expects 32-bit ARGB8888, where alpha is the top byte of each pixel. Rows are found by pitch, as
// they may be padded.
bool IsOpaque(const SDL_Surface& s) {
  for (int y = 0; y < s.h; ++y) {
    const auto* row = static_cast<const Uint8*>(s.pixels) + static_cast<size_t>(y) * s.pitch;
    for (int x = 0; x < s.w; ++x)
      if ((reinterpret_cast<const Uint32*>(row)[x] >> 24) != 255) return false;  // ARGB8888
  }
  return true;
}
}  // namespace

TextureCache::~TextureCache() {
  for (auto& [file, tex] : _textures)
    if (tex != _placeholder) SDL_DestroyTexture(tex);
  for (auto& [key, runtime] : _runtime)
    if (runtime.texture) SDL_DestroyTexture(runtime.texture);
  if (_placeholder) SDL_DestroyTexture(_placeholder);
}

void TextureCache::Files(std::vector<std::string>& loaded, std::vector<std::string>& missing) const {
  for (const auto& [file, tex] : _textures) (tex == _placeholder ? missing : loaded).push_back(file);
}

SDL_Texture* TextureCache::Placeholder() {
  if (_placeholder) return _placeholder;
  constexpr int N = 8;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, N, N, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<Uint32*>(s->pixels);
  const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255), black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
  // Squares of two by two pixels alternate: (0, 0) gives 0, black, and (2, 0) gives 1, magenta.
  // The pitch is in bytes, hence the division by four.
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) px[y * (s->pitch / 4) + x] = ((x / 2 + y / 2) % 2) ? magenta : black;
  _placeholder = SDL_CreateTextureFromSurface(_renderer, s);
  SDL_FreeSurface(s);
  return _placeholder;
}

SDL_Texture* TextureCache::FromPixels(const std::string& key, const TexturePixels& pixels) {
  RuntimeTexture& entry = _runtime[key];
  if (entry.texture && entry.version == pixels.Version) return entry.texture;
  if (entry.texture) {
    if (OnDestroy) OnDestroy(entry.texture);
    SDL_DestroyTexture(entry.texture);
  }
  entry = {};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.Rgba.data()), pixels.Width,
                                                      pixels.Height, 32, pixels.Width * 4, SDL_PIXELFORMAT_RGBA32);
  if (s) {
    entry.texture = SDL_CreateTextureFromSurface(_renderer, s);
    SDL_FreeSurface(s);
  }
  if (!entry.texture) {
    Log::Error("RENDER: [" + key + "] cannot make a texture of the picture (" + SDL_GetError() + ")");
    return Placeholder();
  }
  SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  entry.version = pixels.Version;
  return entry.texture;
}

SDL_Texture* TextureCache::Get(const std::string& file, const std::string& contentRoot) {
  if (const TexturePixels* pixels = TextureRegistry::Find(file);
      pixels && pixels->Width > 0 && pixels->Height > 0 &&
      pixels->Rgba.size() >= static_cast<size_t>(pixels->Width) * pixels->Height * 4)
    return FromPixels(file, *pixels);
  if (auto it = _textures.find(file); it != _textures.end()) return it->second;
  std::string p;
  const bool inside = ContentPath::Resolve(contentRoot, file, p);
  SDL_Texture* tex = nullptr;
  bool opaque = false;
  std::string bytes, why;
  TexturePixels pixels;
  // A picture still on its way is drawn as nothing, and looked for again at the next draw.
  if (inside && LateContent::Pending(p)) return nullptr;
  if (!inside) {
    Log::Error("RENDER: [" + p + "] is outside the content folder; a placeholder is drawn");
  } else if (!TextFile::Read(p, MaxImageFileBytes, bytes, why) ||
             !ImageDecoder::Decode(bytes, MaxImageSide, pixels, why)) {
    // The size a picture's header claims is checked before its pixels are allocated.
    Log::Error("RENDER: [" + p + "] cannot load the image: " + why + "; a placeholder is drawn");
  } else if (SDL_Surface* loaded = SDL_CreateRGBSurfaceWithFormatFrom(pixels.Rgba.data(), pixels.Width, pixels.Height,
                                                                      32, pixels.Width * 4, SDL_PIXELFORMAT_RGBA32)) {
    if (SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0)) {
      opaque = IsOpaque(*s);
      tex = SDL_CreateTextureFromSurface(_renderer, s);
      SDL_FreeSurface(s);
    }
    SDL_FreeSurface(loaded);
    if (!tex) Log::Error("RENDER: [" + p + "] cannot load the image (" + SDL_GetError() + "); a placeholder is drawn");
  }
  if (tex) {
    // Opaque pictures (skies) are copied without blending, which the software renderer
    // does at a fraction of the cost.
    SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  } else {
    tex = Placeholder();
  }
  _textures.emplace(file, tex);
  return tex;
}
