// Downloaded icon images: any bytes give RGBA pixels within the size cap or an error, and a
// small file claiming a huge picture never costs a huge allocation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The HTTP client's default cap on a downloaded picture's side, in pixels.
  constexpr int MaxSide = 1024;
  TexturePixels pixels;
  std::string error;
  if (ImageDecoder::Decode(std::string_view(reinterpret_cast<const char*>(data), size), MaxSide, pixels, error)) {
    if (pixels.Width <= 0 || pixels.Height <= 0 || pixels.Width > MaxSide || pixels.Height > MaxSide ||
        pixels.Rgba.size() != size_t(pixels.Width) * pixels.Height * 4)
      __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
