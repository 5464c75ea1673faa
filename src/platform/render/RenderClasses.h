#pragma once
// Registers the camera and the renderers so that content can name them.
void RegisterRenderClasses();
