#pragma once
// The scenery of one episode: the objects shown while a level of that episode is played.
#include <cstdint>
#include <vector>

#include "platform/core/Reflection.h"

class SceneObject;

struct Backgrounds {
  int32_t Episode = 0;  // counted from 1
  std::vector<Ref<SceneObject>> Background;
  static void Describe(RecordBuilder<Backgrounds>& r) {
    r.Field("Episode", &Backgrounds::Episode).Field("Background", &Backgrounds::Background);
  }
};
