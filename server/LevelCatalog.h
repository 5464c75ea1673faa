#pragma once
// The levels a score can be for, as the game reads them: the game's own, found from the
// content the server ships with (so a redesign of the levels needs no change here), and
// levels uploaded by players, read with the game's reader and its limits.
#include <cstddef>
#include <map>
#include <string>

class LevelCatalog {
 public:
  // A level file from the editor is a few KiB; this leaves room for a crowded one.
  static constexpr size_t MaxLevelBytes = 1u << 20;

  struct GameLevel {
    int Number = 0;
    std::string File;    // absolute
    std::string Digest;  // the game's content digest, as replays name it
    std::string Board() const { return "game-" + std::to_string(Number) + "-" + Digest; }
  };
  // Reads the scene's levels and their digests. False with the reason.
  bool Load(const std::string& scenePath, std::string& error);
  const GameLevel* ByDigest(const std::string& digest) const;
  const GameLevel* ByNumber(int number) const;
  size_t Count() const { return _byNumber.size(); }

  struct Upload {
    std::string Canonical;  // the file as stored: compact JSON, keys in order
    std::string Id;         // SHA-256 of Canonical: the level's identity on the server
    std::string Digest;     // the game's content digest
    std::string Name;       // the level object's name in the file
  };
  // Reads an uploaded level file as the game would read it from MY LEVELS. False with the
  // reason, one line.
  static bool ReadUpload(const std::string& text, Upload& out, std::string& error);

 private:
  std::map<int, GameLevel> _byNumber;
  std::map<std::string, int> _byDigest;
};
