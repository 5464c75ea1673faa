#pragma once
// The switch between the real meme pictures and their fake substitutes. The class-wide flag
// is set from the remote settings once they arrive and is false until then in every run;
// damaged bricks and pigs show their damaged look only while it is true.
#include "Component.h"
#include "RunStatic.h"

class MlgMasterRace : public Behaviour {
 public:
  static constexpr const char* ClassName = "MlgMasterRace";
  using Base = Behaviour;

  // true: real content; false: fake content.
  static inline RunStatic<bool> MlgEnabled{false};

  static bool IsReal();
};
