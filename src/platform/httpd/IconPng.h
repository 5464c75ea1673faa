#pragma once
// The banner icon, drawn in code and written as a PNG (stored, uncompressed deflate blocks:
// no zlib needed, and an icon of 64x64 is 16 KiB).
#include <cstdint>
#include <string>
#include <vector>

namespace IconPng {
// An RGBA picture as a PNG file.
std::string Encode(int width, int height, const std::vector<uint8_t>& rgba);
// The promoted game's icon: a round red bird on a sky gradient.
std::string DrawIcon(int size);
// A valid PNG header that claims a picture of `width` x `height` with almost no data: what a
// hostile server sends to make a client allocate gigabytes.
std::string ClaimingHuge(uint32_t width, uint32_t height);
}  // namespace IconPng
