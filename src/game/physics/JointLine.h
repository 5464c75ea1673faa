#pragma once
// Draws what holds a piece: a line from each joint's anchor on the piece to its other end (a
// rope to the hook it hangs from, a rod between two balls), so a player sees why a stone
// hangs in the air and that cutting its hook will drop it. A broken joint's line goes with it.
// The object's LineRenderer shows its first joint, in the look set here.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Joint2D;
class LineRenderer;

class JointLine : public Behaviour {
 public:
  static constexpr const char* ClassName = "JointLine";
  using Base = Behaviour;

  // A hemp rope: brown, thin beside the pieces, behind them where it meets them.
  ::Color Color{0.36f, 0.23f, 0.11f, 1};
  float Width = 0.08f;  // world units
  // A line wider than a brick is long is a slip of the keyboard.
  static constexpr float MaxWidth = 1;
  int32_t SortingOrder = -1;

  void OnCreate() override;
  void OnLateUpdate() override;

  static void Describe(ClassBuilder<JointLine>& c);

 private:
  Ref<Joint2D> _joint;
  Ref<LineRenderer> _line;
};
