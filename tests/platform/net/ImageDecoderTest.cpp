// Downloaded pictures: the three formats we read decode to their pixels; a header that claims
// more than the cap, or bytes whose size cannot be read up front, are refused before the
// decoder allocates anything (a small BMP claiming a huge picture was a fuzzer's find).
#include <gtest/gtest.h>

#include <string>

#include "platform/net/ImageDecoder.h"

namespace {
constexpr int MaxSide = 1024;

// 4x4 RGBA PNG, 1x1 GIF, 2x2 24-bit BMP: made by hand for these tests.
const std::string Png(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x04\x08\x06\x00"
    "\x00\x00\xa9\xf1\x9e\x7e\x00\x00\x00\x2c\x49\x44\x41\x54\x78\x9c\x15\xc8\x31\x01\x00\x30\x0c\xc3\xb0\x00\x2b"
    "\x30\x9f\x05\x15\x10\x83\x35\xf7\xd0\xa3\x24\xfb\x46\xa8\x4a\xc6\x10\xea\x5c\x60\x08\x95\x8b\x1a\x42\xd5\x07"
    "\xca\x01\x1f\xc1\x0d\xc1\x83\xb8\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    101);
const std::string Gif(
    "\x47\x49\x46\x38\x39\x61\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01"
    "\x00\x00\x02\x02\x44\x01\x00\x3b",
    35);
const std::string Bmp(
    "\x42\x4d\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00\x01"
    "\x00\x18\x00\x00\x00\x00\x00\x10\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\xff\x00\xff\x00\x00\x00\x00\x00\xff\x00\xff\x00\x00\x00",
    70);

std::string With(std::string bytes, size_t at, const std::string& patch) { return bytes.replace(at, patch.size(), patch); }

TEST(ImageDecoderTest, ReadsEachFormatItKnows) {
  struct Case {
    const char* name;
    std::string bytes;
    int width, height;
  } cases[] = {{"png", Png, 4, 4}, {"bmp", Bmp, 2, 2}};
  for (const Case& c : cases) {
    TexturePixels pixels;
    std::string error;
    ASSERT_TRUE(ImageDecoder::Decode(c.bytes, MaxSide, pixels, error)) << c.name << ": " << error;
    EXPECT_EQ(pixels.Width, c.width) << c.name;
    EXPECT_EQ(pixels.Height, c.height) << c.name;
    EXPECT_EQ(pixels.Rgba.size(), size_t(c.width) * c.height * 4) << c.name;
  }
}

TEST(ImageDecoderTest, RefusesHugeClaimsAndUnknownBytesBeforeDecoding) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* expect;
  } cases[] = {
      {"png claiming 60000 wide", With(Png, 16, std::string("\x00\x00\xea\x60", 4)), "60000x4 pixels is over the limit"},
      {"bmp claiming 2147418112 wide", With(Bmp, 18, std::string("\x00\x00\xff\x7f", 4)), "over the limit"},
      {"bmp claiming a huge top-down height", With(Bmp, 22, std::string("\x00\x00\x00\x80", 4)), "over the limit"},
      // A damaged GIF makes its decoder hunt for any later image header, trusting its size.
      {"gif", Gif, "not a readable image"},
      // A TGA header has no signature: any bytes would pass for one, with any size.
      {"tga", std::string("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\xff\xff\xff\x20\x00", 18),
       "not a readable image"},
      // The size read as a JPEG's, "<svg" further on: only the JPEG reader may see it (SDL_image
      // handed it to its SVG reader, which leaked on it: the sanitizers' build finds that).
      {"svg behind a jpeg's header",
       std::string(
           "\xff\xd8\xff\xff\xff\x01\xff\xff\xff\xff\xff\xff\xff\x01\xff\x01\xff\xd8\xff\x01\xff\xff\x01\xff\xff\x01\xff"
           "\x01\xff\x01\xff\xff\x01\xff\xcd\xff\x01\xff\x01\xff\x01\xff\xd8\xff\x01\xff\x01\xff\xd8\xff\xff\x01\xff\x01"
           "\xff\x01\xff\xff\xff\x01\xff\xff\x01\xff\x01\xff\xff\xd8\xff\x01\xff\x3c\x73\x76\x67\xff\xff\x01\xff\x01\xff"
           "\x01\xff\xff\xff\xff\x01\xff\xff\x01\xff\x01\xff\xd8\xff\xff\x01\xff\x01\xff\xd8\xff\x01\xff\x01\x12\x00\x41",
           108),
       "not a readable image"},
      {"text", "{\"ok\":true}", "not a readable image"},
      {"truncated png", Png.substr(0, 40), "not a readable image"},
      {"empty", "", "empty image"},
  };
  for (const Case& c : cases) {
    TexturePixels pixels;
    std::string error;
    EXPECT_FALSE(ImageDecoder::Decode(c.bytes, MaxSide, pixels, error)) << c.name;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(pixels.Rgba.empty()) << c.name;
  }
}
}  // namespace
