#pragma once
// Registers the 3D physics components so that content can name them.
void RegisterPhysics3DClasses();
