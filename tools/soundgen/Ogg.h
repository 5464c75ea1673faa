#pragma once
// Mono Ogg Vorbis files, for the music: a tenth of a WAV's bytes, which a browser player
// would otherwise wait for.
#include <string>

#include "tools/soundgen/Synth.h"

// Vorbis at this quality (-0.1 to 1) is transparent enough for synthesised tunes at 22 kHz.
constexpr float OggQuality = 0.3f;

// The samples (clipped to [-1, 1]) as an Ogg Vorbis stream. The stream's serial number is
// fixed, so the same samples give the same bytes.
bool EncodeOgg(const Samples& s, std::string& out, std::string& error);
bool WriteOgg(const std::string& path, const Samples& s, std::string& error);
