#pragma once
// Registers the utility components so that content can name them.
void RegisterUtilsClasses();
