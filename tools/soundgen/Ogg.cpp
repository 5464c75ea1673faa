#include "tools/soundgen/Ogg.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace {
// Any fixed number: the generated files are compared byte for byte.
constexpr int StreamSerial = 0x51696e67;
// Samples handed to the encoder at a time.
constexpr int Block = 1024;

void Append(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}
}  // namespace

bool EncodeOgg(const Samples& s, std::string& out, std::string& error) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, SampleRate, OggQuality) != 0) {
    vorbis_info_clear(&info);
    error = "the Vorbis encoder refuses the format";
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "slingshot soundgen");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, StreamSerial);

  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  out.clear();
  // The headers end a page of their own, as decoders expect.
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

  size_t at = 0;
  bool ended = false;
  while (!ended) {
    const int n = static_cast<int>(std::min<size_t>(Block, s.size() - at));
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, n);
      for (int i = 0; i < n; ++i) buffer[0][i] = std::clamp(s[at + static_cast<size_t>(i)], -1.0f, 1.0f);
      vorbis_analysis_wrote(&dsp, n);
      at += static_cast<size_t>(n);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          Append(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    if (n == 0 && !ended) {
      while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);
      ended = true;
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return true;
}

bool WriteOgg(const std::string& path, const Samples& s, std::string& error) {
  std::string bytes;
  if (!EncodeOgg(s, bytes, error)) return false;
  std::ofstream f(path, std::ios::binary);
  if (!f || !f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}
