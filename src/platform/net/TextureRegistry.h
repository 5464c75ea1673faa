#pragma once
// Pictures made at run time (downloaded icons), kept by a key that a RawImage's `Texture`
// names. The renderer looks a key up here before it tries a content file of that name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A picture handed around by game code: the registry key and its size in pixels.
struct Texture2D {
  std::string Key;
  int Width = 0;
  int Height = 0;
  explicit operator bool() const { return !Key.empty(); }
  bool operator==(const Texture2D&) const = default;
};

struct TexturePixels {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgba;  // Width * Height * 4 bytes, rows top to bottom
  uint64_t Version = 0;       // grows with every Put, so a renderer can see a replaced key
};

class TextureRegistry {
 public:
  // Stores the pixels under a fresh key ("<prefix>:<n>") and returns the texture.
  static Texture2D Add(std::string_view prefix, TexturePixels pixels);
  static void Put(const std::string& key, TexturePixels pixels);
  // Null when no texture has the key; valid until the key is put again or removed.
  static const TexturePixels* Find(std::string_view key);
  static void Remove(std::string_view key);
  static size_t Count();
  // Forgets every texture (a new run starts empty).
  static void Clear();
};
