#pragma once
// Private to the physics2d library: what the world keeps for each body and collider, and
// the Box2D objects built from them. Included only by the library's .cpp files.
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "platform/core/PoseWatch.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/ContactListener2D.h"
#include "platform/physics2d/Joint2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/WorkerPool.h"

struct Collider2DProxy;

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
  SceneObject* owner = nullptr;  // the body's object, read without going through the body
  uint64_t sequence = 0;      // joining order, for stable iteration
  b2BodyId id = b2_nullBodyId;  // built at the next sync after joining
  bool gone = false;          // left the world; dropped from the lists at the next sync
  // The object's pose when the world last wrote or read it; a difference is a teleport.
  Vec3 syncedPosition;
  Quat syncedRotation;
  b2Transform written{};  // the Box2D pose last written to the object
  bool massDirty = true;
  // Settings as applied to Box2D.
  bool kinematic = false, bullet = false, fixedRotation = false;
  float gravityScale = 1, drag = 0, angularDrag = 0, mass = 0;
  // The colliders whose shapes are on this body.
  std::vector<Collider2DProxy*> colliders;
  // The velocity before the last step, for contacts that began in it (Box2D reports them
  // after its solver has run); valid when `writtenStep` is that step.
  Vec2 velocityBefore;
  uint64_t writtenStep = 0;
};

// Another collider this one touches, and through how many pairs of shapes.
struct Touch2D {
  Collider2DProxy* other = nullptr;
  int count = 0;
};

struct Collider2DProxy {
  Collider2D* collider = nullptr;
  uint64_t sequence = 0;
  bool gone = false;                // left the world; dropped from the list at the next sync
  Body2DProxy* attached = nullptr;  // the body it moves with; null: scenery
  b2BodyId staticBody = b2_nullBodyId;  // its own static body while it is scenery
  std::vector<b2ShapeId> shapes;
  bool built = false;
  uint64_t queryStamp = 0;  // the last query that found it, to report it once
  // What the shapes were built from, to notice changes.
  Shape2D shape;
  bool trigger = false;
  float friction = 0, bounciness = 0;
  RelativePose2D relative;
  Vec3 frameScale;  // world scale of the object whose pose the Box2D body has
  // Scenery: the object's pose when its static body was placed.
  Vec3 syncedPosition;
  Quat syncedRotation;
  // Whom it touches now: a short list (its neighbours), kept on both sides of each pair.
  std::vector<Touch2D> touching;
};

struct Joint2DProxy {
  Joint2D* joint = nullptr;
  uint64_t sequence = 0;
  b2JointId id = b2_nullJointId;  // while formed
  bool gone = false;              // left the world; dropped from the list at the next sync
  // Set at enabling: it was given a connected body, so one destroyed since breaks it rather
  // than tie it to the world.
  bool wantsBody = false;
  // The bodies it holds while formed; `b` is null for the world.
  Body2DProxy* a = nullptr;
  Body2DProxy* b = nullptr;
  float length = 0;  // a distance joint's, as formed
};

// A contact that began or ended during a step (or while the world was being changed).
struct ContactEvent2D {
  bool begin = true;
  bool trigger = false;
  Ref<Collider2D> a, b;
  Vec2 velocityA, velocityB;
  Vec2 point, normal;  // normal from a towards b
};

// Turns Box2D's touches of shapes into touches of colliders: colliders made of several
// shapes touch once. Each begin or end costs a look through the short lists of the two
// colliders, whatever the size of the world.
class ContactRecorder2D {
 public:
  // Whether the pair now touches for the first time (a begin to report).
  bool Begin(Collider2DProxy& a, Collider2DProxy& b);
  // Whether the pair no longer touches at all (an end to report); false for a pair that
  // was not touching (its end was already reported when one side's shapes went).
  bool End(Collider2DProxy& a, Collider2DProxy& b);
  // The collider's shapes are gone: every collider it touched, each once, into `out`.
  void Forget(Collider2DProxy& proxy, std::vector<Collider2DProxy*>& out);

  std::vector<ContactEvent2D> events;
};

// Builds the Box2D shapes of a collider on `target`, whose pose is that of the object at
// the end of `proxy.relative`. Bad shapes are logged and left out.
void BuildShapes2D(Collider2DProxy& proxy, b2BodyId target);
RelativePose2D RelativePoseOf(const SceneObject& collider, const SceneObject& frame);

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
// A turn about z in degrees as Box2D's rotation (exact sine and cosine, as the object has).
b2Rot RotationToB2(const Quat& rotation);

struct Physics2D::Impl {
  Physics2D* self = nullptr;
  std::unique_ptr<WorkerPool> workers;  // null with one worker: Box2D runs its tasks itself
  b2WorldId world = b2_nullWorldId;
  int subSteps = DefaultSubSteps;
  PoseWatch poses;  // the objects of bodies and colliders
  ContactRecorder2D recorder;
  // In joining order, so that Box2D sees objects in the same order every run. Entries that
  // left are marked gone and dropped at the next sync, so leaving costs the same at any size.
  std::vector<std::unique_ptr<Body2DProxy>> bodies;
  std::vector<std::unique_ptr<Collider2DProxy>> colliders;
  std::vector<std::unique_ptr<Joint2DProxy>> joints;
  bool bodiesGone = false, collidersGone = false, jointsGone = false;
  // Some joint is neither formed nor broken: each sync tries to form it.
  bool jointsWaiting = false;
  b2BodyId ground = b2_nullBodyId;  // what joints without a connected body hold on to
  uint64_t nextSequence = 1;
  uint64_t queryStamp = 0;
  uint64_t stepCount = 0;
  bool membershipDirty = false;
  // The host is ending: Box2D's world goes whole with this one, so what leaves is only
  // marked gone (and kept until then, since Box2D's shapes still point at it).
  bool ending = false;
  bool massPending = false;  // some body's massDirty is set
  uint64_t seenWrites = 0;   // TrackedWrites::Count when settings were last compared
  // Something changed since the last step that the next step must see, even if every body
  // sleeps (a body built or moved, shapes rebuilt, a setting or mass applied).
  bool changed = false;
  // Bodies awake after the last step (the bodies Box2D reported moved and not fallen asleep),
  // in the order they were written back.
  std::vector<Rigidbody2D*> awakeBodies;
  // Scratch: the bodies of a step's move events written back in joining order, with where
  // Box2D left them.
  struct Moved {
    Body2DProxy* proxy;
    b2Transform pose;
    bool asleep;
  };
  std::vector<Moved> moved;
  std::vector<Collider2DProxy*> partners;  // scratch
  Shape2D scratch;
  std::vector<b2ShapeId> found;
  std::vector<Collider2DProxy*> foundProxies;

  explicit Impl(int workerCount);
  ~Impl();

  void Sync();
  void DropGone();
  void BuildBody(Body2DProxy& proxy);
  // Whether it changed anything.
  bool ApplySettings(Body2DProxy& proxy);
  void ApplyMass(Body2DProxy& proxy);
  void MarkMassDirty(Body2DProxy& proxy);
  void BuildCollider(Collider2DProxy& proxy);
  void DestroyShapes(Collider2DProxy& proxy);
  // The collider's shapes went with its body: what it touched ends.
  void ForgetShapes(Collider2DProxy& proxy);
  bool ColliderSettingsChanged(Collider2DProxy& proxy);
  // Whether a move changed what the shapes were built from: the body it moves with, its
  // scale or its place on that body.
  bool ColliderPlacementChanged(Collider2DProxy& proxy);
  void Rebuild(Collider2DProxy& proxy);
  // After the object (or one above it) moved: a new pose is a teleport.
  void SyncPose(Body2DProxy& proxy);
  void SyncPose(Collider2DProxy& proxy);
  Body2DProxy* BodyFor(const Collider2D& collider) const;
  // Before a step, after Sync: masses changed by settings or colliders, then the forces.
  void ApplyMassAndForces(bool forcesPending);
  // Steps Box2D unless nothing can move, and writes back what moved.
  void Step(float step);
  void WriteBack(Body2DProxy& proxy, const b2Transform& t);
  // Box2D's contact and sensor events of the last step, as events of colliders.
  void ReadEvents();
  // The end of every touch of a collider whose shapes are going.
  void EndTouches(Collider2DProxy& proxy);
  Vec2 VelocityBefore(const Collider2DProxy& proxy) const;
  void Record(bool begin, bool trigger, Collider2DProxy& a, Collider2DProxy& b, Vec2 va, Vec2 vb, Vec2 point,
              Vec2 normal);
  void Deliver();
  // Joints whose bodies are both in the world are made, in joining order.
  void FormJoints();
  // Whether it could be made now (or never will: then it is marked broken).
  bool Form(Joint2DProxy& proxy);
  // The body left the world: every joint holding it breaks, waking what it held.
  void BreakJoints(const Body2DProxy& body);
};
