#pragma once
// Every sound and piece of music the game ships, by path under content/.
#include <functional>
#include <string>
#include <vector>

#include "tools/soundgen/Synth.h"

struct ClipEntry {
  std::string File;   // relative to content/
  std::string Use;    // what the game plays it for, for MANIFEST.md
  bool Loop = false;  // music: meant to repeat without a seam
  std::function<Samples()> Make;
};

using ClipList = std::vector<ClipEntry>;

void AddSounds(ClipList& out);
void AddMusic(ClipList& out);
