#pragma once
// A limit on effects of one kind (captions, hit markers, smoke, sounds): at most PerFrame
// started in one frame and at most Alive on at once. A spawner asks before it makes one;
// past either limit the new effect is skipped, so what shows depends only on what happened
// before it in the run and repeats exactly. Levels of thousands of pieces otherwise spawn
// tens of thousands of effects in seconds and every one stays until its time is up.
//
// Each kind also keeps, for the whole process, the most that were on at once and started in
// one frame and how many were skipped: what the benchmark reads to set the limits by.
#include <cstdint>
#include <string_view>

class EffectCap {
 public:
  struct Tally {
    int MostAlive = 0;    // on at once, the one just started included
    int MostInFrame = 0;  // started in one frame
    int64_t Started = 0;
    int64_t Skipped = 0;
  };

  // `kind` names the process-wide tally (a string with static storage); its entry is made
  // now, so that the first effect of the kind, maybe in play, takes no memory.
  EffectCap(const char* kind, int perFrame, int alive);

  // Whether one more may start now, with `countAlive()` of the kind on; when it may, it is
  // counted as started. `countAlive` is only called once the frame's limit allows one more,
  // so a flood pays no count for what the frame's limit skips.
  template <class CountAlive>
  bool Admit(CountAlive&& countAlive) {
    if (!AdmitInFrame()) return false;
    const int alive = countAlive();
    if (alive >= Alive) return Skip();
    Count(alive);
    return true;
  }

  // Figures of every cap of `kind` in this process, since the start or the last ResetTally.
  static const Tally& TallyOf(std::string_view kind);
  static void ResetTally();

 private:
  bool AdmitInFrame();
  bool Skip();
  void Count(int alive);

  const char* _kind;
  uint64_t _frame = UINT64_MAX;  // the frame _inFrame counts
  int _inFrame = 0;

 public:
  const int PerFrame;
  const int Alive;
};
