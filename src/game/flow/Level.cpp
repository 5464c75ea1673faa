#include "Level.h"

#include <charconv>

#include "Log.h"
#include "SceneObject.h"

int32_t Level::ParseLevelName(const SceneObject& object) {
  const std::string& name = object.Name();
  int32_t number = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  if (name.empty() || error != std::errc{} || end != name.data() + name.size() || name[0] == '-') {
    Log::Error("Object " + name + " is not correct level name");
    return 0;
  }
  return number;
}

void Level::OnCreate() { LevelId = ParseLevelName(Owner()); }
