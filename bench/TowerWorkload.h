#pragma once
// The tower-collapse workload: a text file of a world, static ground boxes and dynamic
// boxes, targets and a projectile, read in file order (the order bodies must be created
// in). The format is described in the workload's README.
#include <string>
#include <vector>

struct TowerBody {
  enum class Kind { Ground, Box, Target, Projectile };
  Kind BodyKind = Kind::Box;
  float X = 0, Y = 0;            // centre, metres
  float HalfW = 0, HalfH = 0;    // ground and box, metres
  float Radius = 0;              // target and projectile, metres
  float Density = 0;             // kilograms per square metre
  float Friction = 0;
  float Vx = 0, Vy = 0;          // projectile's launch velocity, metres per second
};

struct TowerWorkload {
  float GravityX = 0, GravityY = -9.81f;
  float Step = 0.02f;  // seconds
  int Steps = 0;
  int VelocityIterations = 8, PositionIterations = 3;
  std::vector<TowerBody> Bodies;

  int DynamicCount() const;
  // Reads `path`; on failure `error` names the file and line.
  static bool Load(const std::string& path, TowerWorkload& out, std::string& error);
};
