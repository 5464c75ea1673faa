#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/RendererImpl.h"
#include "platform/render/TurnedPicture.h"

namespace {
// Texts not drawn for this many frames are dropped (two seconds at the target rate).
constexpr uint64_t KeepFrames = 240;
}

TextCache::~TextCache() {
  for (auto& [key, t] : _turned)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [key, e] : _entries)
    if (e.texture) SDL_DestroyTexture(e.texture);
  for (auto& [size, font] : _fonts) TTF_CloseFont(font);
}

TTF_Font* TextCache::Font(int pixelSize) {
  if (auto it = _fonts.find(pixelSize); it != _fonts.end()) return it->second;
  // Checked after the lookup, so sizes already open go on working once another size has failed to
  // open.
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

TextCache::Entry* TextCache::Find(const std::string& text, int pixelSize, int wrapWidth) {
  if (text.empty() || pixelSize < 1) return nullptr;
  if (auto it = _entries.find(std::tuple<std::string_view, int, int>{text, pixelSize, wrapWidth}); it != _entries.end()) {
    it->second.lastUsed = _frame;
    return &it->second;
  }
  TTF_Font* font = Font(pixelSize);
  if (!font) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0));
  if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    s = converted;
  }
  Entry e;
  e.lastUsed = _frame;
  if (s) {
    e.texture = SDL_CreateTextureFromSurface(_renderer, s);
    e.w = s->w;
    e.h = s->h;
    if (e.texture) {
      ++_textsMade;
      // The text is white: its alpha is all a turned, tinted copy needs.
      e.coverage.resize(static_cast<size_t>(e.w) * e.h);
      int x0 = e.w, y0 = e.h, x1 = -1, y1 = -1;
      for (int y = 0; y < e.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < e.w; ++x) {
          const auto a = static_cast<uint8_t>(row[x] >> 24);
          e.coverage[static_cast<size_t>(y) * e.w + x] = a;
          if (a) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
      }
      if (x1 >= 0) e.ink = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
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
  return &_entries.emplace(Key{text, pixelSize, wrapWidth}, std::move(e)).first->second;
}

SDL_Texture* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth, int& w, int& h) {
  const Entry* e = Find(text, pixelSize, wrapWidth);
  if (!e) return nullptr;
  w = e->w;
  h = e->h;
  return e->texture;
}

SDL_Rect TextCache::Ink(const std::string& text, int pixelSize, int wrapWidth) {
  const Entry* e = Find(text, pixelSize, wrapWidth);
  return e ? e->ink : SDL_Rect{0, 0, 0, 0};
}

SDL_Texture* TextCache::GetTurned(const std::string& text, int pixelSize, int wrapWidth, float degrees, SDL_Color tint,
                                  float& left, float& top, int& w, int& h) {
  uint32_t bits = 0;
  static_assert(sizeof bits == sizeof degrees);
  std::memcpy(&bits, &degrees, sizeof bits);
  const uint32_t packed = static_cast<uint32_t>(tint.r) << 24 | static_cast<uint32_t>(tint.g) << 16 |
                          static_cast<uint32_t>(tint.b) << 8 | tint.a;
  auto it = _turned.find(std::tuple<std::string_view, int, int, uint32_t, uint32_t>{text, pixelSize, wrapWidth, bits, packed});
  if (it == _turned.end()) {
    const Entry* e = Find(text, pixelSize, wrapWidth);
    if (!e || !e->texture) return nullptr;
    Turned t;
    const TurnedPicture p = TurnCoverage(e->coverage.data(), e->w, e->h, degrees, {tint.r, tint.g, tint.b, tint.a});
    if (!p.Pixels.empty()) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(p.Pixels.data()), p.Width, p.Height, 32,
                                                          p.Width * 4, SDL_PIXELFORMAT_ARGB8888);
      if (s) {
        t.texture = SDL_CreateTextureFromSurface(_renderer, s);
        SDL_FreeSurface(s);
      }
      if (t.texture) {
        ++_turnedMade;
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        t = {t.texture, p.Left, p.Top, p.Width, p.Height, 0};
      }
    }
    it = _turned.emplace(TurnedKey{text, pixelSize, wrapWidth, bits, packed}, t).first;
  } else {
    Find(text, pixelSize, wrapWidth);  // the text it was made from stays while it is drawn
  }
  it->second.lastUsed = _frame;
  left = it->second.left;
  top = it->second.top;
  w = it->second.w;
  h = it->second.h;
  return it->second.texture;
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
  DropUndrawn(_turned, _frame);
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
