#pragma once
// Chunky block letters of our own (a 5 x 7 grid per character) as one shape, so that
// captions get the same thick outline as everything else.
#include <string>

#include "tools/artgen/Shape.h"

// Upper-case letters, digits and " !?.,:-+x'#" ; lower case is drawn as upper case and
// anything else as a blank. `cell` is the size of one grid square in pixels; the text is
// centred on `centre` and turned by `degrees`.
Shape Lettering(const std::string& text, V2 centre, float cell, float degrees = 0);
// The width in pixels that Lettering gives `text` at `cell`.
float LetteringWidth(const std::string& text, float cell);
