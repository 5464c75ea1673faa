// The names content uses for the game's classes, registered by the game.
#include <gtest/gtest.h>

#include "game/GameClasses.h"
#include "platform/core/Reflection.h"

namespace {

TEST(GameClassesTest, ContentNamesTheThrowClasses) {
  RegisterGameClasses();
  for (const char* name : {"Bird", "BirdManager", "SlingShot", "GameController", "CameraController", "Level",
                           "LineRenderer", "TrailRenderer", "Rigidbody2D", "CircleCollider2D"})
    EXPECT_NE(ClassRegistry::Find(name), nullptr) << name;
}

}  // namespace
