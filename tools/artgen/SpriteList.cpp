#include "tools/artgen/Sprites.h"

SpriteList AllSprites() {
  SpriteList all;
  AddBirds(all);
  AddTargets(all);
  AddPieces(all);
  AddScenery(all);
  AddEffects(all);
  AddInterface(all);
  AddTutorial(all);
  return all;
}
