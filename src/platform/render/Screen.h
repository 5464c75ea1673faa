#pragma once
// The size of the screen (window or headless frame) in pixels. The window sets it when it
// opens or is resized; headless runs keep the default, a 16:9 frame. The pixel ratio is how
// many of those pixels make one of the system's points (a CSS pixel in a browser): 1 on a
// plain desktop and headless, 2 or 3 on a phone's dense screen.
#include "platform/core/RunStatic.h"

class Screen {
 public:
  static constexpr int DefaultWidth = 1280;
  static constexpr int DefaultHeight = 720;

  static int Width() { return *_width; }
  static int Height() { return *_height; }
  // Sizes below one pixel are taken as one, so conversions never divide by zero.
  static void SetSize(int width, int height) {
    _width = width < 1 ? 1 : width;
    _height = height < 1 ? 1 : height;
  }
  static float PixelRatio() { return *_pixelRatio; }
  // Ratios under 1 (a canvas drawn coarser than its points) are kept; nothing at or below 0.
  static void SetPixelRatio(float ratio) { _pixelRatio = ratio > 0 ? ratio : 1.0f; }

 private:
  static inline RunStatic<int> _width{DefaultWidth};
  static inline RunStatic<int> _height{DefaultHeight};
  static inline RunStatic<float> _pixelRatio{1.0f};
};
