#include "GameClasses.h"

#include "UtilsClasses.h"

void RegisterGameClasses() {
  RegisterUtilsClasses();
}
