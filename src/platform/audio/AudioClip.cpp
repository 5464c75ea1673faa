#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/core/ContentPath.h"
#include "platform/core/Host.h"
#include "platform/core/LateContent.h"
#include "platform/core/Log.h"
#include "platform/core/RunStatic.h"

namespace {
// Little-endian on any machine: bytes 80 BB 00 00 give 48000. The top byte is widened first, as
// 128 or more shifted by 24 does not fit a signed int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint64_t U64(const uint8_t* p) { return U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32); }

// Chunks follow the 12-byte RIFF header, each with a 4-byte name and a 4-byte size. At 176400
// bytes a second, 352800 bytes of data last 2 seconds. The format must come before the data, or
// the rate is still 0 and the file is refused.
bool WavLength(const std::vector<uint8_t>& b, float& seconds, std::string& error) {
  uint32_t byteRate = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = U32(&b[at + 4]);
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && at + 8 + 12 <= b.size()) byteRate = U32(&b[at + 8 + 8]);
    if (std::memcmp(&b[at], "data", 4) == 0) {
      if (byteRate == 0) break;
      // A truncated file plays what it holds.
      const uint64_t held = std::min<uint64_t>(size, b.size() - (at + 8));
      seconds = static_cast<float>(static_cast<double>(held) / byteRate);
      return true;
    }
    // Chunks are padded to even sizes; counted wide, so a size near 4 GiB cannot wrap round
    // to a step of nothing and read the same chunk for ever.
    at += 8 + static_cast<size_t>(size) + (size & 1);
  }
  error = "a WAV file without a format and a data chunk";
  return false;
}

bool OggLength(const std::vector<uint8_t>& b, float& seconds, std::string& error) {
  // The identification header: 0x01 "vorbis", version (4 bytes), channels (1), rate (4).
  static const uint8_t ident[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
  auto it = std::search(b.begin(), b.end(), std::begin(ident), std::end(ident));
  if (it == b.end() || b.end() - it < 16) {
    error = "an Ogg file without a Vorbis stream";
    return false;
  }
  // The rate sits after 7 ident bytes, 4 of version and 1 of channels, hence offset 12; the
  // 16-byte check above covers it.
  const uint32_t rate = U32(&*(it + 12));
  // The last page's granule position is the stream's length in samples.
  for (size_t at = b.size() >= 27 ? b.size() - 27 : 0; at-- > 0;) {
    // Scanning backwards makes the first match the last page. 96000 samples at a rate of 48000
    // give 2 seconds.
    if (std::memcmp(&b[at], "OggS", 4) == 0 && rate > 0) {
      seconds = static_cast<float>(static_cast<double>(U64(&b[at + 6])) / rate);
      return true;
    }
  }
  error = "an Ogg file with no pages";
  return false;
}

struct Known {
  float seconds;
  bool ok;
};
// Failures are kept too, as 0 seconds, so a bad file is read and logged once.
RunStatic<std::unordered_map<std::string, Known>> g_lengths{};
}  // namespace

bool ReadClipLength(const std::string& path, float& seconds, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the file";
    return false;
  }
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  return ClipLengthOf(b, seconds, error);
}

bool ClipLengthOf(const std::vector<uint8_t>& b, float& seconds, std::string& error) {
  if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0)
    return WavLength(b, seconds, error);
  if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) return OggLength(b, seconds, error);
  error = "neither a WAV nor an Ogg file";
  return false;
}

float AudioClip::GetLength() const {
  if (Length > 0 || File.empty()) return Length;
  auto& known = *g_lengths;
  if (auto it = known.find(File); it != known.end()) return it->second.seconds;
  Host* host = Host::CurrentOrNull();
  std::string p;
  float seconds = 0;
  std::string error = "it is outside the content folder";
  const bool ok = ContentPath::Resolve(host ? host->Options().contentRoot : std::string("content"), File, p) &&
                  ReadClipLength(p, seconds, error);
  // Not yet arrived: 0 for now, and read again when asked next.
  if (!ok && LateContent::Pending(p)) return 0;
  if (!ok) Log::Error("AUDIO: [" + p + "] cannot tell the clip's length: " + error + "; it counts as 0 seconds");
  known.emplace(File, Known{seconds, ok});
  return seconds;
}
