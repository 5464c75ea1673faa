// Tracked settings count the writes that change them, so that a world compares settings only
// in a step after one did.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Tracked.h"

TEST(TrackedTest, WritesThatChangeTheValueAreCountedAndTheSameValueAgainIsNot) {
  Tracked<float> radius = 0.5f;
  Tracked<Vec2> size = Vec2{1, 1};
  Tracked<std::vector<Vec2>> outline;
  struct Case {
    const char* what;
    std::function<void()> write;
    bool counted;
  };
  const Case cases[] = {
      {"the same float", [&] { radius = 0.5f; }, false},
      {"another float", [&] { radius = 0.6f; }, true},
      {"the same again", [&] { radius = 0.6f; }, false},
      {"not a number, each time", [&] { radius = std::nanf(""); }, true},
      {"not a number again", [&] { radius = std::nanf(""); }, true},
      {"the same point", [&] { size = Vec2{1, 1}; }, false},
      {"another point", [&] { size = Vec2{1, 2}; }, true},
      {"the same list", [&] { outline = std::vector<Vec2>{}; }, false},
      {"another list", [&] { outline = std::vector<Vec2>{{0, 0}}; }, true},
      {"a change in place, whatever it does", [&] { outline.Edit(); }, true},
      {"+= 0", [&] { size += Vec2{0, 0}; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t before = TrackedWrites::Count;
    c.write();
    EXPECT_EQ(TrackedWrites::Count - before, c.counted ? 1u : 0u);
  }
  EXPECT_EQ(size.Get(), (Vec2{1, 2}));
  EXPECT_EQ(outline.size(), 1u);
}
