#pragma once
// Sound files made on the spot for the audio tests: a PCM WAV of a given length, and an
// Ogg stream reduced to what the length reader looks at.
#include <cstdint>
#include <string>

namespace audio_test {

inline void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}
inline void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8);
}

// Mono 16-bit PCM at `rate` holding `seconds` of silence.
inline std::string Wav(uint32_t rate, double seconds) {
  const uint32_t data = static_cast<uint32_t>(rate * seconds) * 2;
  std::string s = "RIFF";
  Put32(s, 36 + data);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, 1);
  Put32(s, rate);
  Put32(s, rate * 2);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, data);
  s.append(data, '\0');
  return s;
}

// A first page with the Vorbis identification header and a last page at `samples`.
inline std::string Ogg(uint32_t rate, uint64_t samples) {
  std::string s = "OggS";
  s.append(23, '\0');
  s += '\x01';
  s += "vorbis";
  Put32(s, 0);
  s += '\x01';
  Put32(s, rate);
  s.append(20, '\0');
  s += "OggS";
  s += '\0';
  s += '\x04';
  Put32(s, static_cast<uint32_t>(samples));
  Put32(s, static_cast<uint32_t>(samples >> 32));
  s.append(30, '\0');
  return s;
}

}  // namespace audio_test
