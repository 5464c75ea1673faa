/*
 * Filters by the tag of the collider's own object; anything else passes through untouched.
 */
#include "Destroyer.h"

#include "Collider2D.h"
#include "SceneObject.h"

void Destroyer::OnTriggerEnter2D(Collider2D& other) {
  SceneObject& object = other.Owner();
  if (object.CompareTag("Bird") || object.CompareTag("Pig") || object.CompareTag("Brick")) object.SetActive(false);
}
