#pragma once
// The size of the screen (window or headless frame) in pixels. The window sets it when it
// opens or is resized; headless runs keep the default, a 16:9 frame.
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

 private:
  static inline RunStatic<int> _width{DefaultWidth};
  static inline RunStatic<int> _height{DefaultHeight};
};
