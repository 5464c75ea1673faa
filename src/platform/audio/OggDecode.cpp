#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/MixBus.h"

namespace {
// vorbisfile reads through callbacks: these read from the bytes in memory.
struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

size_t Read(void* into, size_t size, size_t count, void* source) {
  auto& r = *static_cast<Reader*>(source);
  const size_t n = std::min(size * count, r.bytes->size() - r.at);
  // An empty stream has no data pointer, and memcpy takes none even for no bytes.
  if (n > 0) std::memcpy(into, r.bytes->data() + r.at, n);
  r.at += n;
  return size ? n / size : 0;
}

}  // namespace

bool DecodeOgg(const std::vector<uint8_t>& bytes, PcmClip& out, std::string& error) {
  Reader reader{&bytes, 0};
  OggVorbis_File file;
  // Read as a stream, front to back: a seekable file is first searched for its last page, and
  // one cut short (a download broken off) would be refused where it can play what it holds.
  const ov_callbacks callbacks{Read, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
    error = "not an Ogg Vorbis stream";
    return false;
  }
  const vorbis_info* info = ov_info(&file, -1);
  const int channels = info ? info->channels : 0;
  out.Rate = info ? static_cast<int>(info->rate) : 0;
  out.Samples.clear();
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    const long frames = ov_read_float(&file, &pcm, 4096, &section);
    // A damaged page is skipped (OV_HOLE); the end, or a stream that breaks off, ends the clip.
    if (frames == OV_HOLE) continue;
    if (frames <= 0) break;
    for (long i = 0; i < frames; ++i) {
      float sum = 0;
      for (int c = 0; c < channels; ++c) sum += pcm[c][i];
      out.Samples.push_back(std::clamp(sum / static_cast<float>(channels), -1.0f, 1.0f));
    }
  }
  ov_clear(&file);
  if (channels < 1 || out.Rate <= 0 || out.Samples.empty()) {
    error = "an Ogg Vorbis stream without samples";
    return false;
  }
  return true;
}

bool DecodeClip(const std::vector<uint8_t>& bytes, PcmClip& out, std::string& error) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(bytes, out, error);
  return DecodeWav(bytes, out, error);
}
