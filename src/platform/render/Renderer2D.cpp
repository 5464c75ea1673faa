#include "platform/render/Renderer2D.h"

#include <SDL_image.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/RunStatic.h"
#include "platform/render/Camera.h"
#include "platform/render/RendererImpl.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"

namespace {
RunStatic<Renderer2D*> g_renderer{nullptr};

// Content may ship its own copy of the font; the system's is the usual one.
std::string FindFont(const std::string& contentRoot) {
  const std::string candidates[] = {contentRoot + "/fonts/DejaVuSans-Bold.ttf",
                                    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  for (const auto& c : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(c, ec)) return c;
  }
  return {};
}

#ifdef __EMSCRIPTEN__
// The page's WebGL context, lost and given back by the browser between frames (a GPU reset, a
// phone's tab put away). Each window renderer notes the context its objects were made in and
// makes them again in the next one it draws in; while lost, nothing is drawn.
struct WebContext {
  bool watching = false;
  bool lost = false;
  uint64_t generation = 0;
};
WebContext g_webContext;

void WatchWebContext() {
  if (std::exchange(g_webContext.watching, true)) return;
  // True: the loss's default cancelled, which is what asks the browser to give it back.
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, true, [](int, const void*, void*) -> EM_BOOL {
    g_webContext.lost = true;
    return EM_TRUE;
  });
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, true, [](int, const void*, void*) -> EM_BOOL {
    g_webContext.lost = false;
    ++g_webContext.generation;
    return EM_TRUE;
  });
}
#endif
}  // namespace

void Renderer2D::Impl::Close() {
  delete scaled;
  delete texts;
  delete textures;
  scaled = nullptr;
  texts = nullptr;
  textures = nullptr;
#ifdef __EMSCRIPTEN__
  // Destroying SDL's GL context drops every listener on the canvas with it (emscripten's
  // deleteContext), SDL's own input and the context's above among them: kept and put back.
  if (renderer && !surface) {
    EM_ASM({ Module.keptCanvasHandlers = JSEvents.eventHandlers.filter(function (h) { return h.target === Module.canvas; }); });
    SDL_DestroyRenderer(renderer);
    EM_ASM({
      Module.keptCanvasHandlers.forEach(function (h) {
        if (JSEvents.eventHandlers.indexOf(h) < 0) JSEvents.registerOrRemoveHandler(h);
      });
      Module.keptCanvasHandlers = null;
    });
    renderer = nullptr;
  }
#endif
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
  renderer = nullptr;
  surface = nullptr;
}

Renderer2D::Impl::~Impl() {
  if (UIMeasure::Current() == this) UIMeasure::Install(nullptr);
  Close();
  if (ownsTtf) TTF_Quit();
}

Vec2 Renderer2D::Impl::TextSize(const std::string& text, int pixelSize, int wrapWidth) {
  return texts ? texts->Measure(text, pixelSize, wrapWidth) : Vec2{};
}

Vec2 Renderer2D::Impl::PictureSize(const std::string& file) {
  int w = 0, h = 0;
  if (SDL_Texture* t = textures ? textures->Get(file, contentRoot) : nullptr) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool Renderer2D::Impl::EnsureSurface() {
  if (surface && surface->w == Screen::Width() && surface->h == Screen::Height()) return true;
  // A new size needs a new target; the caches belong to the old renderer.
  Close();
  // The software renderer's own texture format: pictures blend onto it through SDL's fast
  // blitters instead of its generic per-pixel one.
  surface = SDL_CreateRGBSurfaceWithFormat(0, Screen::Width(), Screen::Height(), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return false;
  renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) return false;
  textures = new TextureCache(renderer);
  texts = new TextCache(renderer, FindFont(contentRoot));
  scaled = new ScaledPictures(renderer);
  textures->OnDestroy = [copies = scaled](SDL_Texture* tex) { copies->Forget(tex); };
  return true;
}

Renderer2D::Renderer2D(Window* window) : _window(window), _impl(std::make_unique<Impl>()) {
  g_renderer = this;
  SetSortingLayers({std::begin(DefaultSortingLayers), std::end(DefaultSortingLayers)});
  if (Host* host = Host::CurrentOrNull()) _impl->contentRoot = host->Options().contentRoot;
  if (TTF_WasInit() == 0) {
    if (TTF_Init() == 0) _impl->ownsTtf = true;
    else Log::Error(std::string("RENDER: [SDL_ttf] cannot start: ") + TTF_GetError());
  }
  if (window && window->IsOpen()) {
    if (!_impl->OpenWindowRenderer(static_cast<SDL_Window*>(window->Native()))) return;
#ifdef __EMSCRIPTEN__
    WatchWebContext();
    _contextGeneration = g_webContext.generation;
#endif
  } else if (!_impl->EnsureSurface()) {
    Log::Error(std::string("RENDER: [software] no renderer: ") + SDL_GetError());
  } else {
    _impl->copiesAhead = true;
  }
}

bool Renderer2D::Impl::OpenWindowRenderer(SDL_Window* w) {
  renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    Log::Error(std::string("RENDER: [window] no renderer: ") + SDL_GetError());
    return false;
  }
  textures = new TextureCache(renderer);
  texts = new TextCache(renderer, FindFont(contentRoot));
  scaled = new ScaledPictures(renderer);
  textures->OnDestroy = [copies = scaled](SDL_Texture* tex) { copies->Forget(tex); };
  SDL_RendererInfo info{};
  copiesAhead = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  return true;
}

bool Renderer2D::RemakeGraphics() {
  std::vector<std::string> files, missing;
  if (_impl->textures) _impl->textures->Files(files, missing);
  const bool copiesAhead = _impl->copiesAhead;
  _impl->Close();
  const bool made = _window && _window->IsOpen() ? _impl->OpenWindowRenderer(static_cast<SDL_Window*>(_window->Native()))
                                                  : _impl->EnsureSurface();
  if (!made) return false;
  _impl->copiesAhead = copiesAhead;
  for (const std::string& file : files) _impl->textures->Get(file, _impl->contentRoot);
  for (const std::string& file : missing) _impl->textures->Missing(file);
  return true;
}

size_t Renderer2D::TexturesHeld() const { return _impl->textures ? _impl->textures->Count() : 0; }

Renderer2D::~Renderer2D() {
  // A renderer made later may have taken the slot, and it must stay findable when this one goes.
  if (*g_renderer == this) g_renderer = nullptr;
}

Renderer2D* Renderer2D::Find() { return *g_renderer; }

void Renderer2D::SetCopiesAhead(bool on) { _impl->copiesAhead = on; }

Renderer2D::Copies Renderer2D::CopyCounts() const {
  Copies c;
  if (_impl->texts) c.Made = _impl->texts->TextsMade(), c.TurnedMade = _impl->texts->TurnedMade(), c.TurnedKept = _impl->texts->TurnedKept();
  if (_impl->scaled) c.ScaledMade = _impl->scaled->Made(), c.ScaledKept = _impl->scaled->Kept();
  return c;
}

bool Renderer2D::Ready() const { return _impl->renderer != nullptr; }

void Renderer2D::CaptureNextFrame(std::string pngPath) { _capturePath = std::move(pngPath); }

void Renderer2D::SetSortingLayers(std::vector<std::string> names) {
  _layers = std::move(names);
  // Under a new list a name may be unknown again, so it may be reported again.
  _unknownLayers.clear();
}

// The index is the place in the back-to-front list, so a higher one draws further in front. With
// the default layers "Effects" gives 3, and an unlisted "Clouds" logs one error and gives 1, the
// place of "Default".
int Renderer2D::SortingLayerIndex(std::string_view name) {
  for (size_t i = 0; i < _layers.size(); ++i)
    if (_layers[i] == name) return static_cast<int>(i);
  if (std::find(_unknownLayers.begin(), _unknownLayers.end(), name) == _unknownLayers.end()) {
    _unknownLayers.emplace_back(name);
    Log::Error("RENDER: [sorting layer '" + std::string(name) + "'] is not a sorting layer; drawn with Default");
  }
  return SortingLayerIndex("Default");
}

void Renderer2D::OnRender() {
  _drawing = false;
  const bool due = !_paused && (_window || _drawEveryFrame || !_capturePath.empty());
  if (!due) return;
#ifdef __EMSCRIPTEN__
  if (_window && g_webContext.lost) return;
  if (_window && _contextGeneration != g_webContext.generation) {
    _contextGeneration = g_webContext.generation;
    const bool remade = RemakeGraphics();
    if (!remade) Log::Error("RENDER: [WebGL] the picture came back, but the renderer could not be made again");
    EM_ASM({ if (Module.onContextRestored) Module.onContextRestored(!!$0); }, remade);
    if (!remade) return;
  }
#endif
  if (!_window && !_impl->EnsureSurface()) return;
  if (!_impl->renderer) return;
  SDL_Renderer* r = _impl->renderer;
  SDL_GetRendererOutputSize(r, &_impl->outputW, &_impl->outputH);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  const Camera* camera = Camera::Main();
  const SDL_Color bg = ToSdl(camera ? camera->BackgroundColor : Color{0, 0, 0, 1});
  SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(r);
  if (camera) _impl->DrawWorld(*this, *camera);
  _impl->DrawInterface();
  _drawing = true;
  ++_framesDrawn;
  // With the overlay on, the frame is finished once the overlay is drawn over it.
  Host* host = Host::CurrentOrNull();
  if (!host || !host->OverlayEnabled()) Finish();
}

void Renderer2D::OnOverlay() {
  // False when OnRender skipped this frame or has already finished it; finishing again would
  // present twice.
  if (!_drawing) return;
  _impl->DrawOverlay(Camera::Main());
  Finish();
}

void Renderer2D::Finish() {
  _drawing = false;
  if (_impl->texts) _impl->texts->EndFrame();
  if (_impl->scaled) _impl->scaled->EndFrame();
  if (!_capturePath.empty()) {
    const std::string path = std::exchange(_capturePath, {});
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    bool ok = ReadPixels(rgba, w, h);
    if (ok) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
      ok = s && IMG_SavePNG(s, path.c_str()) == 0;
      if (s) SDL_FreeSurface(s);
    }
    if (!ok) {
      ++_failedCaptures;
      Log::Error("RENDER: [" + path + "] cannot write the screenshot: " + SDL_GetError());
    }
  }
  if (_window) SDL_RenderPresent(_impl->renderer);
}

bool Renderer2D::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!_impl->renderer || _framesDrawn == 0) return false;
  if (SDL_GetRendererOutputSize(_impl->renderer, &width, &height) != 0) return false;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  // The software target lies in memory, so its rows are converted straight from the surface, using
  // its own pitch; a window's picture has to be read back through SDL.
  if (SDL_Surface* s = _impl->surface)
    return SDL_ConvertPixels(width, height, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                             rgba.data(), width * 4) == 0;
  return SDL_RenderReadPixels(_impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

// ---------------------------------------------------------------------------------------
// Helpers

void Renderer2D::Impl::FillQuad(const SDL_FPoint (&c)[4], SDL_Color color) {
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {c[i], color, {0, 0}};
  // Two triangles share the diagonal from corner 0 to corner 2, so the corners must run around the
  // quad, not zigzag across it.
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer, nullptr, v, 4, idx, 6);
}

void Renderer2D::Impl::ThickLine(Vec2 a, Vec2 b, float width, SDL_Color ca, SDL_Color cb) {
  Vec2 d = (b - a).Normalized();
  if (d == Vec2{}) return;
  // Half the width, at a right angle to the line. From (0, 0) to (10, 0) with width 4, d is (1, 0)
  // and n is (0, 2), giving the corners (0, 2), (10, 2), (10, -2) and (0, -2).
  const Vec2 n{-d.y * width * 0.5f, d.x * width * 0.5f};
  SDL_Vertex v[4] = {{{a.x + n.x, a.y + n.y}, ca, {0, 0}},
                     {{b.x + n.x, b.y + n.y}, cb, {0, 0}},
                     {{b.x - n.x, b.y - n.y}, cb, {0, 0}},
                     {{a.x - n.x, a.y - n.y}, ca, {0, 0}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer, nullptr, v, 4, idx, 6);
}

namespace {
// Whether a box of `size` about `centre`, turned `degrees`, misses a target of w x h pixels.
bool OffTarget(Vec2 centre, Vec2 size, float degrees, int w, int h) {
  float hx = size.x * 0.5f, hy = size.y * 0.5f;
  if (degrees != 0) {
    const float a = degrees * DegToRad, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const float tx = hx * c + hy * s, ty = hx * s + hy * c;
    hx = tx, hy = ty;
  }
  // A pixel of slack: SDL rounds the box outwards.
  return centre.x + hx < -1 || centre.y + hy < -1 || centre.x - hx > w + 1 || centre.y - hy > h + 1;
}
}  // namespace

void Renderer2D::Impl::DrawText(const std::string& text, int pixelSize, int wrapWidth, SDL_Texture* tex, Vec2 centre,
                                Vec2 size, float degrees, SDL_Color tint) {
  if (!tex || tint.a == 0 || OffTarget(centre, size, degrees, outputW, outputH)) return;
  const bool plain = degrees == 0 && tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
  if (copiesAhead && !plain) {
    float left = 0, top = 0;
    int w = 0, h = 0;
    if (SDL_Texture* turned = texts->GetTurned(text, pixelSize, wrapWidth, degrees, tint, left, top, w, h)) {
      const SDL_FRect dst{centre.x + left, centre.y + top, static_cast<float>(w), static_cast<float>(h)};
      SDL_RenderCopyF(renderer, turned, nullptr, &dst);
    }
    return;
  }
  // Only the inked part: the empty rows above and below the letters are a third of a line,
  // pixels a GPU would fill and blend for nothing. Turned about the text's own centre.
  const SDL_Rect ink = texts->Ink(text, pixelSize, wrapWidth);
  if (ink.w <= 0 || ink.h <= 0) return;
  SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(tex, tint.a);
  const SDL_FRect dst{centre.x - size.x * 0.5f + ink.x, centre.y - size.y * 0.5f + ink.y, static_cast<float>(ink.w),
                      static_cast<float>(ink.h)};
  if (degrees == 0) {
    SDL_RenderCopyF(renderer, tex, &ink, &dst);
    return;
  }
  const SDL_FPoint pivot{size.x * 0.5f - ink.x, size.y * 0.5f - ink.y};
  SDL_RenderCopyExF(renderer, tex, &ink, &dst, degrees, &pivot, SDL_FLIP_NONE);
}

void Renderer2D::Impl::DrawTexture(SDL_Texture* tex, Vec2 centre, Vec2 size, float degrees, bool flipX, bool flipY,
                                   SDL_Color tint) {
  if (!tex || OffTarget(centre, size, degrees, outputW, outputH)) return;
  // Transparent draws nothing, unless the picture is copied without blending (an opaque sky).
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  if (tint.a == 0 && SDL_GetTextureBlendMode(tex, &mode) == 0 && mode != SDL_BLENDMODE_NONE) return;
  SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(tex, tint.a);
  const SDL_FRect dst{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
  int flip = SDL_FLIP_NONE;
  if (flipX) flip |= SDL_FLIP_HORIZONTAL;
  if (flipY) flip |= SDL_FLIP_VERTICAL;
  if (degrees == 0 && flip == SDL_FLIP_NONE && copiesAhead && CopyScaled(tex, dst, tint)) return;
  if (degrees == 0 && flip == SDL_FLIP_NONE) CopyVisible(tex, dst);
  else SDL_RenderCopyExF(renderer, tex, nullptr, &dst, degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
}

bool Renderer2D::Impl::CopyScaled(SDL_Texture* tex, const SDL_FRect& dst, SDL_Color tint) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
  const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
  const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
  if (w <= 0 || h <= 0 || (w == tw && h == th && !tinted)) return false;
  // Only what fits on the target: a backdrop many screens wide is cut by CopyVisible instead,
  // and a clipped draw must not lose its clip to the copy's own drawing.
  if (w > outputW || h > outputH || SDL_RenderIsClipEnabled(renderer)) return false;
  SDL_Texture* copy = scaled->Get(tex, w, h, tint);
  if (!copy) return false;
  const SDL_FRect at{dst.x, dst.y, static_cast<float>(w), static_cast<float>(h)};
  SDL_RenderCopyF(renderer, copy, nullptr, &at);
  return true;
}

ScaledPictures::~ScaledPictures() {
  for (auto& [key, c] : _copies)
    if (c.texture) SDL_DestroyTexture(c.texture);
}

SDL_Texture* ScaledPictures::Get(SDL_Texture* tex, int w, int h, SDL_Color tint) {
  const uint32_t packed = static_cast<uint32_t>(tint.r) << 24 | static_cast<uint32_t>(tint.g) << 16 |
                          static_cast<uint32_t>(tint.b) << 8 | tint.a;
  auto [it, added] = _copies.try_emplace(Key{tex, w, h, packed});
  it->second.lastUsed = _frame;
  if (!added) return it->second.texture;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(tex, &mode);
  SDL_Texture* copy = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!copy) return nullptr;  // remembered as null: drawn as it is
  // Drawn once without blending onto a transparent copy: the tint and the scale are in its
  // pixels, alpha included, and the copy blends as the picture did.
  SDL_Texture* target = SDL_GetRenderTarget(_renderer);
  SDL_Rect viewport;
  SDL_RenderGetViewport(_renderer, &viewport);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRenderDrawColor(_renderer, &r, &g, &b, &a);
  SDL_SetRenderTarget(_renderer, copy);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
  SDL_RenderClear(_renderer);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(tex, tint.a);
  SDL_RenderCopy(_renderer, tex, nullptr, nullptr);
  SDL_SetTextureBlendMode(tex, mode);
  SDL_SetRenderTarget(_renderer, target);
  SDL_RenderSetViewport(_renderer, &viewport);
  SDL_SetRenderDrawColor(_renderer, r, g, b, a);
  SDL_SetTextureBlendMode(copy, mode);
  ++_made;
  it->second.texture = copy;
  return copy;
}

void ScaledPictures::Forget(SDL_Texture* tex) {
  std::erase_if(_copies, [tex](auto& entry) {
    if (std::get<0>(entry.first) != tex) return false;
    if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

void ScaledPictures::EndFrame() {
  DropUndrawn(_copies, _frame);
  ++_frame;
}

void Renderer2D::Impl::CopyVisible(SDL_Texture* tex, const SDL_FRect& dst) {
  // The software renderer scales the whole source before it clips, so a backdrop many
  // screens wide would cost many screens of pixels. Only the source pixels that reach the
  // screen are copied; whole pixels, so the picture does not shimmer while it scrolls.
  int tw = 0, th = 0, w = 0, h = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw == 0 || th == 0 || dst.w <= 0 || dst.h <= 0) return;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const float sx = dst.w / tw, sy = dst.h / th;
  const float vx0 = std::max(dst.x, 0.0f), vx1 = std::min(dst.x + dst.w, static_cast<float>(w));
  const float vy0 = std::max(dst.y, 0.0f), vy1 = std::min(dst.y + dst.h, static_cast<float>(h));
  if (vx0 >= vx1 || vy0 >= vy1) return;
  // Rounding outwards keeps source pixels that are only partly visible. A picture 100 pixels wide
  // drawn at x -255 with width 1000 has sx 10: on a 1280 screen the visible span is 0 to 745, so
  // x0 is floor(25.5) = 25 and x1 is 100.
  const int x0 = std::max(0, static_cast<int>(std::floor((vx0 - dst.x) / sx)));
  const int x1 = std::min(tw, static_cast<int>(std::ceil((vx1 - dst.x) / sx)));
  const int y0 = std::max(0, static_cast<int>(std::floor((vy0 - dst.y) / sy)));
  const int y1 = std::min(th, static_cast<int>(std::ceil((vy1 - dst.y) / sy)));
  if (x0 >= x1 || y0 >= y1) return;
  const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
  // Placed from the rounded source pixels, not from the visible span, so each lands where the
  // whole picture would put it. In the example above the part starts at -255 + 250 = -5 and is 750
  // wide.
  const SDL_FRect part{dst.x + x0 * sx, dst.y + y0 * sy, (x1 - x0) * sx, (y1 - y0) * sy};
  SDL_RenderCopyF(renderer, tex, &src, &part);
}
