#include "utils/EffectCap.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/core/Clock.h"

namespace {
// Kept past a host's run on purpose: the benchmark reads the most over many program states.
std::map<std::string, EffectCap::Tally, std::less<>>& Tallies() {
  static std::map<std::string, EffectCap::Tally, std::less<>> tallies;
  return tallies;
}

EffectCap::Tally& Entry(std::string_view kind) {
  auto& all = Tallies();
  auto it = all.find(kind);
  if (it == all.end()) it = all.emplace(std::string(kind), EffectCap::Tally{}).first;
  return it->second;
}
}  // namespace

EffectCap::EffectCap(const char* kind, int perFrame, int alive) : _kind(kind), PerFrame(perFrame), Alive(alive) {
  Entry(_kind);
}

const EffectCap::Tally& EffectCap::TallyOf(std::string_view kind) { return Entry(kind); }

void EffectCap::ResetTally() { Tallies().clear(); }

bool EffectCap::AdmitInFrame() {
  const uint64_t frame = Time::Now().FrameCount();
  if (frame != _frame) {
    _frame = frame;
    _inFrame = 0;
  }
  return _inFrame < PerFrame || Skip();
}

bool EffectCap::Skip() {
  ++Entry(_kind).Skipped;
  return false;
}

void EffectCap::Count(int alive) {
  ++_inFrame;
  Tally& t = Entry(_kind);
  ++t.Started;
  t.MostAlive = std::max(t.MostAlive, alive + 1);
  t.MostInFrame = std::max(t.MostInFrame, _inFrame);
}
