#include "bench/TowerWorkload.h"

#include <fstream>
#include <sstream>

int TowerWorkload::DynamicCount() const {
  int n = 0;
  for (const TowerBody& b : Bodies) n += b.BodyKind != TowerBody::Kind::Ground;
  return n;
}

bool TowerWorkload::Load(const std::string& path, TowerWorkload& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "TOWER: [" + path + "] cannot be read";
    return false;
  }
  // Cleared only once the file is open: an unreadable path leaves `out` as it was, a bad line
  // leaves it partly filled.
  out = {};
  bool sawWorld = false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind) || kind[0] == '#') continue;
    // A fresh body for each line, so numbers its kind does not list keep their defaults.
    TowerBody b;
    bool ok = true;
    if (kind == "world") {
      ok = static_cast<bool>(words >> out.GravityX >> out.GravityY >> out.Step >> out.Steps >>
                             out.VelocityIterations >> out.PositionIterations);
      sawWorld = ok;
    } else if (kind == "ground") {
      b.BodyKind = TowerBody::Kind::Ground;
      ok = static_cast<bool>(words >> b.X >> b.Y >> b.HalfW >> b.HalfH >> b.Friction);
    } else if (kind == "box") {
      b.BodyKind = TowerBody::Kind::Box;
      ok = static_cast<bool>(words >> b.X >> b.Y >> b.HalfW >> b.HalfH >> b.Density >> b.Friction);
    } else if (kind == "target") {
      b.BodyKind = TowerBody::Kind::Target;
      ok = static_cast<bool>(words >> b.X >> b.Y >> b.Radius >> b.Density >> b.Friction);
    } else if (kind == "projectile") {
      b.BodyKind = TowerBody::Kind::Projectile;
      ok = static_cast<bool>(words >> b.X >> b.Y >> b.Radius >> b.Density >> b.Friction >> b.Vx >> b.Vy);
    } else {
      error = "TOWER: [" + path + ":" + std::to_string(number) + "] unknown line kind '" + kind + "'";
      return false;
    }
    if (!ok) {
      error = "TOWER: [" + path + ":" + std::to_string(number) + "] too few or bad numbers for '" + kind + "'";
      return false;
    }
    if (kind != "world") out.Bodies.push_back(b);
  }
  if (!sawWorld) {
    error = "TOWER: [" + path + "] has no world line";
    return false;
  }
  return true;
}
