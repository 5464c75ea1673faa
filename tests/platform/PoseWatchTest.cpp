// The pose watch: which watched objects a system is told about after moves, reparenting
// and destruction, and that unwatched objects are never noted.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/PoseWatch.h"
#include "tests/common/TestHost.h"

// Moves, turns, scales and reparents objects in a small hierarchy (Root holds Arm, Arm holds Hand,
// and Other stands apart) and checks which watched objects the watch hands over. Tests register
// objects with WatchPose, change a pose, then call Taken, which empties the watch for the next
// step. An empty watch after a change means that nothing was noted at all, which is stricter than
// handing over no objects.
class PoseWatchTest : public HostTest {
 protected:
  PoseWatchTest() {
    root = host->CreateObject("Root");
    arm = host->CreateObject("Arm", root);
    hand = host->CreateObject("Hand", arm);
    other = host->CreateObject("Other");
  }

  // The names of the objects the watch hands over, sorted, once each.
  std::vector<std::string> Taken() {
    std::vector<std::string> names;
    watch.Take([&](SceneObject& o) { names.push_back(o.Name()); });
    // Sorting makes the result independent of the order the watch uses, and it is needed for
    // unique, which drops just neighbouring repeats.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
  }

  PoseWatch watch;
  SceneObject *root, *arm, *hand, *other;
};

TEST_F(PoseWatchTest, AMoveAtOrAboveAWatchedObjectHandsOverTheWatchedObjectsBelowIt) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<void()> change;
    Names taken;
  };
  // The changes build on each other, as the objects are not reset between cases. Other must be
  // moved before the arm is hung under it, since after that it is an ancestor of the hand and its
  // moves would count.
  const Case cases[] = {
      {"nothing moved", [] {}, {}},
      {"the watched object moved", [this] { hand->SetPosition({1, 2, 0}); }, {"Hand"}},
      {"its grandparent turned", [this] { root->SetEulerAngles({0, 0, 30}); }, {"Hand"}},
      {"its parent scaled", [this] { arm->SetLocalScale({2, 2, 1}); }, {"Hand"}},
      {"an object beside it moved", [this] { other->SetLocalPosition({3, 0, 0}); }, {}},
      {"its parent given another parent", [this] { arm->SetParent(other, false); }, {"Hand"}},
      {"moved twice", [this] { hand->SetLocalPosition({1, 0, 0}), hand->SetLocalRotation(Quat::Euler({0, 0, 9})); }, {"Hand"}},
  };
  hand->WatchPose(watch, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(Taken(), c.taken);
    EXPECT_TRUE(watch.Empty());
  }
}

TEST_F(PoseWatchTest, ObjectsWithNothingWatchedBelowThemAreNeverNoted) {
  root->SetPosition({1, 0, 0});
  other->SetPosition({1, 0, 0});
  EXPECT_TRUE(watch.Empty());
  hand->WatchPose(watch, true);
  hand->WatchPose(watch, true);  // two watchers of one object
  // Watching is counted: two requests less one leaves one, so the root's move is still noted. The
  // second release below brings the count to zero.
  hand->WatchPose(watch, false);
  root->SetPosition({2, 0, 0});
  EXPECT_EQ(Taken(), std::vector<std::string>{"Hand"});
  hand->WatchPose(watch, false);
  root->SetPosition({3, 0, 0});
  EXPECT_TRUE(watch.Empty()) << "the last watcher let go";
}

TEST_F(PoseWatchTest, AReparentedWatchedObjectIsCountedUnderItsNewAncestors) {
  hand->WatchPose(watch, true);
  // The world pose is kept here, yet the change is still reported, so a system may be told of an
  // object that has not visibly moved.
  hand->SetParent(other, true);
  EXPECT_EQ(Taken(), std::vector<std::string>{"Hand"}) << "a new parent is a move";
  root->SetPosition({5, 0, 0});
  EXPECT_TRUE(watch.Empty()) << "the old ancestors no longer hold it";
  other->SetPosition({5, 0, 0});
  EXPECT_EQ(Taken(), std::vector<std::string>{"Hand"});
}

// Destroying the arm takes the hand with it while both are still watched and the hand is already
// noted. The note must go, and the root's count of watched objects below it must drop too, or its
// next move would be noted.
TEST_F(PoseWatchTest, ADestroyedNotedObjectIsForgottenAndLeavesItsAncestorsUnwatched) {
  hand->WatchPose(watch, true);
  arm->WatchPose(watch, true);
  hand->SetPosition({1, 0, 0});
  host->Destroy(arm);  // outside a frame: at once; its watchers never let go
  EXPECT_TRUE(Taken().empty());
  root->SetPosition({1, 0, 0});
  EXPECT_TRUE(watch.Empty());
}

TEST_F(PoseWatchTest, LeavesTheCallerWroteItselfCanBeForgotten) {
  hand->WatchPose(watch, true);
  arm->WatchPose(watch, true);
  hand->SetPosition({1, 0, 0});
  arm->SetPosition({1, 0, 0});
  // The hand's own note is dropped, but the arm's stays because a watched object hangs below it.
  // Taking the arm then hands over the hand as well. Later the hand alone is noted, and forgetting
  // it leaves nothing.
  watch.ForgetNotedLeaves();
  EXPECT_EQ(Taken(), (std::vector<std::string>{"Arm", "Hand"})) << "the arm has the hand below it";
  hand->SetPosition({2, 0, 0});
  watch.ForgetNotedLeaves();
  EXPECT_TRUE(watch.Empty());
}

TEST_F(PoseWatchTest, EachWatchHearsOnlyOfWhatItWatches) {
  PoseWatch second;
  hand->WatchPose(watch, true);
  other->WatchPose(second, true);
  root->SetPosition({1, 0, 0});
  other->SetPosition({1, 0, 0});
  EXPECT_EQ(Taken(), std::vector<std::string>{"Hand"});
  std::vector<std::string> names;
  second.Take([&](SceneObject& o) { names.push_back(o.Name()); });
  EXPECT_EQ(names, std::vector<std::string>{"Other"});
  // Once the first lets go, its moves are nothing to either.
  hand->WatchPose(watch, false);
  root->SetPosition({2, 0, 0});
  EXPECT_TRUE(watch.Empty());
  EXPECT_TRUE(second.Empty());
}
