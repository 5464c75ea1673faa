#pragma once
// Writes an animated GIF with giflib: one palette of 255 colours for the whole animation,
// chosen by median cut over the colours of every frame (weighted by how often they appear),
// and each frame after the first stored as the box of pixels that changed, the others left
// transparent. Frames come as RGBA rows, all of one size.
//
// The palette must be known before the first frame is written, so the frames are given
// twice: first to Sample (to count their colours), then to Add. Replays are deterministic,
// so the caller plays the throw twice instead of keeping every frame in memory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GifWriter {
 public:
  GifWriter(int width, int height);
  ~GifWriter();

  void Sample(const std::vector<uint8_t>& rgba);
  // Opens the file (a temporary one, renamed on Finish) and fixes the palette.
  bool Open(const std::string& path, std::string& error);
  // `centiseconds`: how long the frame shows (GIF delays are in hundredths of a second).
  bool Add(const std::vector<uint8_t>& rgba, int centiseconds, std::string& error);
  // Writes the end of the file and moves it into place; false when it could not be written.
  bool Finish(std::string& error);

  int Width() const { return _width; }
  int Height() const { return _height; }
  int Frames() const { return _frames; }

  struct Impl;

 private:
  int _width;
  int _height;
  int _frames = 0;
  std::unique_ptr<Impl> _impl;
};
