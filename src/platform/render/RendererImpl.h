#pragma once
// Inside the renderer: the SDL state and the caches. Included only by the renderer's own
// source files, so SDL stays out of every header game code sees.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Renderer2D.h"
#include "platform/ui/UILayout.h"

class Camera;
class Canvas;
class LineRenderer;
class SceneObject;
struct TexturePixels;

// Textures by file name, made once. A file that cannot be read is reported once and drawn
// as a checkerboard, so a missing picture is obvious on screen and in the log.
class TextureCache {
 public:
  // Content pictures: ours are at most 1024 pixels a side and a few hundred KiB; a bigger
  // claim is a damaged or foreign file, drawn as the placeholder.
  static constexpr int MaxImageSide = 4096;
  static constexpr size_t MaxImageFileBytes = 16u << 20;
  explicit TextureCache(SDL_Renderer* r) : _renderer(r) {}
  ~TextureCache();
  // A picture made at run time under that key (a downloaded icon) wins over a file.
  SDL_Texture* Get(const std::string& file, const std::string& contentRoot);
  SDL_Texture* Placeholder();
  size_t Count() const { return _textures.size() + _runtime.size(); }
  // The files asked for so far, in no order: those loaded, and those drawn as the placeholder.
  void Files(std::vector<std::string>& loaded, std::vector<std::string>& missing) const;
  // A file known to be drawn as the placeholder, not looked for (nor reported) again.
  void Missing(const std::string& file) { _textures.emplace(file, Placeholder()); }
  // Told of a texture before it is destroyed (a picture made at run time and replaced), so
  // that no copy made of it outlives it under an address a new texture may take.
  std::function<void(SDL_Texture*)> OnDestroy;

 private:
  struct RuntimeTexture {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
  };
  SDL_Texture* FromPixels(const std::string& key, const TexturePixels& pixels);

  SDL_Renderer* _renderer;
  std::unordered_map<std::string, SDL_Texture*> _textures;
  std::unordered_map<std::string, RuntimeTexture> _runtime;  // remade when the key's pixels change
  SDL_Texture* _placeholder = nullptr;
};

// Rendered texts by (text, pixel size), white, tinted when drawn. Entries not drawn for a
// while are dropped, so changing captions do not pile up. For the software renderer a text
// can also be had turned and tinted ahead (TurnedPicture.h), kept while it is drawn in every
// frame: a caption on screen for two seconds is turned once, not 120 times.
class TextCache {
 public:
  // `fontPath`: a TrueType file; empty when none was found.
  TextCache(SDL_Renderer* r, std::string fontPath) : _renderer(r), _fontPath(std::move(fontPath)) {}
  ~TextCache();
  // Null for an empty text, when no font could be opened (reported once) or when the text
  // cannot be made into a picture (reported once while it is asked for).
  SDL_Texture* Get(const std::string& text, int pixelSize, int wrapWidth, int& w, int& h);
  // The part of the text's picture with any ink in it (a line's picture is as tall as the
  // font's line, letters or not); all of it when unknown.
  SDL_Rect Ink(const std::string& text, int pixelSize, int wrapWidth);
  // The size the text would be drawn at, without making a picture of a single line.
  Vec2 Measure(const std::string& text, int pixelSize, int wrapWidth);
  // The text turned `degrees` clockwise and coloured `tint`, to be copied unturned and
  // untinted with its top-left at the text's centre plus (left, top); w, h its size. Null
  // when there is nothing to draw.
  SDL_Texture* GetTurned(const std::string& text, int pixelSize, int wrapWidth, float degrees, SDL_Color tint,
                         float& left, float& top, int& w, int& h);
  // Drops the turned texts not drawn in the frame that ends.
  void EndFrame();

  // Pictures made since the cache was: of texts, and of turned texts; turned texts kept now.
  uint64_t TextsMade() const { return _textsMade; }
  uint64_t TurnedMade() const { return _turnedMade; }
  size_t TurnedKept() const { return _turned.size(); }

 private:
  using Key = std::tuple<std::string, int, int>;
  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
    std::vector<uint8_t> coverage;  // the picture's alpha, w x h: what a turn is made from
    SDL_Rect ink{0, 0, 0, 0};
  };
  struct Turned {
    SDL_Texture* texture = nullptr;
    float left = 0, top = 0;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  // The text's key, the turn's bits and the tint packed: a caption's turn is one exact float.
  using TurnedKey = std::tuple<std::string, int, int, uint32_t, uint32_t>;
  TTF_Font* Font(int pixelSize);
  Entry* Find(const std::string& text, int pixelSize, int wrapWidth);

  // Orders keys of a text and numbers by a view of the text, so that a lookup by a view copies
  // no string (both sides made views: clang's tuple compares only like with like).
  struct ByView {
    using is_transparent = void;
    template <class... T>
    static auto Views(const std::tuple<T...>& key) {
      return std::apply(
          [](const auto& text, const auto&... rest) {
            return std::tuple<std::string_view, std::decay_t<decltype(rest)>...>(text, rest...);
          },
          key);
    }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return Views(a) < Views(b);
    }
  };

  SDL_Renderer* _renderer;
  std::map<Key, Entry, ByView> _entries;
  std::map<TurnedKey, Turned, ByView> _turned;
  uint64_t _textsMade = 0, _turnedMade = 0;
  std::map<int, TTF_Font*> _fonts;
  std::string _fontPath;
  bool _fontMissing = false;
  uint64_t _frame = 0;
};

// Drops the copies of a cache not drawn in `frame`, with their textures.
template <class Copies>
void DropUndrawn(Copies& copies, uint64_t frame) {
  std::erase_if(copies, [frame](auto& entry) {
    if (entry.second.lastUsed == frame) return false;
    if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

// Pictures scaled and tinted ahead, for the software renderer: a stretched, tinted copy goes
// through SDL's slowest blitter, pixel by pixel, where an unscaled, untinted one takes the
// fast path that skips transparent pixels. A full-screen effect keeps its size and tint for
// as long as it shows, so one copy serves all its frames; copies not drawn in a frame go.
class ScaledPictures {
 public:
  explicit ScaledPictures(SDL_Renderer* r) : _renderer(r) {}
  ~ScaledPictures();
  ScaledPictures(const ScaledPictures&) = delete;
  ScaledPictures& operator=(const ScaledPictures&) = delete;
  // `tex` copied at w x h, tinted; null when the copy cannot be made (draw it as it is).
  SDL_Texture* Get(SDL_Texture* tex, int w, int h, SDL_Color tint);
  void EndFrame();
  // Drops the copies of `tex`, which is about to go.
  void Forget(SDL_Texture* tex);
  uint64_t Made() const { return _made; }
  size_t Kept() const { return _copies.size(); }

 private:
  struct Copy {
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
  };
  using Key = std::tuple<SDL_Texture*, int, int, uint32_t>;
  SDL_Renderer* _renderer;
  std::map<Key, Copy> _copies;
  uint64_t _frame = 0, _made = 0;
};

// The renderer measures what the interface lays out: the sizes of its texts and pictures.
struct Renderer2D::Impl final : UIMeasure {
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // headless target
  bool ownsTtf = false;
  TextureCache* textures = nullptr;
  TextCache* texts = nullptr;
  ScaledPictures* scaled = nullptr;
  std::string contentRoot;
  // Texts turned or tinted and pictures scaled or tinted are drawn from copies made ahead
  // (the software renderer's way); a GPU turns, scales and tints for nothing, and a turned
  // copy's box would only add pixels to fill.
  bool copiesAhead = false;
  int outputW = 0, outputH = 0;  // the target's pixels, read at the start of each frame

  Impl() { UIMeasure::Install(this); }
  ~Impl() override;
  Vec2 TextSize(const std::string& text, int pixelSize, int wrapWidth) override;
  Vec2 PictureSize(const std::string& file) override;
  // Headless: a target of the screen's current size.
  bool EnsureSurface();
  // A window's renderer with its caches; false when SDL gave none.
  bool OpenWindowRenderer(SDL_Window* window);
  // The renderer and its caches gone (and the headless target with them).
  void Close();
  void DrawWorld(Renderer2D& owner, const Camera& camera);
  void DrawInterface();
  void DrawOverlay(const Camera* camera);

  // Helpers shared by the drawing passes.
  void FillQuad(const SDL_FPoint (&corners)[4], SDL_Color color);
  void ThickLine(Vec2 a, Vec2 b, float width, SDL_Color ca, SDL_Color cb);
  void FillDisc(Vec2 centre, float radius, SDL_Color color);
  // A line renderer's dotted form (its DotSpacing above 0).
  void DrawDots(const LineRenderer& line, const Camera& camera, float ppu);
  // Nothing is drawn when the tint is transparent or the turned box is off the target.
  void DrawTexture(SDL_Texture* tex, Vec2 centre, Vec2 size, float degrees, bool flipX, bool flipY, SDL_Color tint);
  // A text's picture (TextCache::Get) at its centre: as DrawTexture, or from its turned and
  // tinted copy when texts are turned ahead.
  void DrawText(const std::string& text, int pixelSize, int wrapWidth, SDL_Texture* tex, Vec2 centre, Vec2 size,
                float degrees, SDL_Color tint);
  // An unturned picture that fits on the target from its copy scaled and tinted ahead (the
  // software renderer's way); false when it is to be drawn as it is.
  bool CopyScaled(SDL_Texture* tex, const SDL_FRect& dst, SDL_Color tint);
  // An unturned picture, only the part of it on screen.
  void CopyVisible(SDL_Texture* tex, const SDL_FRect& dst);
  // Copies side by side along the rotated width, each as wide as the picture's proportions
  // give at the drawn height.
  void DrawTiled(SDL_Texture* tex, Vec2 centre, Vec2 size, float degrees, SDL_Color tint);
};

inline SDL_Color ToSdl(Color c) {
  auto byte = [](float v) { return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
