#pragma once
// Private to the physics2d library: what the world keeps for each body and collider, and
// the Box2D objects built from them. Included only by the library's .cpp files.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "Collider2D.h"
#include "ContactListener2D.h"
#include "Physics2D.h"
#include "PoseWatch.h"
#include "Rigidbody2D.h"

// Maps a collider's local points into the local space of the object whose pose its Box2D
// body has: the local transforms in between composed as a 2D affine map (columns m0 m1,
// m2 m3, then the offset m4 m5). Built from local transforms only, so it does not change
// while the body moves.
struct RelativePose2D {
  float m[6] = {1, 0, 0, 1, 0, 0};
  bool operator==(const RelativePose2D&) const = default;
  Vec2 Apply(Vec2 p) const { return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]}; }
};

struct Body2DProxy {
  Rigidbody2D* body = nullptr;
  uint64_t sequence = 0;  // joining order, for stable iteration
  b2Body* b2 = nullptr;   // built at the next sync after joining
  // The object's pose when the world last wrote or read it; a difference is a teleport.
  Vec3 syncedPosition;
  Quat syncedRotation;
  b2Transform written;  // the Box2D pose last written to the object
  bool massDirty = true;
  // Settings as applied to Box2D.
  bool kinematic = false, bullet = false, fixedRotation = false;
  float gravityScale = 1, drag = 0, angularDrag = 0, mass = 0;
};

struct Collider2DProxy {
  Collider2D* collider = nullptr;
  uint64_t sequence = 0;
  Body2DProxy* attached = nullptr;  // the body it moves with; null: scenery
  b2Body* staticBody = nullptr;     // its own static body while it is scenery
  std::vector<b2Fixture*> fixtures;
  bool built = false;
  uint64_t queryStamp = 0;  // the last query that found it, to report it once
  // What the fixtures were built from, to notice changes.
  Shape2D shape;
  bool trigger = false;
  float friction = 0, bounciness = 0;
  RelativePose2D relative;
  Vec3 frameScale;  // world scale of the object whose pose the Box2D body has
  // Scenery: the object's pose when its static body was placed.
  Vec3 syncedPosition;
  Quat syncedRotation;
};

// A body's Box2D body beside its proxy, so that a walk over them reads Box2D's flags
// without going through every proxy.
struct BuiltBody2D {
  b2Body* b2;
  Body2DProxy* proxy;
};

// A contact that began or ended during a step (or while the world was being changed).
struct ContactEvent2D {
  bool begin = true;
  bool trigger = false;
  Ref<Collider2D> a, b;
  Vec2 velocityA, velocityB;
  Vec2 point, normal;  // normal from a towards b
};

// Records Box2D's contact callbacks; never touches the world.
class ContactRecorder2D final : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  std::vector<ContactEvent2D> events;

 private:
  // Colliders made of several fixtures touch once: counted per pair of colliders.
  struct Touching {
    uint64_t a, b;
    int count;
  };
  int& CountFor(uint64_t a, uint64_t b);
  void Forget(uint64_t a, uint64_t b);
  std::vector<Touching> _touching;
};

// Builds the Box2D fixtures of a collider on `target`, whose pose is that of the object at
// the end of `proxy.relative`. Bad shapes are logged and left out.
void BuildFixtures2D(Collider2DProxy& proxy, b2Body& target);
RelativePose2D RelativePoseOf(const SceneObject& collider, const SceneObject& frame);

struct Physics2D::Impl {
  Physics2D* self = nullptr;
  b2World world{b2Vec2(0, -9.81f)};
  PoseWatch poses;  // the objects of bodies and colliders
  ContactRecorder2D recorder;
  // In joining order, so that Box2D sees objects in the same order every run.
  std::vector<std::unique_ptr<Body2DProxy>> bodies;
  std::vector<std::unique_ptr<Collider2DProxy>> colliders;
  uint64_t nextSequence = 1;
  uint64_t queryStamp = 0;
  bool membershipDirty = false;
  bool massPending = false;  // some body's massDirty is set
  uint64_t seenWrites = 0;   // TrackedWrites::Count when settings were last compared
  // Something changed since the last step that the next step must see, even if every body
  // sleeps (a body built or moved, fixtures rebuilt, a setting or mass applied).
  bool changed = false;
  std::vector<BuiltBody2D> built;  // every body, in joining order
  // Bodies awake after the last step, in joining order (so that a body under another
  // body's object is placed after its parent); `stepped` is the list being made after this
  // one.
  std::vector<Body2DProxy*> awake, stepped;
  std::vector<Rigidbody2D*> awakeBodies;  // the bodies of `awake`
  Shape2D scratch;
  std::vector<b2Fixture*> found;
  std::vector<Collider2DProxy*> foundProxies;

  Impl() { world.SetContactListener(&recorder); }

  void Sync();
  void BuildBody(Body2DProxy& proxy);
  // Whether it changed anything.
  bool ApplySettings(Body2DProxy& proxy);
  void ApplyMass(Body2DProxy& proxy);
  void MarkMassDirty(Body2DProxy& proxy);
  void BuildCollider(Collider2DProxy& proxy);
  void DestroyFixtures(Collider2DProxy& proxy);
  bool ColliderSettingsChanged(Collider2DProxy& proxy);
  // Whether a move changed what the fixtures were built from: the body it moves with, its
  // scale or its place on that body.
  bool ColliderPlacementChanged(Collider2DProxy& proxy);
  void Rebuild(Collider2DProxy& proxy);
  // After the object (or one above it) moved: a new pose is a teleport.
  void SyncPose(Body2DProxy& proxy);
  void SyncPose(Collider2DProxy& proxy);
  Body2DProxy* BodyFor(const Collider2D& collider) const;
  // Before a step, after Sync: masses changed by settings or colliders, then the forces.
  void ApplyMassAndForces(bool forcesPending);
  void FindAwake(std::vector<Body2DProxy*>& out);
  // Steps Box2D unless nothing can move, and writes back what moved.
  void Step(float step);
  void WriteBack(Body2DProxy& proxy);
  void Deliver();
};
