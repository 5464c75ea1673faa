#include "game/physics/JointLine.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics2d/Joint2D.h"
#include "platform/render/LineRenderer.h"

void JointLine::Describe(ClassBuilder<JointLine>& c) {
  c.Field("Color", &JointLine::Color)
      .Field("Width", &JointLine::Width, {0, MaxWidth})
      .Field("SortingOrder", &JointLine::SortingOrder)
      .Requires<LineRenderer>();
}

void JointLine::OnCreate() {
  _joint = GetComponent<Joint2D>();
  _line = GetComponent<LineRenderer>();
  if (!_joint) Log::Error("JOINTLINE: [" + LogName() + "] the object has no joint to draw");
  if (LineRenderer* line = _line.Get()) {
    line->Color = Color;
    line->Width = Width;
    line->SortingOrder = SortingOrder;
    line->SetPositionCount(0);
  }
}

void JointLine::OnLateUpdate() {
  LineRenderer* line = _line.Get();
  if (!line) return;
  const Joint2D* joint = _joint.Get();
  // Nothing is drawn for a joint that holds nothing: a broken rope is gone from the picture.
  if (!joint || !joint->IsActiveAndEnabled() || joint->Broken()) {
    line->SetPositionCount(0);
    return;
  }
  const Vec2 a = joint->WorldAnchor(), b = joint->ConnectedWorldAnchor();
  line->SetPositionCount(2);
  line->SetPosition(0, {a.x, a.y, 0});
  line->SetPosition(1, {b.x, b.y, 0});
}
