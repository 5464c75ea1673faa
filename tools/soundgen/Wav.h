#pragma once
// 16-bit PCM mono WAV files.
#include <string>

#include "tools/soundgen/Synth.h"

// Writes the samples (clipped to [-1, 1]); false with the reason in `error`.
bool WriteWav(const std::string& path, const Samples& s, std::string& error);
