#include "platform/render/LineRenderer.h"

#include <string>

#include "platform/core/Log.h"

bool LineRenderer::CheckIndex(int index, const char* what) const {
  if (index >= 0 && index < PositionCount()) return true;
  Log::Error(std::string("RENDER: [") + LogName() + "] " + what + ": point " + std::to_string(index) +
             " is outside the " + std::to_string(PositionCount()) + " points");
  return false;
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (CheckIndex(index, "SetPosition")) Positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return CheckIndex(index, "GetPosition") ? Positions[static_cast<size_t>(index)] : Vec3{};
}
