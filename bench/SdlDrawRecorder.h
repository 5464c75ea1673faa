#pragma once
// Records the SDL drawing calls the game's renderer makes for one frame and plays them back
// as plain SDL calls: the same textures, tints, rectangles, angles and triangles, on the
// same target, with nothing of the host around them. The program that links
// SdlDrawRecorder.cpp has those SDL functions interposed; outside a recording they pass
// straight through.
#include <cstddef>

class SdlDrawRecorder {
 public:
  static void Start();  // forgets the last recording
  static void Stop();
  static size_t CallCount();
  static size_t TextureDraws();
  static size_t GeometryDraws();
  // Makes the recorded calls again, in order; the clear and each draw set their own state.
  static void Replay();
};
