// Several worker threads step the world exactly as one does.
#include <cstring>

#include "platform/physics2d/DistanceJoint2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/WorkerPool.h"
#include "tests/platform/physics2d/Physics2DFixture.h"

namespace {
// Counts every contact callback, so that the order of delivery is compared too.
class ContactTally : public Behaviour, public ContactListener2D {
 public:
  static constexpr const char* ClassName = "ContactTally";
  using Base = Behaviour;
  void OnCollisionEnter2D(const Collision2D& c) override { log->push_back(c.OtherObject->Name() + "+" + Owner().Name()); }
  void OnCollisionExit2D(const Collision2D& c) override { log->push_back(c.OtherObject->Name() + "-" + Owner().Name()); }
  std::vector<std::string>* log = nullptr;
};
}  // namespace

class WorkersTest : public Physics2DTest {
 protected:
  // A heap of boxes big enough to be handed to the workers (1,200 awake bodies), hit by a
  // fast ball; every pose after `steps`, bit for bit, and the contacts heard on the way.
  std::vector<uint32_t> Run(int workers, int steps, std::vector<std::string>& contacts) {
    host.reset();
    host = std::make_unique<Host>();
    world = &host->AddSystem<Physics2D>(workers);
    EXPECT_EQ(world->Workers(), workers);
    Ground(0);
    std::vector<SceneObject*> all;
    for (int column = 0; column < 60; ++column)
      for (int row = 0; row < 20; ++row) {
        SceneObject* b = Box("B" + std::to_string(column) + "_" + std::to_string(row),
                             {static_cast<float>(column) * 0.55f + (row % 2) * 0.1f, 0.25f + static_cast<float>(row) * 0.5f},
                             {0.5f, 0.5f});
        all.push_back(b);
      }
    SceneObject* ball = Ball("Ball", {-3, 4}, 0.4f);
    Body(ball).IsBullet = true;
    Body(ball).SetVelocity({40, 0});
    ball->AddComponent<ContactTally>()->log = &contacts;
    all.push_back(ball);
    Steps(steps);
    std::vector<uint32_t> bits;
    for (SceneObject* o : all)
      for (float v : {o->Position().x, o->Position().y, o->Rotation().z, o->Rotation().w}) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        bits.push_back(u);
      }
    return bits;
  }
};

TEST_F(WorkersTest, OneTwoAndFourWorkersGiveTheSameWorldBitForBit) {
  std::vector<std::string> contacts1;
  const std::vector<uint32_t> one = Run(1, 40, contacts1);
  ASSERT_FALSE(contacts1.empty()) << "the ball hit nothing";
  for (int workers : {2, 4}) {
    std::vector<std::string> contacts;
    EXPECT_EQ(Run(workers, 40, contacts), one) << workers << " workers";
    EXPECT_EQ(contacts, contacts1) << workers << " workers";
  }
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(WorkersTest, ASceneOfJointsStepsTheSameWithOneTwoAndFourWorkers) {
  // The joints' scene over a heap large enough to be handed to the workers; a hook goes
  // during the run, so a rope breaks while they step.
  auto run = [&](int workers, std::vector<std::string>& broken) {
    host.reset();
    host = std::make_unique<Host>();
    world = &host->AddSystem<Physics2D>(workers);
    EXPECT_TRUE(host->LoadScene(std::string(SLINGSHOT_SOURCE_DIR) + "/tests/platform/physics2d/scenes/joints.json"))
        << log.AllErrors();
    Ground(0);
    for (int column = 0; column < 60; ++column)
      for (int row = 0; row < 18; ++row)
        Box("B" + std::to_string(column) + "_" + std::to_string(row),
            {static_cast<float>(column) * 0.55f + (row % 2) * 0.1f, 0.25f + static_cast<float>(row) * 0.5f}, {0.5f, 0.5f});
    Steps(40);
    host->FindAny("Joints/Hook2")->SetActive(false);
    Steps(60);
    std::vector<uint32_t> bits;
    std::vector<Rigidbody2D*> all;
    host->FindObjectsOfType(all);
    EXPECT_GT(all.size(), 1000u);
    for (Rigidbody2D* b : all)
      for (const SceneObject* o = &b->Owner(); float v : {o->Position().x, o->Position().y, o->Rotation().z, o->Rotation().w}) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        bits.push_back(u);
      }
    std::vector<Joint2D*> joints;
    host->FindObjectsOfType(joints);
    for (Joint2D* j : joints)
      if (j->Broken()) broken.push_back(j->Owner().Name());
    return bits;
  };
  std::vector<std::string> broken1;
  const std::vector<uint32_t> one = run(1, broken1);
  EXPECT_EQ(broken1, std::vector<std::string>{"Stone2"}) << "only the rope whose hook went broke";
  for (int workers : {2, 4}) {
    std::vector<std::string> broken;
    EXPECT_EQ(run(workers, broken), one) << workers << " workers";
    EXPECT_EQ(broken, broken1) << workers << " workers";
  }
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(WorkersTest, WorkerCountIsKeptWithinItsRange) {
  EXPECT_EQ(Physics2D(0).Workers(), 1);
  EXPECT_EQ(Physics2D(100).Workers(), Physics2D::MaxWorkers);
  EXPECT_GE(Physics2D::DefaultWorkers(), 1);
  EXPECT_LE(Physics2D::DefaultWorkers(), Physics2D::MaxWorkers);
}

// The pool's choice between running a step alone and handing it out: each way measured first,
// then the faster, with two steps in TryOtherEvery the other way (the first of a change of
// way not counted); a small step runs alone.
TEST_F(WorkersTest, StepsRunTheWayTheirTimesSayIsFasterAndTryTheOtherNowAndThen) {
  WorkerPool pool(4);
  const int awake = 2 * WorkerPool::ChosenFromAwakeBodies;
  // Runs one chosen step that takes `alone` or `threaded` nanoseconds a body; whether alone.
  auto step = [&](double alone, double threaded) {
    pool.BeginChosenStep(awake);
    const bool wasAlone = pool.Alone();
    pool.EndChosenStep((wasAlone ? alone : threaded) * awake);
    return wasAlone;
  };
  EXPECT_TRUE(step(100, 50));   // measured alone first,
  EXPECT_FALSE(step(100, 999));  // then handed out, the first step uncounted (the workers wake),
  EXPECT_FALSE(step(100, 50));  // the second counted
  struct Phase {
    double alone, threaded;
    bool faster;  // alone
  };
  // Handing out is faster; then running alone is (seen at its next try); then handing out
  // gets slower still, which changes nothing; then it is far faster again, and running alone
  // slower than it was (seen only once every time kept of it is of the slower kind).
  for (const Phase& p : {Phase{100, 50, false}, Phase{10, 50, true}, Phase{10, 500, true}, Phase{100, 5, false}}) {
    SCOPED_TRACE(::testing::Message() << p.alone << " / " << p.threaded);
    // Times go out of the few kept only as new ones come: a way tried once every
    // TryOtherEvery steps takes some rounds of them to be known anew.
    for (uint32_t i = 0; i < 5 * WorkerPool::TryOtherEvery; ++i) step(p.alone, p.threaded);
    int others = 0;
    for (uint32_t i = 0; i < 4 * WorkerPool::TryOtherEvery; ++i) others += step(p.alone, p.threaded) != p.faster;
    EXPECT_EQ(others, 8);  // two a round
  }
  // Under the least awake count chosen from, every step runs alone and nothing is timed:
  // were their short times taken as running alone's, running alone would now be preferred.
  for (int i = 0; i < 100; ++i) {
    pool.BeginChosenStep(WorkerPool::ChosenFromAwakeBodies - 1);
    EXPECT_TRUE(pool.Alone());
    pool.EndChosenStep(0.001);
  }
  int alone = 0;
  for (uint32_t i = 0; i < WorkerPool::TryOtherEvery; ++i) alone += step(100, 5);
  EXPECT_EQ(alone, 2);
  // One worker runs alone, always.
  WorkerPool one(1);
  one.BeginChosenStep(awake);
  EXPECT_TRUE(one.Alone());
}
