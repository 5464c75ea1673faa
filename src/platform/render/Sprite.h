#pragma once
// A sprite: an image asset and the size it is drawn at. Content writes it as
// {"File": "sprites/pig.png", "Size": [1, 1]}.
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

struct Sprite {
  std::string File;  // relative to the content root
  Vec2 Size{1, 1};   // world units
  bool operator==(const Sprite&) const = default;
  bool Empty() const { return File.empty(); }
  static void Describe(RecordBuilder<Sprite>& r) { r.Field("File", &Sprite::File).Field("Size", &Sprite::Size); }
};
