// bench_physics2d_step: time of a 2D physics step and of a blast's circle query in a
// level-sized scene: towers of bricks on the ground with a pig on each, hit by a ball.
//
//   bench_physics2d_step [--towers N] [--rows N] [--steps N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/Host.h"
#include "platform/core/SceneObject.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace {
using WallClock = std::chrono::steady_clock;

double Micros(WallClock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The scan stops one short of the end, so a matching name has a value after it; the first match
// wins, other arguments are ignored, and text that is no number reads as 0.
int Arg(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}
}  // namespace

int main(int argc, char** argv) {
  const int towers = Arg(argc, argv, "--towers", 4);
  const int rows = Arg(argc, argv, "--rows", 6);
  const int steps = Arg(argc, argv, "--steps", 2000);

  Host host;
  Physics2D& world = host.AddSystem<Physics2D>();
  SceneObject* ground = host.CreateObject("Ground");
  // One unit high and centred at -0.5, so its top lies at y = 0, where the lowest bricks stand.
  ground->SetPosition({0, -0.5f});
  ground->AddComponent<BoxCollider2D>()->Size = {200, 1};
  int bodies = 0;
  for (int t = 0; t < towers; ++t) {
    const float x = 4.0f + 3.0f * static_cast<float>(t);
    for (int r = 0; r < rows; ++r)
      for (float dx : {-0.5f, 0.5f}) {
        SceneObject* brick = host.CreateObject("Brick");
        // Row r spans heights r to r + 1, so the rows touch without overlapping.
        brick->SetPosition({x + dx, 0.5f + static_cast<float>(r)});
        brick->AddComponent<Rigidbody2D>();
        brick->AddComponent<BoxCollider2D>()->Size = {0.25f, 1};
        ++bodies;
      }
    SceneObject* pig = host.CreateObject("Pig");
    // The two columns leave a gap 0.75 wide and the pig is 0.8 across, so it settles a little into
    // the gap and rests on the inner edges.
    pig->SetPosition({x, static_cast<float>(rows) + 0.4f});
    pig->AddComponent<Rigidbody2D>();
    pig->AddComponent<CircleCollider2D>()->Radius = 0.4f;
    ++bodies;
  }
  SceneObject* ball = host.CreateObject("Ball");
  ball->SetPosition({-4, 2});
  auto* body = ball->AddComponent<Rigidbody2D>();
  // At 25 units a second the ball crosses a brick's 0.25 width in 0.01 s, so a longer step could
  // carry it past one unnoticed.
  body->IsBullet = true;
  ball->AddComponent<CircleCollider2D>()->Radius = 0.25f;
  body->SetVelocity({25, 4});

  const float step = host.GetClock().FixedDeltaTime();
  const auto t0 = WallClock::now();
  // Each frame lasts exactly one fixed step, so time per frame is also time per step.
  for (int i = 0; i < steps; ++i) host.RunFrame(step);
  const double stepMicros = Micros(WallClock::now() - t0) / steps;

  std::vector<Collider2D*> hits;
  const int queries = 10000;
  const auto q0 = WallClock::now();
  size_t found = 0;
  for (int i = 0; i < queries; ++i) {
    // Queries cycle over the towers' starting places, x = 4, 7, 10, 13 by default, in the world as
    // the steps left it.
    world.OverlapCircleAll({4.0f + static_cast<float>(i % towers) * 3.0f, 2}, 5, hits);
    found += hits.size();
  }
  const double queryMicros = Micros(WallClock::now() - q0) / queries;

  // The extra one is the ball; by default 4 * (6 * 2 + 1) + 1 = 53, the ground left out.
  std::printf("bodies %d, steps %d: %.2f us a frame with one physics step (frame loop included)\n", bodies + 1,
              steps, stepMicros);
  std::printf("circle query of radius 5: %.2f us, %.1f colliders found on average\n", queryMicros,
              static_cast<double>(found) / queries);
  return 0;
}
