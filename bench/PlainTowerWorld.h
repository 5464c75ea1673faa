#pragma once
// The tower-collapse workload in plain Box2D: bodies created in file order, stepped at the
// workload's step and iterations, nothing else. The yardstick for the host's cost.
#include <memory>

#include "bench/TowerWorkload.h"

class PlainTowerWorld {
 public:
  PlainTowerWorld(const TowerWorkload& workload, bool sleeping);
  ~PlainTowerWorld();
  void Step();
  // The sum of x + y over every dynamic body.
  double Checksum() const;
  // Dynamic bodies now farther than `metres` from where the file put them.
  int Displaced(float metres) const;
  int AwakeCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};
