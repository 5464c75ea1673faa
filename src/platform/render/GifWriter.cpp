#include "platform/render/GifWriter.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "platform/core/TextFile.h"

namespace {
// Colours are counted in bins of 5 bits a channel: fine enough for flat game art, and small
// enough (32768 bins) to cut quickly.
constexpr int Bits = 5;
constexpr int Bins = 1 << (3 * Bits);
constexpr int PaletteColours = 255;  // index 255 is the transparent "unchanged" pixel
constexpr GifByteType Transparent = 255;

// Keeps the top 5 bits of each channel: (255, 128, 8) becomes 31, 16 and 1, so the bin is 31 *
// 1024 + 16 * 32 + 1 = 32257. Alpha is ignored.
int BinOf(const uint8_t* p) { return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3); }

// The sums hold the full 8-bit values, so means are finer than the bins themselves.
struct Bin {
  uint64_t count = 0;
  uint64_t sum[3] = {0, 0, 0};
};

struct Box {
  std::vector<int> bins;  // indices of bins with pixels
  uint64_t count = 0;
};

// Median cut: split the box with the most pixels along its widest channel at the pixel
// median, until there are enough boxes; each box's colour is the mean of its pixels.
std::vector<std::array<uint8_t, 3>> MedianCut(const std::vector<Bin>& bins) {
  // Starts with one box of all used bins. If nothing was sampled it stays empty, cannot be split
  // and yields a single black entry.
  std::vector<Box> boxes(1);
  for (int i = 0; i < Bins; ++i)
    if (bins[i].count) {
      boxes[0].bins.push_back(i);
      boxes[0].count += bins[i].count;
    }
  auto channel = [](int bin, int c) { return (bin >> (Bits * (2 - c))) & ((1 << Bits) - 1); };
  while (static_cast<int>(boxes.size()) < PaletteColours) {
    int pick = -1;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
      if (boxes[i].bins.size() > 1 && (pick < 0 || boxes[i].count > boxes[pick].count)) pick = i;
    if (pick < 0) break;  // every box is one bin: the image has few colours
    Box& box = boxes[pick];
    int widest = 0, range = -1;
    for (int c = 0; c < 3; ++c) {
      int lo = 255, hi = -1;
      for (int b : box.bins) lo = std::min(lo, channel(b, c)), hi = std::max(hi, channel(b, c));
      if (hi - lo > range) range = hi - lo, widest = c;
    }
    std::sort(box.bins.begin(), box.bins.end(), [&](int a, int b) { return channel(a, widest) < channel(b, widest); });
    // For bins of 10, 30 and 60 pixels the half is 50: the first two fit with 40, so the cut falls
    // before the third.
    uint64_t half = 0;
    size_t cut = 0;
    while (cut + 1 < box.bins.size() && half + bins[box.bins[cut]].count <= box.count / 2) half += bins[box.bins[cut++]].count;
    // If the first bin alone holds more than half the pixels, cut is still 0; raising it to 1
    // keeps the lower box from being empty. The loop's limit does the same for the upper one.
    cut = std::max<size_t>(cut, 1);
    Box upper;
    upper.bins.assign(box.bins.begin() + static_cast<long>(cut), box.bins.end());
    box.bins.resize(cut);
    box.count = 0;
    for (int b : box.bins) box.count += bins[b].count;
    for (int b : upper.bins) upper.count += bins[b].count;
    // This may move the storage that `box` refers to, so `box` must not be used after it.
    boxes.push_back(std::move(upper));
  }
  std::vector<std::array<uint8_t, 3>> out;
  for (const Box& box : boxes) {
    uint64_t s[3] = {0, 0, 0};
    for (int b : box.bins)
      for (int c = 0; c < 3; ++c) s[c] += bins[b].sum[c];
    std::array<uint8_t, 3> colour{};
    for (int c = 0; c < 3; ++c) colour[c] = static_cast<uint8_t>(box.count ? s[c] / box.count : 0);
    out.push_back(colour);
  }
  if (out.empty()) out.push_back({0, 0, 0});
  return out;
}
}  // namespace

struct GifWriter::Impl {
  std::vector<Bin> bins = std::vector<Bin>(Bins);
  std::vector<GifByteType> lookup;  // bin -> palette index
  std::vector<GifByteType> previous, current, rows;
  GifFileType* gif = nullptr;
  FileDraft file;  // giflib writes a temporary of its own, put in place by Finish
  std::string path;
  bool failed = false;
};

GifWriter::GifWriter(int width, int height) : _width(width), _height(height), _impl(std::make_unique<Impl>()) {}

GifWriter::~GifWriter() {
  if (_impl->gif) {
    int error = 0;
    EGifCloseFile(_impl->gif, &error);  // the draft's temporary goes with it
  }
}

void GifWriter::Sample(const std::vector<uint8_t>& rgba) {
  const size_t pixels = static_cast<size_t>(_width) * static_cast<size_t>(_height);
  // A buffer too short for the frame is ignored without an error.
  if (rgba.size() < pixels * 4) return;
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = &rgba[i * 4];
    Bin& b = _impl->bins[BinOf(p)];
    ++b.count;
    for (int c = 0; c < 3; ++c) b.sum[c] += p[c];
  }
}

bool GifWriter::Open(const std::string& path, std::string& error) {
  const auto palette = MedianCut(_impl->bins);
  // Each bin goes to the nearest palette colour, measured from the bin's own mean.
  _impl->lookup.assign(Bins, 0);
  for (int i = 0; i < Bins; ++i) {
    const Bin& b = _impl->bins[i];
    int rgb[3];
    for (int c = 0; c < 3; ++c)
      rgb[c] = b.count ? static_cast<int>(b.sum[c] / b.count) : (((i >> (Bits * (2 - c))) & 31) << 3) + 4;
    int best = 0, bestDistance = 1 << 30;
    for (size_t k = 0; k < palette.size(); ++k) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d += (rgb[c] - palette[k][c]) * (rgb[c] - palette[k][c]);
      if (d < bestDistance) bestDistance = d, best = static_cast<int>(k);
    }
    _impl->lookup[i] = static_cast<GifByteType>(best);
  }
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  if (!map) {
    error = "GIF: [" + path + "] out of memory";
    return false;
  }
  for (int k = 0; k < 256; ++k) {
    const auto& c = palette[std::min<size_t>(static_cast<size_t>(k), palette.size() - 1)];
    map->Colors[k] = {c[0], c[1], c[2]};
  }
  _impl->path = path;
  std::string why;
  if (!_impl->file.Open(path, why)) {
    GifFreeMapObject(map);
    error = "GIF: [" + path + "] " + why;
    return false;
  }
  int code = 0;
  const int handed = _impl->file.Hand();
  _impl->gif = handed < 0 ? nullptr : EGifOpenFileHandle(handed, &code);
  if (!_impl->gif) {
    if (handed >= 0) ::close(handed);
    GifFreeMapObject(map);
    error = "GIF: [" + path + "] cannot write the file: " + GifErrorString(code);
    return false;
  }
  EGifSetGifVersion(_impl->gif, true);
  bool ok = EGifPutScreenDesc(_impl->gif, _width, _height, 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  // Loop for ever (the application extension every viewer knows).
  static const GifByteType loop[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(_impl->gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(_impl->gif, 11, "NETSCAPE2.0") == GIF_OK &&
       EGifPutExtensionBlock(_impl->gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(_impl->gif) == GIF_OK;
  if (!ok) {
    error = "GIF: [" + path + "] cannot write the file: " + GifErrorString(_impl->gif->Error);
    _impl->failed = true;
  }
  return ok;
}

bool GifWriter::Add(const std::vector<uint8_t>& rgba, int centiseconds, std::string& error) {
  const size_t pixels = static_cast<size_t>(_width) * static_cast<size_t>(_height);
  if (!_impl->gif || _impl->failed || rgba.size() < pixels * 4) {
    error = "GIF: [" + _impl->path + "] a frame of the wrong size, or the file is not open";
    return false;
  }
  auto& cur = _impl->current;
  cur.resize(pixels);
  for (size_t i = 0; i < pixels; ++i) cur[i] = _impl->lookup[BinOf(&rgba[i * 4])];
  // The box of pixels that changed since the last frame; the first frame is whole.
  int left = 0, top = 0, right = _width - 1, bottom = _height - 1;
  const bool first = _impl->previous.empty();
  if (!first) {
    left = _width, top = _height, right = -1, bottom = -1;
    for (int y = 0; y < _height; ++y)
      for (int x = 0; x < _width; ++x) {
        const size_t i = static_cast<size_t>(y) * _width + x;
        // Indices are compared, not RGB, so a shift too small to change the palette entry counts
        // as unchanged.
        if (cur[i] == _impl->previous[i]) continue;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    // The frame must still be written, because it carries its share of the delay.
    if (right < 0) left = top = right = bottom = 0;  // nothing changed: one transparent pixel
  }
  GraphicsControlBlock gcb{};
  // Leaving the old picture in place is what lets transparent pixels show the previous frame.
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = centiseconds;
  gcb.TransparentColor = first ? NO_TRANSPARENT_COLOR : Transparent;
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  const int w = right - left + 1, h = bottom - top + 1;
  bool ok = EGifPutExtension(_impl->gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
            EGifPutImageDesc(_impl->gif, left, top, w, h, false, nullptr) == GIF_OK;
  auto& row = _impl->rows;
  row.resize(static_cast<size_t>(w));
  for (int y = top; ok && y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const size_t i = static_cast<size_t>(y) * _width + x;
      row[static_cast<size_t>(x - left)] = !first && cur[i] == _impl->previous[i] ? Transparent : cur[i];
    }
    ok = EGifPutLine(_impl->gif, row.data(), w) == GIF_OK;
  }
  if (!ok) {
    error = "GIF: [" + _impl->path + "] cannot write the file: " + GifErrorString(_impl->gif->Error);
    _impl->failed = true;
    return false;
  }
  // Swapped only after a full write, so `previous` matches what the file shows; the old buffer is
  // reused for the next frame.
  _impl->previous.swap(cur);
  ++_frames;
  return true;
}

bool GifWriter::Finish(std::string& error) {
  if (!_impl->gif) {
    error = "GIF: [" + _impl->path + "] the file is not open";
    return false;
  }
  int code = 0;
  const bool closed = EGifCloseFile(_impl->gif, &code) == GIF_OK;
  _impl->gif = nullptr;
  if (!closed || _impl->failed) {
    if (!_impl->failed) error = "GIF: [" + _impl->path + "] cannot write the file: " + GifErrorString(code);
    return false;  // the draft's temporary is removed with it
  }
  // The temporary is readable by its owner only; a shared picture is for everyone.
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::permissions(_impl->file.Temporary(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, ec);
  std::string why;
  if (!_impl->file.Commit(why)) {
    error = "GIF: [" + _impl->path + "] " + why;
    return false;
  }
  return true;
}
