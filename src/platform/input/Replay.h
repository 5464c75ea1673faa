#pragma once
// A recorded play of one level: the run's seed, the random generator as the level began, the
// level's content digest, and every frame's time and input from the level's start to its end.
// Played again from a fresh start of the same scene it gives the same run, frame for frame.
//
// The file is JSON (docs/replays.md): small, since only frames with input list any.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/input/Input.h"

struct Replay {
  // 2: each level opens in a view framed for it and the screen's shape, so the screen points
  // of a format-1 replay would press elsewhere; those are refused with a line, never misplayed.
  static constexpr int FormatVersion = 2;
  // The longest attempt kept: 30 minutes at the game's 120 frames a second. The recorder stops
  // keeping an attempt there, and a file asking for more is refused before a frame is made: a
  // few hundred bytes could otherwise ask for ten million frames (a gigabyte, and days of play
  // in a window).
  static constexpr size_t MaxFrames = 30 * 60 * 120;
  // All but "dt" and "input": two file names (a level's path from its scene's folder is at most
  // a path's 4096 bytes) and a few numbers, about 300 bytes in a replay of ours.
  static constexpr size_t HeaderLimit = 8u << 10;
  // Of the header, what the scene's, the level's and the version's names may take as written:
  // the rest is room for the fixed fields, so that every replay read can be written again.
  static constexpr size_t NamesLimit = HeaderLimit - 512;
  // Raised with every change to what decides a play's end (physics, scoring, how levels are
  // read): a replay made under other rules may end otherwise, so a verifier compares versions
  // before it compares outcomes.
  static constexpr int RulesVersion = 1;
  // The game's release and its rules, "0.1.0 rules 1": what a replay says it was made with.
  static std::string GameVersion();

  uint64_t Seed = 1;             // the run's seed: the draws before the level began
  Random::State LevelRandom;     // the generator when the level began
  std::string Scene;             // the scene file the level is in
  int Level = 0;
  std::string LevelFile;         // the level's own file, as the scene named it (may be empty)
  uint64_t Digest = 0;           // the level's content digest (SceneObject::ContentDigest)
  double FirstFrameSeconds = 1.0 / 60.0;  // frame time of the frames before the level
  // The screen's size in pixels: pointer positions are screen points, so the replay plays on
  // a screen of the same size.
  int ScreenWidth = 1280;
  int ScreenHeight = 720;
  struct Frame {
    double Seconds = 0;  // the frame's real time, as the driver gave it
    FrameInput Input;
  };
  std::vector<Frame> Frames;  // from the level's first frame to the frame it ended in
  size_t LastThrow = 0;       // index into Frames of the last bird's release
  bool Ended = false;         // the level was won or lost in the last frame
  bool Won = false;
  // Of a win: its score with the bonus for unused birds, and its stars; 0 otherwise.
  int64_t Score = 0;
  int Stars = 0;
  std::string Version = GameVersion();  // the game that made it; empty in a file from before it was kept

  // Writes the file whole or not at all (a temporary file renamed over it).
  bool Save(const std::string& path, std::string& error) const;
  // The file's text, as Save writes it.
  std::string Text() const;
  // Reads a file (at most TextFile::ReplayLimit bytes, a regular file); on failure `error` is
  // one line naming the file and what is wrong.
  bool Load(const std::string& path, std::string& error);
  // The same from the text of a file already read (within its limit); `path` names it in lines.
  bool FromText(const std::string& text, const std::string& path, std::string& error);

  static std::string DigestText(uint64_t digest);
  // The frame index from which to show the last throw: `lead` seconds of game before it.
  size_t ShowFrom(double lead) const;
};
