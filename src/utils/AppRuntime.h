#pragma once
// Hosts routines for code with no suitable component of its own: a call after a delay, a call
// on the next frame, work repeated every frame for a limited time. Also raises the
// application-start event, once per run.
#include <functional>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "utils/AutoSingleton.h"

class AppRuntime : public AutoSingleton<AppRuntime> {
 public:
  static constexpr const char* ClassName = "AppRuntime";
  using Base = Behaviour;
  using Work = std::function<void()>;

  // Handlers run once, in subscription order, in the start step of the first AppRuntime.
  Event<> OnApplicationStart;

  // Starts `routine` on the runtime's persistent object; none once the application quits.
  static RoutineHandle StartRoutine(Routine routine);
  static void StopRoutine(RoutineHandle handle);
  // Runs `work` once after `delay` seconds of game time (never inside this call).
  static RoutineHandle Invoke(Work work, float delay);
  // Runs `work` on the next frame.
  static void InvokeNextFrame(Work work);
  // Runs `work` now and then once a frame while the frame times added so far stay below
  // `duration`; then `onEnd`, once. A duration of 0 or less calls `onEnd` at once.
  static RoutineHandle UpdateLimited(Work work, float duration, Work onEnd = {});
  // Room for `calls` more delayed calls (Invoke) waiting at once, so that they take no new
  // memory in play (their work's own captures aside).
  static void ReserveInvokes(int calls);

  void OnStart() override;

 private:
  static Routine InvokeLater(Work work, float delay);
  static Routine InvokeLaterFrame(Work work);
  static Routine InvokeLimited(Work work, float duration, Work onEnd);

  static inline RunStatic<bool> _applicationStarted{false};
};
