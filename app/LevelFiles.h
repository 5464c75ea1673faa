#pragma once
// The level files a scene includes (content/levels/NNN.json), found by the level number each
// one's object is named with, and the rewriting of a level's star scores in its file. Only
// those two fields change: the layout, the other settings and the file's form stay as they
// were, so a level can be regenerated or tuned by hand and its thresholds set again apart.
#include <cstdint>
#include <map>
#include <string>

class LevelFiles {
 public:
  // The files of the level objects `scenePath` includes, by level number. False, with the
  // reason, when the scene cannot be read.
  static bool Find(const std::string& scenePath, std::map<int, std::string>& files, std::string& error);
  // Sets the Level component's TwoStarScore and ThreeStarScore in `path`.
  static bool WriteStarScores(const std::string& path, int32_t two, int32_t three, std::string& error);
};
