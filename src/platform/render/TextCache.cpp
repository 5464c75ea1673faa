#include "platform/core/Log.h"
#include "platform/render/RendererImpl.h"

namespace {
// Texts not drawn for this many frames are dropped (two seconds at the target rate).
constexpr uint64_t KeepFrames = 240;
}

TextCache::~TextCache() {
  for (auto& [key, e] : _entries)
    if (e.texture) SDL_DestroyTexture(e.texture);
  for (auto& [size, font] : _fonts) TTF_CloseFont(font);
}

TTF_Font* TextCache::Font(int pixelSize) {
  if (auto it = _fonts.find(pixelSize); it != _fonts.end()) return it->second;
  if (_fontMissing) return nullptr;
  TTF_Font* f = _fontPath.empty() ? nullptr : TTF_OpenFont(_fontPath.c_str(), pixelSize);
  if (!f) {
    _fontMissing = true;
    Log::Error("RENDER: [" + (_fontPath.empty() ? std::string("fonts") : _fontPath) +
               "] no font to draw texts with (install fonts-dejavu-core); texts are not drawn");
    return nullptr;
  }
  _fonts.emplace(pixelSize, f);
  return f;
}

SDL_Texture* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth, int& w, int& h) {
  if (text.empty() || pixelSize < 1) return nullptr;
  auto key = std::make_tuple(text, pixelSize, wrapWidth);
  if (auto it = _entries.find(key); it != _entries.end()) {
    it->second.lastUsed = _frame;
    w = it->second.w;
    h = it->second.h;
    return it->second.texture;
  }
  TTF_Font* font = Font(pixelSize);
  if (!font) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0));
  Entry e{nullptr, 0, 0, _frame};
  if (s) {
    e.texture = SDL_CreateTextureFromSurface(_renderer, s);
    e.w = s->w;
    e.h = s->h;
    SDL_FreeSurface(s);
  }
  if (e.texture) {
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  } else {
    // Remembered as undrawable: shaping it again every frame is what would cost, not the miss.
    constexpr size_t Shown = 40;
    Log::Error("RENDER: [text '" + text.substr(0, Shown) + (text.size() > Shown ? "...'" : "'") + ", " +
               std::to_string(text.size()) + " bytes, size " + std::to_string(pixelSize) +
               "] cannot be drawn (" + SDL_GetError() + "); it is left out");
    e.w = e.h = 0;
  }
  _entries.emplace(std::move(key), e);
  w = e.w;
  h = e.h;
  return e.texture;
}

Vec2 TextCache::Measure(const std::string& text, int pixelSize, int wrapWidth) {
  int w = 0, h = 0;
  if (text.empty() || pixelSize < 1) return {};
  // One line with no line breaks measures as it renders; anything else is rendered (and kept).
  if (wrapWidth <= 0 && text.find('\n') == std::string::npos) {
    TTF_Font* font = Font(pixelSize);
    if (font && TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0) return {static_cast<float>(w), static_cast<float>(h)};
    return {};
  }
  Get(text, pixelSize, wrapWidth, w, h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void TextCache::EndFrame() {
  ++_frame;
  if (_frame % 60 != 0) return;
  for (auto it = _entries.begin(); it != _entries.end();) {
    if (_frame - it->second.lastUsed > KeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = _entries.erase(it);
    } else {
      ++it;
    }
  }
}
