#include "app/LevelFiles.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/JsonDepth.h"
#include "platform/core/TextFile.h"

namespace {
// Key order kept, so a rewritten file differs from its old self only where it was changed.
using Json = nlohmann::ordered_json;

bool Read(const std::filesystem::path& path, Json& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path.string() + ": cannot be opened";
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (std::string deep; !JsonDepthAllowed(text, deep)) {
    error = path.string() + ": is " + deep;
    return false;
  }
  out = Json::parse(text, nullptr, false);
  if (out.is_discarded()) {
    error = path.string() + ": is not valid JSON";
    return false;
  }
  return true;
}

// Zero means "not a level number". The whole name must be digits: "007" gives 7, while "12a", "-3"
// and a number too big for int give 0.
int LevelNumber(const Json& object) {
  if (!object.is_object() || !object.contains("name") || !object["name"].is_string()) return 0;
  const std::string name = object["name"].get<std::string>();
  int n = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  return ec == std::errc() && end == name.data() + name.size() && n > 0 ? n : 0;
}

void Walk(const Json& node, const std::filesystem::path& folder, std::map<int, std::string>& files) {
  if (node.is_array()) {
    for (const Json& child : node) Walk(child, folder, files);
    return;
  }
  if (!node.is_object()) return;
  if (node.contains("include") && node["include"].is_string()) {
    // Include paths are relative to the including scene's folder, not the working directory.
    const std::filesystem::path file = (folder / node["include"].get<std::string>()).lexically_normal();
    Json included;
    std::string ignored;
    if (Read(file, included, ignored) && included.is_object()) {
      bool isLevel = false;
      if (included.contains("components") && included["components"].is_array())
        for (const Json& c : included["components"]) isLevel |= c.is_object() && c.value("type", "") == "Level";
      // If two files carry the same number, the one walked later replaces the earlier.
      if (const int n = LevelNumber(included); n > 0 && isLevel) files[n] = file.string();
    }
    return;
  }
  for (const char* key : {"objects", "children"})
    if (node.contains(key)) Walk(node[key], folder, files);
}
}  // namespace

bool LevelFiles::Find(const std::string& scenePath, std::map<int, std::string>& files, std::string& error) {
  Json scene;
  if (!Read(scenePath, scene, error)) return false;
  Walk(scene, std::filesystem::path(scenePath).parent_path(), files);
  return true;
}

bool LevelFiles::WriteStarScores(const std::string& path, int32_t two, int32_t three, std::string& error) {
  Json level;
  if (!Read(path, level, error)) return false;
  Json* component = nullptr;
  if (level.is_object() && level.contains("components") && level["components"].is_array())
    for (Json& c : level["components"])
      if (c.is_object() && c.value("type", "") == "Level") component = &c;
  if (!component) {
    error = path + ": has no Level component";
    return false;
  }
  (*component)["TwoStarScore"] = two;
  (*component)["ThreeStarScore"] = three;
  // The form the level generator writes: one space of indent, a newline at the end.
  const std::string text = level.dump(1) + "\n";
  std::string why;
  if (!TextFile::Write(path, text, why)) {
    error = path + ": " + why;
    return false;
  }
  return true;
}
