#include "bench/SdlDrawRecorder.h"

#include <SDL.h>
#include <dlfcn.h>

#include <vector>

namespace {
enum class Op { Clear, DrawColor, BlendMode, ColorMod, AlphaMod, Copy, CopyEx, Geometry };

// One recorded call of any kind; only the fields its op uses are filled, the rest keep their
// defaults.
struct Call {
  Op op;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // Red, green, blue, alpha. A colour tint uses the first three and an alpha tint only the last.
  Uint8 c[4] = {0, 0, 0, 0};
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  bool hasSrc = false, hasDst = false;
  SDL_Rect src{};
  SDL_FRect dst{};
  double angle = 0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  // Offsets into the shared arrays rather than pointers, since those arrays may move as they grow.
  // If the first list has 4 vertices and 6 indices, the second starts at vertex 4 and index 6.
  size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
};

bool g_recording = false;
std::vector<Call> g_calls;
std::vector<SDL_Vertex> g_vertices;
std::vector<int> g_indices;

// The library's own function of that name, found past this program's.
template <class F>
F Real(const char* name) {
  static_assert(sizeof(F) == sizeof(void*));
  // RTLD_NEXT skips the wrapper defined here; finding that one instead would make it call itself
  // without end.
  void* p = dlsym(RTLD_NEXT, name);
  F f;
  // Copies the address bit for bit, since dlsym returns an object pointer and the caller needs a
  // function pointer; the assertion above keeps the sizes equal.
  __builtin_memcpy(&f, &p, sizeof f);
  return f;
}

using ClearFn = int (*)(SDL_Renderer*);
using DrawColorFn = int (*)(SDL_Renderer*, Uint8, Uint8, Uint8, Uint8);
using BlendModeFn = int (*)(SDL_Renderer*, SDL_BlendMode);
using ColorModFn = int (*)(SDL_Texture*, Uint8, Uint8, Uint8);
using AlphaModFn = int (*)(SDL_Texture*, Uint8);
using CopyFn = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*);
using CopyExFn = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double, const SDL_FPoint*,
                         SDL_RendererFlip);
using GeometryFn = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);

// The static in each of these getters does the lookup once, on first use, so later calls pay no
// symbol search.
ClearFn RealClear() { static ClearFn f = Real<ClearFn>("SDL_RenderClear"); return f; }
DrawColorFn RealDrawColor() { static DrawColorFn f = Real<DrawColorFn>("SDL_SetRenderDrawColor"); return f; }
BlendModeFn RealBlendMode() { static BlendModeFn f = Real<BlendModeFn>("SDL_SetRenderDrawBlendMode"); return f; }
ColorModFn RealColorMod() { static ColorModFn f = Real<ColorModFn>("SDL_SetTextureColorMod"); return f; }
AlphaModFn RealAlphaMod() { static AlphaModFn f = Real<AlphaModFn>("SDL_SetTextureAlphaMod"); return f; }
CopyFn RealCopy() { static CopyFn f = Real<CopyFn>("SDL_RenderCopyF"); return f; }
CopyExFn RealCopyEx() { static CopyExFn f = Real<CopyExFn>("SDL_RenderCopyExF"); return f; }
GeometryFn RealGeometry() { static GeometryFn f = Real<GeometryFn>("SDL_RenderGeometry"); return f; }
}  // namespace

extern "C" {
int SDL_RenderClear(SDL_Renderer* r) {
  if (g_recording) g_calls.push_back({.op = Op::Clear, .renderer = r});
  return RealClear()(r);
}
int SDL_SetRenderDrawColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
  if (g_recording) g_calls.push_back({.op = Op::DrawColor, .renderer = r, .c = {red, green, blue, alpha}});
  return RealDrawColor()(r, red, green, blue, alpha);
}
int SDL_SetRenderDrawBlendMode(SDL_Renderer* r, SDL_BlendMode mode) {
  if (g_recording) g_calls.push_back({.op = Op::BlendMode, .renderer = r, .blend = mode});
  return RealBlendMode()(r, mode);
}
int SDL_SetTextureColorMod(SDL_Texture* t, Uint8 red, Uint8 green, Uint8 blue) {
  if (g_recording) g_calls.push_back({.op = Op::ColorMod, .texture = t, .c = {red, green, blue, 0}});
  return RealColorMod()(t, red, green, blue);
}
int SDL_SetTextureAlphaMod(SDL_Texture* t, Uint8 alpha) {
  if (g_recording) g_calls.push_back({.op = Op::AlphaMod, .texture = t, .c = {0, 0, 0, alpha}});
  return RealAlphaMod()(t, alpha);
}
int SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst) {
  if (g_recording) {
    Call c{.op = Op::Copy, .renderer = r, .texture = t};
    // Rectangles are copied because the caller's may be gone by the time of playback. A null one
    // has a meaning of its own, the whole texture or the whole target, so the flags remember it.
    if (src) c.hasSrc = true, c.src = *src;
    if (dst) c.hasDst = true, c.dst = *dst;
    g_calls.push_back(c);
  }
  return RealCopy()(r, t, src, dst);
}
int SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                      const SDL_FPoint* centre, SDL_RendererFlip flip) {
  // The game's renderer turns about the centre and always gives a target rectangle.
  if (g_recording && dst && !centre) {
    Call c{.op = Op::CopyEx, .renderer = r, .texture = t, .hasDst = true, .dst = *dst, .angle = angle, .flip = flip};
    if (src) c.hasSrc = true, c.src = *src;
    g_calls.push_back(c);
  }
  return RealCopyEx()(r, t, src, dst, angle, centre, flip);
}
int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* idx, int ni) {
  if (g_recording) {
    Call c{.op = Op::Geometry, .renderer = r, .texture = t};
    c.firstVertex = g_vertices.size(), c.vertexCount = static_cast<size_t>(nv);
    // A null index list means the vertices are taken in order; a count of 0 records that, whatever
    // ni says.
    c.firstIndex = g_indices.size(), c.indexCount = idx ? static_cast<size_t>(ni) : 0;
    g_vertices.insert(g_vertices.end(), v, v + nv);
    // Indices are stored unchanged: they count from their own list's first vertex, and Replay
    // passes a pointer to that vertex.
    if (idx) g_indices.insert(g_indices.end(), idx, idx + ni);
    g_calls.push_back(c);
  }
  return RealGeometry()(r, t, v, nv, idx, ni);
}
}

// All three arrays are emptied together, because the offsets in the calls only fit the vertices
// and indices recorded with them.
void SdlDrawRecorder::Start() {
  g_calls.clear();
  g_vertices.clear();
  g_indices.clear();
  g_recording = true;
}

// Keeps what was recorded, so the counts and any number of replays work from it afterwards.
void SdlDrawRecorder::Stop() { g_recording = false; }

size_t SdlDrawRecorder::CallCount() { return g_calls.size(); }

size_t SdlDrawRecorder::TextureDraws() {
  size_t n = 0;
  for (const Call& c : g_calls) n += c.op == Op::Copy || c.op == Op::CopyEx;
  return n;
}

size_t SdlDrawRecorder::GeometryDraws() {
  size_t n = 0;
  for (const Call& c : g_calls) n += c.op == Op::Geometry;
  return n;
}

void SdlDrawRecorder::Replay() {
  // Order matters: colours, blend modes and tints are state that SDL applies to the draws after
  // them. The recording is only read, so each replay makes the same calls.
  for (const Call& c : g_calls) {
    switch (c.op) {
      case Op::Clear: RealClear()(c.renderer); break;
      case Op::DrawColor: RealDrawColor()(c.renderer, c.c[0], c.c[1], c.c[2], c.c[3]); break;
      case Op::BlendMode: RealBlendMode()(c.renderer, c.blend); break;
      case Op::ColorMod: RealColorMod()(c.texture, c.c[0], c.c[1], c.c[2]); break;
      case Op::AlphaMod: RealAlphaMod()(c.texture, c.c[3]); break;
      case Op::Copy: RealCopy()(c.renderer, c.texture, c.hasSrc ? &c.src : nullptr, c.hasDst ? &c.dst : nullptr); break;
      // The null centre turns the picture about the middle of its target rectangle; only calls
      // made that way are recorded.
      case Op::CopyEx: RealCopyEx()(c.renderer, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst, c.angle, nullptr, c.flip); break;
      case Op::Geometry:
        RealGeometry()(c.renderer, c.texture, g_vertices.data() + c.firstVertex, static_cast<int>(c.vertexCount),
                       c.indexCount ? g_indices.data() + c.firstIndex : nullptr, static_cast<int>(c.indexCount));
        break;
    }
  }
}
