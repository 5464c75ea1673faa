#include "server/LevelCatalog.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "app/LevelFiles.h"
#include "game/flow/Level.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TextFile.h"
#include "platform/input/Replay.h"
#include "server/Sha256.h"

namespace {
// The game's reader of a level file with no scene around it: its keys, components, fields and
// error lines. The classes are registered once, before the first read.
bool ReadLevelObject(const std::string& text, const std::string& name, std::unique_ptr<SceneObject>& out,
                     std::string& error) {
  static const bool registered = (RegisterAllClasses(), true);
  (void)registered;
  if (!SceneLoader::ReadObjectText(text, name, out, error)) return false;
  return Level::IsLevelObject(*out, error);
}
}  // namespace

bool LevelCatalog::Load(const std::string& scenePath, std::string& error) {
  std::map<int, std::string> files;
  if (!LevelFiles::Find(scenePath, files, error)) return false;
  _byNumber.clear();
  _byDigest.clear();
  for (const auto& [number, file] : files) {
    std::string text, why;
    if (!TextFile::Read(file, TextFile::SceneLimit, text, why)) return error = file + ": the level " + why, false;
    std::unique_ptr<SceneObject> object;
    if (!ReadLevelObject(text, file, object, error)) return false;
    GameLevel level{number, std::filesystem::absolute(file).string(), Replay::DigestText(object->ContentDigest())};
    _byDigest[level.Digest] = number;
    _byNumber[number] = std::move(level);
  }
  if (_byNumber.empty()) return error = scenePath + ": the scene has no level files", false;
  return true;
}

const LevelCatalog::GameLevel* LevelCatalog::ByDigest(const std::string& digest) const {
  auto it = _byDigest.find(digest);
  return it == _byDigest.end() ? nullptr : ByNumber(it->second);
}

const LevelCatalog::GameLevel* LevelCatalog::ByNumber(int number) const {
  auto it = _byNumber.find(number);
  return it == _byNumber.end() ? nullptr : &it->second;
}

bool LevelCatalog::ReadUpload(const std::string& text, Upload& out, std::string& error) {
  if (text.size() > MaxLevelBytes)
    return error = "the level is " + std::to_string(text.size()) + " bytes, more than the " +
                   std::to_string(MaxLevelBytes) + " a level may have",
           false;
  std::string why;
  if (!JsonDepthAllowed(text, why)) return error = "the level is " + why, false;
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return error = "the level is not a JSON object", false;
  // Compact, keys in order: spacing and key order make no other level, as for the game's digest.
  Upload u;
  try {
    u.Canonical = doc.dump();
  } catch (const nlohmann::json::exception&) {
    return error = "the level's text is not UTF-8", false;
  }
  std::unique_ptr<SceneObject> object;
  if (!ReadLevelObject(u.Canonical, "level", object, error)) return false;
  u.Id = Crypto::Sha256Hex(u.Canonical);
  u.Digest = Replay::DigestText(object->ContentDigest());
  u.Name = object->Name();
  out = std::move(u);
  return true;
}
