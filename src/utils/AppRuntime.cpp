#include "utils/AppRuntime.h"

#include "platform/core/Host.h"
#include "platform/core/Log.h"

void AppRuntime::OnStart() {
  // Replaces the hand-attachment check: an AppRuntime placed by hand is harmless.
  if (*_applicationStarted) return;
  OnApplicationStart.Raise();
  _applicationStarted = true;
}

RoutineHandle AppRuntime::StartRoutine(Routine routine) {
  if (!IsRunning()) return {};
  AppRuntime* runtime = Instance();
  if (!runtime) return {};
  // The qualified name reaches the component's own method; without it the call would find this
  // static function again and recurse without end.
  return runtime->Component::StartRoutine(std::move(routine));
}

void AppRuntime::StopRoutine(RoutineHandle handle) {
  if (!handle) return;
  if (AppRuntime* runtime = Instance()) runtime->Component::StopRoutine(handle);
}

RoutineHandle AppRuntime::Invoke(Work work, float delay) {
  if (!work) {
    Log::Error("APPRUNTIME: Invoke was given no work to run");
    return {};
  }
  return StartRoutine(InvokeLater(std::move(work), delay));
}

void AppRuntime::ReserveInvokes(int calls) {
  if (calls <= 0) return;
  Routine::ReserveFrames(calls, [] { return InvokeLater({}, 0); });
  Host::Current().Routines().Reserve(static_cast<size_t>(calls));
}

void AppRuntime::InvokeNextFrame(Work work) {
  if (!work) {
    Log::Error("APPRUNTIME: InvokeNextFrame was given no work to run");
    return;
  }
  StartRoutine(InvokeLaterFrame(std::move(work)));
}

RoutineHandle AppRuntime::UpdateLimited(Work work, float duration, Work onEnd) {
  if (!work) {
    Log::Error("APPRUNTIME: UpdateLimited was given no work to run");
    return {};
  }
  return StartRoutine(InvokeLimited(std::move(work), duration, std::move(onEnd)));
}

Routine AppRuntime::InvokeLater(Work work, float delay) {
  co_await WaitForSeconds{delay};
  try {
    work();
  } catch (const DestroyedObjectError&) {
    // The work touched something destroyed in the meantime; nothing left to do.
  }
}

Routine AppRuntime::InvokeLaterFrame(Work work) {
  co_await NextFrame{};
  try {
    work();
  } catch (const DestroyedObjectError&) {
  }
}

Routine AppRuntime::InvokeLimited(Work work, float duration, Work onEnd) {
  float elapsedTime = 0;
  while (elapsedTime < duration) {
    // The frame time is added before the work runs. With a duration of 0.05 and frames of 0.02,
    // the work runs at 0.02, 0.04 and 0.06, and onEnd follows one frame after the third call.
    elapsedTime += Time::DeltaTime();
    try {
      work();
    } catch (const DestroyedObjectError&) {
      co_return;  // ends without onEnd
    }
    co_await NextFrame{};
  }
  if (onEnd) onEnd();
}
