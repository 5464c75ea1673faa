#pragma once
// A recorded play of one level: the run's seed, the random generator as the level began, the
// level's content digest, and every frame's time and input from the level's start to its end.
// Played again from a fresh start of the same scene it gives the same run, frame for frame.
//
// The file is JSON (docs/replays.md): small, since only frames with input list any.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/input/Input.h"

struct Replay {
  static constexpr int FormatVersion = 1;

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

  // Writes the file whole or not at all (a temporary file renamed over it).
  bool Save(const std::string& path, std::string& error) const;
  // The file's text, as Save writes it.
  std::string Text() const;
  // Reads a file; on failure `error` is one line naming the file and what is wrong.
  bool Load(const std::string& path, std::string& error);

  static std::string DigestText(uint64_t digest);
  // The frame index from which to show the last throw: `lead` seconds of game before it.
  size_t ShowFrom(double lead) const;
};
