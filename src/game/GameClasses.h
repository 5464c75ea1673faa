#pragma once
// Registers the game's components so that content can name them.
void RegisterGameClasses();
