#pragma once
// A bound on how deeply JSON from outside may nest, checked on the text before it is parsed.
// Scenes, levels, replays, input scripts and the services' answers all go through it: a
// parsed document is walked recursively (written out, digested, compared), and a file of
// nested arrays 70,000 deep overflows the stack on the way, where a bound stops it with a line.
#include <string>
#include <string_view>

// Levels: the deepest file we write nests under 10; a hand-made one may go well beyond that,
// but nothing meaningful nests hundreds deep.
constexpr int MaxJsonDepth = 512;

// The deepest nesting of arrays and objects in `text` (0 for a plain value), skipping what
// is inside strings.
int JsonDepth(std::string_view text);

// False when `text` nests deeper than MaxJsonDepth, with `why` saying how deep ("nested
// 70000 deep, past the limit of 512"); the text is not to be parsed then.
bool JsonDepthAllowed(std::string_view text, std::string& why);
