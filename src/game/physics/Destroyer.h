#pragma once
// The kill zone: a trigger below the playing field that deactivates every bird, pig or brick
// entering it, with no destruction report, smoke or score text.
#include "platform/core/Component.h"
#include "platform/physics2d/ContactListener2D.h"

class Destroyer : public Behaviour, public ContactListener2D {
 public:
  static constexpr const char* ClassName = "Destroyer";
  using Base = Behaviour;

  void OnTriggerEnter2D(Collider2D& other) override;
};
