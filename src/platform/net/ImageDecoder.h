#pragma once
// Turns downloaded image bytes (PNG, JPEG or BMP) into RGBA pixels, refusing pictures wider or
// taller than a cap before their pixels are allocated where the format says its size up front.
#include <string>
#include <string_view>

#include "platform/net/TextureRegistry.h"

namespace ImageDecoder {
// False with `error` set when the bytes are no picture or one over `maxSide` pixels a side.
bool Decode(std::string_view bytes, int maxSide, TexturePixels& out, std::string& error);
}  // namespace ImageDecoder
