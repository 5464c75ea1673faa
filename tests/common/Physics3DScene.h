#pragma once
// Tiny 3D physics scenes for tests: a host fixture with the 3D world, balls and boxes.
#include <string>

#include "platform/physics3d/BoxCollider3D.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Rigidbody3D.h"
#include "platform/physics3d/SphereCollider3D.h"
#include "tests/common/TestHost.h"

class Physics3DTest : public HostTest {
 protected:
  Physics3DTest() : world(&host->AddSystem<Physics3D>()) {}

  // Frames of exactly one fixed step each.
  void Steps(int n) { Frames(n, host->GetClock().FixedDeltaTime()); }
  float Step() const { return host->GetClock().FixedDeltaTime(); }

  // A sphere; with a body that ignores gravity unless asked, so that paths are straight.
  SceneObject* Ball(const std::string& name, Vec3 position, float radius, bool withBody = true, bool gravity = false) {
    SceneObject* o = host->CreateObject(name);
    o->SetPosition(position);
    o->AddComponent<SphereCollider3D>()->Radius = radius;
    if (withBody) o->AddComponent<Rigidbody3D>()->UseGravity = gravity;
    return o;
  }

  // A fixed box (no body).
  SceneObject* Box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false, int layer = 0) {
    SceneObject* o = host->CreateObject(name);
    o->SetPosition(position);
    o->SetLayer(layer);
    auto* box = o->AddComponent<BoxCollider3D>();
    box->Size = size;
    box->IsTrigger = trigger;
    return o;
  }

  static Rigidbody3D& BodyOf(SceneObject* o) { return *o->GetComponent<Rigidbody3D>(); }

  Physics3D* world;
};
