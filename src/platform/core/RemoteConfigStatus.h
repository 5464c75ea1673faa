#pragma once
// The status of the remote configuration service's latest request, readable by game code
// without the service itself: "none" until a fetch starts, so content that waits for remote
// settings shows what the scene gave it in runs without the service.
#include <cstdint>

enum class RemoteRequestStatus : uint8_t { None, Pending, Failed, Success };

class RemoteConfigStatus {
 public:
  static RemoteRequestStatus Latest();
  // Written by the remote configuration service on the main thread; each change is traced.
  static void Set(RemoteRequestStatus status);
  static const char* Name(RemoteRequestStatus status);
};
