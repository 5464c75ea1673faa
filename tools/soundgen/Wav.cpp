#include "tools/soundgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace {
void Put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 255));
}
void Put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 255));
  b.push_back(static_cast<char>(v >> 8));
}
}  // namespace

bool WriteWav(const std::string& path, const Samples& s, std::string& error) {
  const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
  std::string b;
  b.reserve(44 + dataBytes);
  b += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 22050 samples give 44100 data bytes and 44136
  // here.
  Put32(b, 36 + dataBytes);
  b += "WAVEfmt ";
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, SampleRate);
  Put32(b, SampleRate * 2);
  Put16(b, 2);
  Put16(b, 16);
  b += "data";
  Put32(b, dataBytes);
  for (float v : s) {
    // Clamping first keeps the result within ±32767, so the int16_t cast can't wrap.
    const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    Put16(b, static_cast<uint16_t>(static_cast<int16_t>(q)));
  }
  std::ofstream f(path, std::ios::binary);
  if (!f || !f.write(b.data(), static_cast<std::streamsize>(b.size()))) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}
