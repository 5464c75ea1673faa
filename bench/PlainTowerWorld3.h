#pragma once
// The tower-collapse workload in plain Box2D 3.1, the library the host's 2D world is built
// on: bodies created in file order, stepped at the workload's step with the host's sub-steps
// on `workers` threads (the host's own task system, as a program using Box2D 3 brings one),
// nothing else.
#include <memory>

#include "bench/TowerWorkload.h"

class PlainTowerWorld3 {
 public:
  PlainTowerWorld3(const TowerWorkload& workload, bool sleeping, int workers, int subSteps);
  ~PlainTowerWorld3();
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
