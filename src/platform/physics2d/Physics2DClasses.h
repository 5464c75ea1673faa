#pragma once
// Registers the 2D physics components so that content can name them.
void RegisterPhysics2DClasses();
