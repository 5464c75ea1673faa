#include "platform/core/Component.h"

#include "platform/core/Host.h"
#include "platform/core/Log.h"

Component::~Component() = default;

std::string Component::LogName() const {
  std::string cls = _class ? std::string(_class->Name()) : std::string("Component");
  return _owner ? cls + " on " + _owner->LogName() : cls;
}

void Component::SetEnabledFlag(bool enabled) {
  // The host makes the switch for an attached component; without a host or an owner only the flag
  // changes.
  if (Host* host = Host::CurrentOrNull(); host && _owner) host->SetComponentEnabled(*this, enabled);
  else _enabled = enabled;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!_owner || !_owner->ActiveInHierarchy() || _destroyed) {
    Log::Error("HOST: [" + LogName() + "] cannot start a routine: the object is not active");
    // The empty handle tells the caller that nothing was started.
    return {};
  }
  return Host::Current().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { Host::Current().Routines().Stop(handle); }
void Component::StopAllRoutines() { Host::Current().Routines().StopAll(this); }
bool Component::IsRoutineRunning(RoutineHandle handle) const { return Host::Current().Routines().IsRunning(handle); }

void Component::Invoke(std::string_view method, float delay) { Host::Current().InvokeLater(this, method, delay); }
void Component::CancelInvoke() { Host::Current().CancelInvokes(this); }
void Component::CancelInvoke(std::string_view method) {
  // An empty name cancels nothing; cancelling every call takes the overload without a name.
  if (!method.empty()) Host::Current().CancelInvokes(this, method);
}
bool Component::IsInvoking() const { return Host::Current().IsInvoking(this); }
bool Component::IsInvoking(std::string_view method) const {
  return !method.empty() && Host::Current().IsInvoking(this, method);
}
