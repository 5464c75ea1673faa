#pragma once
// The tower-collapse workload as a scene of the game's host: every box a "Brick" and every
// target a "Pig", each with a Rigidbody2D, a collider and a Health that hears its contacts;
// the projectile a thrown Bird; the game's settle scan run every frame. One frame of the
// host is one step of the workload.
#include <memory>
#include <vector>

#include "bench/TowerWorkload.h"

class Host;
class SceneObject;

// Either way the scene stays whole, as in the plain program: nothing breaks, and the bird
// stays in the world after it has come to rest (the game would take it back to its pool).
enum class TowerDamage {
  Off,          // Health never loses anything (the damage law is switched off)
  Unbreakable,  // the damage law runs on every contact, but no health runs out
};

class HostTowerScene {
 public:
  // `workers`: the 2D world's threads (Physics2D's count, the caller's included).
  HostTowerScene(const TowerWorkload& workload, bool sleeping, TowerDamage damage, int workers = 1, int subSteps = 4);
  ~HostTowerScene();
  void Step();
  double Checksum() const;
  // Dynamic bodies now farther than `metres` from where the file put them.
  int Displaced(float metres) const;
  // Frames in which the settle scan found nothing moving.
  int SettledFrames() const;
  int ActiveCount() const;

 private:
  const TowerWorkload& _workload;
  std::unique_ptr<Host> _host;
  std::vector<SceneObject*> _dynamic;  // in file order
};
