// The world's side of the joints: forming them once both bodies are in, breaking them when
// one leaves, and what game code reads of them.
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics2d/DistanceJoint2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/Physics2DImpl.h"

// Box2D's first body is the connected one and its second the joint's own, so that its angle,
// limits and motor speed are the own body's turn relative to the connected one.
namespace {
// An anchor in the object's space as a point of its Box2D body, whose pose has no scale.
b2Vec2 BodyPoint(const SceneObject& o, Vec2 anchor) {
  const Vec3 s = o.LossyScale();
  return {anchor.x * s.x, anchor.y * s.y};
}

bool InWorldOf(const Rigidbody2D* body, const Physics2D* world) {
  return body && body->InWorld() && body->Owner().ActiveInHierarchy() && world;
}
}  // namespace

void Physics2D::Impl::FormJoints() {
  jointsWaiting = false;
  for (auto& p : joints)
    if (!p->gone && B2_IS_NULL(p->id) && !p->joint->_broken && !Form(*p)) jointsWaiting = true;
}

bool Physics2D::Impl::Form(Joint2DProxy& proxy) {
  Joint2D& joint = *proxy.joint;
  auto* own = joint.GetComponent<Rigidbody2D>();
  Rigidbody2D* other = joint.ConnectedBody.Get();
  if (proxy.wantsBody && !other) {
    // Its body was destroyed before the joint could form: it holds nothing.
    joint._broken = true;
    return true;
  }
  if (other == own) {
    Log::Error("PHYSICS2D: [" + joint.LogName() + "] is connected to its own body; it holds nothing");
    joint._broken = true;
    return true;
  }
  if (!InWorldOf(own, self) || !own->_proxy || B2_IS_NULL(own->_proxy->id)) return false;
  if (other && (!InWorldOf(other, self) || !other->_proxy || B2_IS_NULL(other->_proxy->id))) return false;
  if (!other && B2_IS_NULL(ground)) {
    b2BodyDef def = b2DefaultBodyDef();
    def.type = b2_staticBody;
    ground = b2CreateBody(world, &def);
  }
  const b2BodyId a = own->_proxy->id;
  const b2BodyId b = other ? other->_proxy->id : ground;
  const b2Vec2 localA = BodyPoint(own->Owner(), joint.Anchor);
  const b2Vec2 worldA = b2Body_GetWorldPoint(a, localA);
  b2Vec2 localB = other ? BodyPoint(other->Owner(), joint.ConnectedAnchor) : ToB2(joint.ConnectedAnchor);
  if (auto* hinge = dynamic_cast<HingeJoint2D*>(&joint)) {
    if (hinge->AutoConnectedAnchor) localB = b2Body_GetLocalPoint(b, worldA);
    b2RevoluteJointDef def = b2DefaultRevoluteJointDef();
    def.bodyIdA = b, def.bodyIdB = a;
    def.localAnchorA = localB, def.localAnchorB = localA;
    def.referenceAngle = b2RelativeAngle(b2Body_GetRotation(a), b2Body_GetRotation(b));
    def.collideConnected = joint.CollideConnected;
    def.enableLimit = hinge->UseLimits;
    float lower = hinge->LowerAngle, upper = hinge->UpperAngle;
    if (hinge->UseLimits && lower > upper) {
      Log::Error("PHYSICS2D: [" + joint.LogName() + "] LowerAngle " + std::to_string(lower) + " is above UpperAngle " +
                 std::to_string(upper) + "; they are taken the other way round");
      std::swap(lower, upper);
    }
    def.lowerAngle = lower * DegToRad, def.upperAngle = upper * DegToRad;
    def.enableMotor = hinge->UseMotor;
    def.motorSpeed = hinge->MotorSpeed * DegToRad;
    def.maxMotorTorque = hinge->MaxMotorTorque;
    def.userData = &proxy;
    proxy.id = b2CreateRevoluteJoint(world, &def);
  } else if (auto* line = dynamic_cast<DistanceJoint2D*>(&joint)) {
    const b2Vec2 worldB = b2Body_GetWorldPoint(b, localB);
    const float measured = b2Distance(worldA, worldB);
    proxy.length = std::max(line->AutoLength ? measured : line->Length, DistanceJoint2D::MinLength);
    b2DistanceJointDef def = b2DefaultDistanceJointDef();
    def.bodyIdA = b, def.bodyIdB = a;
    def.localAnchorA = localB, def.localAnchorB = localA;
    def.length = proxy.length;
    def.collideConnected = joint.CollideConnected;
    if (line->Rope) {
      // A spring of no stiffness pulls nothing: only the upper limit holds, as a line does.
      def.enableSpring = true;
      def.hertz = 0;
      def.enableLimit = true;
      def.minLength = 0;
      def.maxLength = proxy.length;
    }
    def.userData = &proxy;
    proxy.id = b2CreateDistanceJoint(world, &def);
  } else {
    Log::Error("PHYSICS2D: [" + joint.LogName() + "] is no kind of joint the world can make");
    joint._broken = true;
    return true;
  }
  proxy.a = own->_proxy;
  proxy.b = other ? other->_proxy : nullptr;
  b2Joint_WakeBodies(proxy.id);
  changed = true;
  return true;
}

void Physics2D::Impl::BreakJoints(const Body2DProxy& body) {
  for (auto& p : joints) {
    if (p->gone || B2_IS_NULL(p->id) || (p->a != &body && p->b != &body)) continue;
    b2DestroyJoint(p->id);  // wakes both bodies, so what hung on it falls at once
    p->id = b2_nullJointId;
    p->a = p->b = nullptr;
    p->joint->_broken = true;
    changed = true;
  }
}

void Physics2D::Join(Joint2D& joint) {
  auto proxy = std::make_unique<Joint2DProxy>();
  proxy->joint = &joint;
  proxy->sequence = _impl->nextSequence++;
  proxy->wantsBody = static_cast<bool>(joint.ConnectedBody) || joint.ConnectedBody.IsDestroyed();
  joint._proxy = proxy.get();
  _impl->joints.push_back(std::move(proxy));
  _impl->jointsWaiting = true;
}

void Physics2D::Leave(Joint2D& joint) {
  Joint2DProxy* proxy = joint._proxy;
  if (!proxy) return;
  if (B2_IS_NON_NULL(proxy->id)) {
    b2DestroyJoint(proxy->id);
    _impl->changed = true;
  }
  proxy->id = b2_nullJointId;
  proxy->gone = true;
  _impl->jointsGone = true;
  joint._proxy = nullptr;
}

bool Physics2D::JointAnchors(const Joint2D& joint, Vec2& anchor, Vec2& connected) const {
  const Joint2DProxy* p = joint._proxy;
  if (!p || B2_IS_NULL(p->id)) return false;
  anchor = FromB2(b2Body_GetWorldPoint(b2Joint_GetBodyB(p->id), b2Joint_GetLocalAnchorB(p->id)));
  connected = FromB2(b2Body_GetWorldPoint(b2Joint_GetBodyA(p->id), b2Joint_GetLocalAnchorA(p->id)));
  return true;
}

float Physics2D::JointLength(const Joint2D& joint) const {
  const Joint2DProxy* p = joint._proxy;
  return p && B2_IS_NON_NULL(p->id) ? p->length : 0;
}

float Physics2D::HingeAngle(const Joint2D& joint) const {
  const Joint2DProxy* p = joint._proxy;
  if (!p || B2_IS_NULL(p->id) || b2Joint_GetType(p->id) != b2_revoluteJoint) return 0;
  return b2RevoluteJoint_GetAngle(p->id) * RadToDeg;
}
