// A text's coverage turned and coloured ahead: where each pixel lands, its colour and alpha,
// and the box cut to what is left.
#include "platform/render/TurnedPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows of a picture as text: '#' full coverage, '+' half, '.' none; and back.
std::vector<uint8_t> Coverage(const std::vector<std::string>& rows) {
  std::vector<uint8_t> c;
  for (const auto& row : rows)
    for (char ch : row) c.push_back(ch == '#' ? 255 : ch == '+' ? 128 : 0);
  return c;
}
std::vector<std::string> Rows(const TurnedPicture& p) {
  std::vector<std::string> rows(p.Height, std::string(p.Width, '.'));
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x)
      if (uint32_t a = p.Pixels[y * p.Width + x] >> 24) rows[y][x] = a == 255 ? '#' : '+';
  return rows;
}

struct TurnCase {
  const char* name;
  float degrees;
  std::vector<std::string> picture;  // three columns, two rows, about a centre of (1.5, 1)
  std::vector<std::string> turned;
  float left, top;
};

TEST(TurnedPictureTest, TurnsClockwiseOnTheScreenAboutTheCentreAndCutsToWhatIsLeft) {
  const TurnCase cases[] = {
      {"upright keeps every pixel in place", 0, {"#..", "+##"}, {"#..", "+##"}, -1.5f, -1.0f},
      {"upright drops empty edges and says where the rest goes", 0, {"...", ".#+"}, {"#+"}, -0.5f, 0.0f},
      // Clockwise on a y-down screen: the top row becomes the right-hand column.
      {"a quarter turn", 90, {"#..", "+##"}, {"+#", "#.", "#."}, -1.0f, -1.5f},
      {"a half turn", 180, {"#..", "+##"}, {"##+", "..#"}, -1.5f, -1.0f},
      {"a quarter turn back", -90, {"#..", "+##"}, {".#", ".#", "#+"}, -1.0f, -1.5f},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> cov = Coverage(c.picture);
    const TurnedPicture p = TurnCoverage(cov.data(), 3, 2, c.degrees, {255, 255, 255, 255});
    EXPECT_EQ(Rows(p), c.turned);
    EXPECT_FLOAT_EQ(p.Left, c.left);
    EXPECT_FLOAT_EQ(p.Top, c.top);
  }
}

TEST(TurnedPictureTest, EachPixelTakesTheTintWithItsAlphaTimesTheCoverage) {
  const std::vector<uint8_t> cov = {255, 128, 0, 64};
  const TurnedPicture full = TurnCoverage(cov.data(), 2, 2, 0, {255, 200, 10, 255});
  ASSERT_EQ(full.Pixels.size(), 4u);
  EXPECT_EQ(full.Pixels[0], 0xFFFFC80Au);
  EXPECT_EQ(full.Pixels[1], 0x80FFC80Au);
  EXPECT_EQ(full.Pixels[2], 0u);  // nothing there: no colour either
  EXPECT_EQ(full.Pixels[3], 0x40FFC80Au);
  const TurnedPicture half = TurnCoverage(cov.data(), 2, 2, 0, {0, 0, 0, 128});
  EXPECT_EQ(half.Pixels[0], 0x80000000u);
  EXPECT_EQ(half.Pixels[1], 0x40000000u);
}

TEST(TurnedPictureTest, NothingLeftToDrawIsAnEmptyPicture) {
  const std::vector<uint8_t> blank(12, 0), ink(12, 255), faint(12, 1);
  struct Case {
    const char* name;
    const std::vector<uint8_t>* coverage;
    Rgba8 tint;
  } cases[] = {
      {"no coverage", &blank, {255, 255, 255, 255}},
      {"a transparent tint", &ink, {255, 255, 255, 0}},
      {"coverage that rounds to nothing", &faint, {255, 255, 255, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TurnedPicture p = TurnCoverage(c.coverage->data(), 4, 3, 25, c.tint);
    EXPECT_TRUE(p.Pixels.empty());
    EXPECT_EQ(p.Width, 0);
  }
}

TEST(TurnedPictureTest, ATiltedLineKeepsItsInkAndStaysAboutItsCentre) {
  // A bar 40 x 4, turned 30 degrees: about as many pixels as before, balanced about the centre.
  const int w = 40, h = 4;
  const std::vector<uint8_t> cov(w * h, 255);
  const TurnedPicture p = TurnCoverage(cov.data(), w, h, 30, {255, 255, 255, 255});
  int n = 0, right = 0;
  double sx = 0, sy = 0, rightY = 0;
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x)
      if (p.Pixels[y * p.Width + x]) {
        const double px = p.Left + x + 0.5, py = p.Top + y + 0.5;
        ++n, sx += px, sy += py;
        if (px > 0) ++right, rightY += py;
      }
  EXPECT_NEAR(n, w * h, w * h / 10);
  EXPECT_NEAR(sx / n, 0, 0.5);
  EXPECT_NEAR(sy / n, 0, 0.5);
  // Clockwise: the right-hand half hangs down the screen, by sin 30 of its mean reach (10).
  EXPECT_NEAR(rightY / right, 5, 1);
}

}  // namespace
