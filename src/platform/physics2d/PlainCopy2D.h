#pragma once
// A plain Box2D world copied from the 2D world at one moment: every body with its pose,
// velocities, settings, mass and shapes, and the scenery's shapes; no objects, no joints, no
// contacts read or delivered. Stepped as the world is (the same step and sub-steps, on the
// calling thread), it is what the level benchmark holds the game's frame against: what the
// physics alone costs, with nothing of the host or the game around it.
#include <memory>
#include <vector>

#include "platform/core/Math.h"

class Physics2D;

class PlainCopy2D {
 public:
  explicit PlainCopy2D(const Physics2D& world);
  ~PlainCopy2D();
  PlainCopy2D(const PlainCopy2D&) = delete;
  PlainCopy2D& operator=(const PlainCopy2D&) = delete;

  void Step(float step);
  // Bodies that forces move (scenery not counted), and those of them awake now.
  int DynamicBodies() const;
  int AwakeBodies() const;
  // Where the bodies that forces move are, in the order their bodies joined the world.
  void Positions(std::vector<Vec2>& out) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};
