#include "platform/core/RemoteConfigStatus.h"

#include "platform/core/RunStatic.h"
#include "platform/core/Trace.h"

namespace {
RunStatic<RemoteRequestStatus> g_status{RemoteRequestStatus::None};
}

RemoteRequestStatus RemoteConfigStatus::Latest() { return *g_status; }

void RemoteConfigStatus::Set(RemoteRequestStatus status) {
  // Setting the same status again leaves no trace, so two Pending calls in a row give one event.
  if (*g_status == status) return;
  g_status = status;
  Trace::Event("remote", {{"status", Name(status)}});
}

const char* RemoteConfigStatus::Name(RemoteRequestStatus status) {
  switch (status) {
    case RemoteRequestStatus::None: return "none";
    case RemoteRequestStatus::Pending: return "pending";
    case RemoteRequestStatus::Failed: return "failed";
    case RemoteRequestStatus::Success: return "success";
  }
  return "none";
}
