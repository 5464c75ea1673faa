#pragma once
// Base of the 2D joints. A joint ties the body on its own object to ConnectedBody (or, with
// none, to a fixed point of the world) from the first physics step in which both bodies are
// in the world. Its settings are read then: change them and re-enable the component for a
// joint made anew.
//
// A joint breaks for good when either body leaves the world after it formed (its object
// destroyed or deactivated): what it held falls. Enabling the component again mends it, so
// a level played again starts with its joints whole.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics2d/Rigidbody2D.h"

class Physics2D;
struct Joint2DProxy;

class Joint2D : public Behaviour {
 public:
  static constexpr const char* ClassName = "Joint2D";
  using Base = Behaviour;
  ~Joint2D() override;

  // How far from its object an anchor may be, metres: far beyond any piece, and a bound
  // that keeps a slip of the keyboard from tying a body to a point out of the world.
  static constexpr float MaxAnchor = 10000;

  Ref<Rigidbody2D> ConnectedBody;  // null: the world
  Vec2 Anchor;                     // on the own body, in its object's space (scaled with it)
  // On the connected body, in its object's space; a world point when there is no body.
  Vec2 ConnectedAnchor;
  bool CollideConnected = false;   // whether the two bodies still collide with each other

  // Whether the joint holds its bodies now.
  bool Formed() const;
  // Whether it broke since it was last enabled (a body left the world).
  bool Broken() const { return _broken; }
  // The anchors in the world: where they are while formed, else where they would be.
  Vec2 WorldAnchor() const;
  Vec2 ConnectedWorldAnchor() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<Joint2D>& c) {
    c.Field("ConnectedBody", &Joint2D::ConnectedBody)
        .Field("Anchor", &Joint2D::Anchor, {-MaxAnchor, MaxAnchor})
        .Field("ConnectedAnchor", &Joint2D::ConnectedAnchor, {-MaxAnchor, MaxAnchor})
        .Field("CollideConnected", &Joint2D::CollideConnected);
  }

 protected:
  Joint2DProxy* Proxy() const { return _proxy; }
  Physics2D* World() const { return _world; }

 private:
  friend class Physics2D;
  Physics2D* _world = nullptr;
  Joint2DProxy* _proxy = nullptr;  // set by the world while the joint is in it
  bool _broken = false;
};
