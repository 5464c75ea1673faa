#include "platform/audio/MixBus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// One integer sample of `bytes` bytes, little-endian, in [-1, 1]; 8-bit samples are unsigned.
float Sample(const uint8_t* p, int bytes) {
  if (bytes == 1) return (static_cast<int>(p[0]) - 128) / 128.0f;
  int32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<int32_t>(p[i]) << (8 * (4 - bytes + i));
  return static_cast<float>(v / 2147483648.0);
}
}  // namespace

bool DecodeWav(const std::vector<uint8_t>& b, PcmClip& out, std::string& error) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return false;
  }
  int channels = 0, bytes = 0;
  uint32_t rate = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = U32(&b[at + 4]);
    const size_t body = at + 8;
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && body + 16 <= b.size()) {
      if (U16(&b[body]) != 1) break;  // not integer PCM
      channels = U16(&b[body + 2]);
      rate = U32(&b[body + 4]);
      bytes = U16(&b[body + 14]) / 8;
    }
    if (std::memcmp(&b[at], "data", 4) == 0) {
      if (channels < 1 || bytes < 1 || bytes > 4 || rate == 0) break;
      const size_t held = std::min<size_t>(size, b.size() - body);
      const size_t frames = held / (static_cast<size_t>(channels) * bytes);
      out.Rate = static_cast<int>(rate);
      out.Samples.assign(frames, 0.0f);
      for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += Sample(&b[body + (f * channels + c) * bytes], bytes);
        out.Samples[f] = sum / channels;
      }
      return true;
    }
    at = body + static_cast<size_t>(size) + (size & 1);
  }
  error = "not an integer PCM WAV file with a format and a data chunk";
  return false;
}

MixBus::MixBus(int rate)
    : _rate(rate), _release(1.0f - std::exp(-1.0f / (ReleaseSeconds * static_cast<float>(rate)))) {}

int MixBus::CopiesOf(const PcmClip* clip) const {
  return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [clip](const Voice& v) { return v.clip.get() == clip; }));
}

bool MixBus::Start(const void* owner, std::shared_ptr<const PcmClip> clip, bool loop, float gain) {
  Stop(owner);
  if (!clip || clip->Samples.empty() || clip->Rate <= 0) return false;
  const int copies = CopiesOf(clip.get());
  if (copies >= VoicesPerClip) return false;
  if (copies + 1 > _mostCopies) {
    _mostCopies = copies + 1;
    _mostCopied = clip.get();
  }
  _voices.push_back({owner, std::move(clip), 0.0, loop, gain});
  return true;
}

void MixBus::Stop(const void* owner) {
  std::erase_if(_voices, [owner](const Voice& v) { return v.owner == owner; });
}

void MixBus::SetGain(const void* owner, float gain) {
  for (Voice& v : _voices)
    if (v.owner == owner) v.gain = gain;
}

bool MixBus::Playing(const void* owner) const {
  return std::any_of(_voices.begin(), _voices.end(), [owner](const Voice& v) { return v.owner == owner; });
}

void MixBus::Render(int16_t* out, int frames, int channels) {
  for (int f = 0; f < frames; ++f) {
    float sum = 0;
    for (Voice& v : _voices) {
      const std::vector<float>& s = v.clip->Samples;
      const size_t n = s.size();
      if (v.at >= static_cast<double>(n)) continue;  // ended; removed below
      // Linear interpolation between the clip's samples, at the clip's own rate.
      const size_t i = static_cast<size_t>(v.at);
      const float frac = static_cast<float>(v.at - static_cast<double>(i));
      const float next = i + 1 < n ? s[i + 1] : (v.loop ? s[0] : 0.0f);
      sum += (s[i] + (next - s[i]) * frac) * v.gain;
      v.at += static_cast<double>(v.clip->Rate) / _rate;
      if (v.loop && v.at >= static_cast<double>(n)) v.at -= static_cast<double>(n);
    }
    const float x = sum * Headroom;
    // Instant attack, so no sample passes the ceiling; a smooth release, so quiet sounds after
    // a blast come back without a pumping jump.
    const float a = std::fabs(x);
    const float needed = a > Ceiling ? Ceiling / a : 1.0f;
    _gain = std::min(needed, _gain + (1.0f - _gain) * _release);
    const auto sample = static_cast<int16_t>(std::lround(x * _gain * 32767.0f));
    for (int c = 0; c < channels; ++c) out[f * channels + c] = sample;
  }
  std::erase_if(_voices, [](const Voice& v) { return !v.loop && v.at >= static_cast<double>(v.clip->Samples.size()); });
}
