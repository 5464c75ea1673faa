#pragma once
// Base of the 2D colliders. A collider moves with the body on its own object or, failing
// that, on its nearest ancestor; with neither it is fixed scenery where its object is (and
// follows the object when game code moves it). A trigger reports overlaps but nothing
// collides with it. Game code may change the settings at any time; the next physics step
// sees the change.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/PhysicalLimits.h"

class Physics2D;
class Rigidbody2D;
struct Collider2DProxy;

// A collider's geometry in its object's local space, before the object's scale.
struct Shape2D {
  enum class Kind { Circle, Box, Polygon, Edge };
  Kind ShapeKind = Kind::Circle;
  Vec2 Offset;
  float Radius = 0;          // circle
  Vec2 Size;                 // box, full width and height
  std::vector<Vec2> Points;  // polygon (closed outline) or edge (open line)
  bool operator==(const Shape2D&) const = default;
};

class Collider2D : public Behaviour {
 public:
  static constexpr const char* ClassName = "Collider2D";
  using Base = Behaviour;
  ~Collider2D() override;

  // Settings are tracked: the world compares them with what it built only after a write.
  Tracked<bool> IsTrigger = false;
  Tracked<Vec2> Offset;  // centre of the shape relative to the object, in its local space
  Tracked<float> Friction = 0.4f;
  Tracked<float> Bounciness = 0.0f;  // 0: no bounce, 1: keeps its speed

  // Fills `out` with the shape (reusing its storage, so steady play does not allocate).
  virtual void GetShape(Shape2D& out) const = 0;
  // Whether GetShape would give `shape`: the world asks in a step after settings were
  // written. `scratch` is storage to fill and compare for shapes that have no quicker way.
  virtual bool HasShape(const Shape2D& shape, Shape2D& scratch) const;

  // The body this collider moves with, or null for scenery or while out of the world.
  Rigidbody2D* AttachedRigidbody() const;
  bool InWorld() const { return _proxy != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<Collider2D>& c) {
    using L = PhysicalLimits;
    c.Field("IsTrigger", &Collider2D::IsTrigger)
        .Field("Offset", &Collider2D::Offset, {-L::MaxCoordinate, L::MaxCoordinate})
        .Field("Friction", &Collider2D::Friction, {0, L::MaxFriction})
        .Field("Bounciness", &Collider2D::Bounciness, {0, L::MaxBounciness});
  }

 private:
  friend class Physics2D;
  Physics2D* _world = nullptr;
  Collider2DProxy* _proxy = nullptr;  // set by the world while the collider is in it
};
