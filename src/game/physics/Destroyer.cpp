#include "game/physics/Destroyer.h"

#include "platform/core/SceneObject.h"
#include "platform/physics2d/Collider2D.h"

void Destroyer::OnTriggerEnter2D(Collider2D& other) {
  SceneObject& object = other.Owner();
  if (object.CompareTag("Bird") || object.CompareTag("Pig") || object.CompareTag("Brick")) object.SetActive(false);
}
