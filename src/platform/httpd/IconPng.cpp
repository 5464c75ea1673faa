#include "platform/httpd/IconPng.h"

#include <algorithm>
#include <cmath>

namespace {
uint32_t Crc32(const std::string& data, size_t from) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    ready = true;
  }
  uint32_t c = 0xffffffffu;
  for (size_t i = from; i < data.size(); ++i) c = table[(c ^ uint8_t(data[i])) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

void Put32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += char((v >> s) & 0xff);
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  Put32(png, uint32_t(data.size()));
  size_t start = png.size();
  png += type;
  png += data;
  Put32(png, Crc32(png, start));
}

std::string Header(uint32_t width, uint32_t height) {
  std::string ihdr;
  Put32(ihdr, width);
  Put32(ihdr, height);
  ihdr += char(8);  // bits per channel
  ihdr += char(6);  // RGBA
  ihdr += std::string(3, '\0');
  return ihdr;
}

// zlib stream of stored blocks, at most 65535 bytes each.
std::string Stored(const std::string& raw) {
  std::string z = "\x78\x01";
  size_t at = 0;
  do {
    size_t n = std::min<size_t>(65535, raw.size() - at);
    bool last = at + n == raw.size();
    z += char(last ? 1 : 0);
    z += char(n & 0xff);
    z += char(n >> 8);
    z += char(~n & 0xff);
    z += char((~n >> 8) & 0xff);
    z.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);
  return z;
}
}  // namespace

std::string IconPng::Encode(int width, int height, const std::vector<uint8_t>& rgba) {
  std::string raw;
  raw.reserve(size_t(height) * (size_t(width) * 4 + 1));
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    raw.append(reinterpret_cast<const char*>(rgba.data()) + size_t(y) * width * 4, size_t(width) * 4);
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", Header(uint32_t(width), uint32_t(height)));
  Chunk(png, "IDAT", Stored(raw));
  Chunk(png, "IEND", "");
  return png;
}

std::string IconPng::DrawIcon(int size) {
  std::vector<uint8_t> px(size_t(size) * size * 4);
  float c = size * 0.5f, r = size * 0.36f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint8_t* p = &px[(size_t(y) * size + x) * 4];
      float t = float(y) / float(size);
      p[0] = uint8_t(90 + 60 * t), p[1] = uint8_t(160 + 50 * t), p[2] = 235, p[3] = 255;
      float dx = x - c, dy = y - c * 1.05f;
      if (dx * dx + dy * dy < r * r) p[0] = 214, p[1] = 40, p[2] = 40;
      float ex = x - (c + r * 0.35f), ey = y - (c - r * 0.2f);
      if (ex * ex + ey * ey < r * r * 0.04f) p[0] = p[1] = p[2] = 250;
      float bx = x - (c + r * 0.95f), by = y - c * 1.1f;
      if (std::fabs(by) < r * 0.15f && bx > -r * 0.1f && bx < r * 0.3f) p[0] = 250, p[1] = 190, p[2] = 30;
    }
  return Encode(size, size, px);
}

std::string IconPng::ClaimingHuge(uint32_t width, uint32_t height) {
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", Header(width, height));
  Chunk(png, "IDAT", Stored(std::string(64, '\0')));
  Chunk(png, "IEND", "");
  return png;
}
