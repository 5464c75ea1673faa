// An animation written to a file: put in place whole on Finish, nothing left beside it, and
// two exports of one name at once leave one of them whole.
#include "platform/render/GifWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"
#include "tests/common/TwoWriters.h"

namespace {
namespace fs = std::filesystem;
constexpr int Side = 64;

// `frames` frames of a square of `colour` moving across a grey field.
std::vector<std::vector<uint8_t>> Frames(uint8_t colour, int frames) {
  std::vector<std::vector<uint8_t>> out;
  for (int f = 0; f < frames; ++f) {
    std::vector<uint8_t> rgba(Side * Side * 4, 128);
    for (int y = 8; y < 24; ++y)
      for (int x = f * 4; x < f * 4 + 16; ++x) {
        uint8_t* p = &rgba[static_cast<size_t>((y * Side + x) * 4)];
        p[0] = colour, p[1] = 255 - colour, p[2] = 40, p[3] = 255;
      }
    out.push_back(std::move(rgba));
  }
  return out;
}

bool Export(const std::string& path, const std::vector<std::vector<uint8_t>>& frames, std::string& error) {
  GifWriter gif(Side, Side);
  for (const auto& f : frames) gif.Sample(f);
  if (!gif.Open(path, error)) return false;
  for (const auto& f : frames)
    if (!gif.Add(f, 4, error)) return false;
  return gif.Finish(error);
}

size_t FilesIn(const fs::path& folder) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(folder)) n += e.is_regular_file();
  return n;
}

TEST(GifWriterTest, AnExportIsInPlaceWholeOnlyOnceFinished) {
  TempDir dir;
  const std::string path = (dir.Path() / "shots" / "throw.gif").string();
  const auto frames = Frames(200, 8);
  std::string error;
  {
    GifWriter gif(Side, Side);
    for (const auto& f : frames) gif.Sample(f);
    ASSERT_TRUE(gif.Open(path, error)) << error;  // its folder is made
    ASSERT_TRUE(gif.Add(frames[0], 4, error)) << error;
    EXPECT_FALSE(fs::exists(path));
    // Given up before its end: nothing is left, not even its temporary.
  }
  EXPECT_EQ(FilesIn(dir.Path() / "shots"), 0u);
  ASSERT_TRUE(Export(path, frames, error)) << error;
  const std::string bytes = ReadAll(path);
  ASSERT_GT(bytes.size(), 16u);
  EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
  EXPECT_EQ(bytes.back(), ';') << "the trailer is written";
  EXPECT_EQ(FilesIn(dir.Path() / "shots"), 1u);
  const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  EXPECT_EQ(fs::status(path).permissions(), shared);
}

TEST(GifWriterTest, TwoExportsOfOneNameAtOnceLeaveOneOfThemWhole) {
  TempDir dir;
  const std::vector<std::vector<uint8_t>> frames[2] = {Frames(220, 10), Frames(30, 10)};
  std::string alone[2], error;
  for (int i = 0; i < 2; ++i) {
    const std::string path = (dir.Path() / ("alone" + std::to_string(i) + ".gif")).string();
    ASSERT_TRUE(Export(path, frames[i], error)) << error;
    alone[i] = ReadAll(path);
  }
  ASSERT_NE(alone[0], alone[1]);
  const fs::path folder = dir.Path() / "both";
  fs::create_directories(folder);
  const std::string path = (folder / "throw.gif").string();
  const TwoWritersResult r = RunTwoWriters(
      path, 30,
      [&](int which) {
        std::string why;
        return Export(path, frames[which], why);
      },
      [&](const std::string& read) { return read == alone[0] || read == alone[1]; });
  EXPECT_EQ(r.failures, 0);
  EXPECT_EQ(r.broken, 0);
  EXPECT_EQ(FilesIn(folder), 1u) << "no temporary file is left";
}
}  // namespace
