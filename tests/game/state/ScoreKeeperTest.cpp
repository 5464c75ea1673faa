// Points for a destroyed target by its tag and the health it had, and the score as shown.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/state/ScoreKeeper.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

TEST(ScoreKeeperTest, PointsAndFigures) {
  ScoreKeeper keeper;
  struct Case {
    const char* tag;
    float health;
    int points;
  } cases[] = {{"Pig", 26, 5000}, {"Brick", 60, 600}, {"Brick", 170, 1700}, {"Brick", 25, 250}, {"Brick", 0.2f, 10}};
  for (const auto& c : cases) EXPECT_EQ(keeper.PointsFor(c.tag, c.health), c.points) << c.tag << " " << c.health;
  struct Figure {
    int64_t score;
    const char* text;
  } figures[] = {{0, "0"}, {999, "999"}, {1000, "1 000"}, {25000, "25 000"}, {1234567, "1 234 567"}, {-5000, "-5 000"}};
  for (const auto& f : figures) EXPECT_EQ(ScoreKeeper::Format(f.score), f.text);
}
