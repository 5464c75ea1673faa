#pragma once
// A host with a 2D world, stepped one physics step a frame, and builders for tiny scenes.
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/ContactListener2D.h"
#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Physics2DClasses.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "tests/common/TestHost.h"

class Physics2DTest : public HostTest {
 protected:
  static constexpr float Step = 0.02f;  // the host's default fixed step

  Physics2DTest() {
    RegisterPhysics2DClasses();
    world = &host->AddSystem<Physics2D>();
  }

  void Steps(int n) { Frames(static_cast<uint64_t>(n), Step); }

  // Static ground whose top is at `top`.
  SceneObject* Ground(float top = 0) {
    SceneObject* g = host->CreateObject("Ground");
    // A box is centred on its object, so a top at 0 needs the centre at -0.5.
    g->SetPosition({0, top - 0.5f});
    g->AddComponent<BoxCollider2D>()->Size = {40, 1};
    return g;
  }
  SceneObject* Box(const std::string& name, Vec2 position, Vec2 size = {1, 1}) {
    SceneObject* o = host->CreateObject(name);
    o->SetPosition(position);
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<BoxCollider2D>()->Size = size;
    return o;
  }
  SceneObject* Ball(const std::string& name, Vec2 position, float radius = 0.5f) {
    SceneObject* o = host->CreateObject(name);
    o->SetPosition(position);
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<CircleCollider2D>()->Radius = radius;
    return o;
  }
  // The object must have a Rigidbody2D: the result is dereferenced unchecked.
  static Rigidbody2D& Body(SceneObject* o) { return *o->GetComponent<Rigidbody2D>(); }

  Physics2D* world = nullptr;
};

// Writes down every callback it hears, one line each: "enter Ground", "trigger-exit Zone".
class ContactLog : public Behaviour, public ContactListener2D {
 public:
  static constexpr const char* ClassName = "ContactLog";
  using Base = Behaviour;

  void OnCollisionEnter2D(const Collision2D& c) override {
    lines.push_back("enter " + c.OtherObject->Name());
    // Holds the latest collision entered; exits and triggers leave it alone.
    last = c;
  }
  void OnCollisionExit2D(const Collision2D& c) override { lines.push_back("exit " + c.OtherObject->Name()); }
  void OnTriggerEnter2D(Collider2D& other) override {
    lines.push_back("trigger-enter " + other.Owner().Name());
    // The line is written first, so the entry stands whatever the deactivation sets off.
    if (deactivateOnTrigger) other.Owner().SetActive(false);
  }
  void OnTriggerExit2D(Collider2D& other) override { lines.push_back("trigger-exit " + other.Owner().Name()); }

  std::vector<std::string> lines;
  Collision2D last;
  bool deactivateOnTrigger = false;
};
