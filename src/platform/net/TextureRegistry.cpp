#include "platform/net/TextureRegistry.h"

#include <map>
#include <mutex>

namespace {
// Decoding happens on the main thread, but a window renderer may read from its own; one lock
// keeps both safe at no cost worth measuring.
std::mutex g_lock;
std::map<std::string, TexturePixels, std::less<>> g_textures;
uint64_t g_version = 0;
uint64_t g_nextId = 0;
}  // namespace

Texture2D TextureRegistry::Add(std::string_view prefix, TexturePixels pixels) {
  std::string key;
  {
    std::lock_guard lock(g_lock);
    key = std::string(prefix) + ":" + std::to_string(++g_nextId);
  }
  Texture2D texture{key, pixels.Width, pixels.Height};
  Put(key, std::move(pixels));
  return texture;
}

void TextureRegistry::Put(const std::string& key, TexturePixels pixels) {
  std::lock_guard lock(g_lock);
  pixels.Version = ++g_version;
  g_textures[key] = std::move(pixels);
}

const TexturePixels* TextureRegistry::Find(std::string_view key) {
  std::lock_guard lock(g_lock);
  auto it = g_textures.find(key);
  return it == g_textures.end() ? nullptr : &it->second;
}

void TextureRegistry::Remove(std::string_view key) {
  std::lock_guard lock(g_lock);
  if (auto it = g_textures.find(key); it != g_textures.end()) g_textures.erase(it);
}

size_t TextureRegistry::Count() {
  std::lock_guard lock(g_lock);
  return g_textures.size();
}

void TextureRegistry::Clear() {
  std::lock_guard lock(g_lock);
  g_textures.clear();
}
