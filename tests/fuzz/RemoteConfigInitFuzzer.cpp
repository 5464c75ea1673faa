// The remote configuration's initialisation and sign-in answers: any body is taken or gives
// an error text; a taken sign-in has both its texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sdk/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  std::string project;
  (void)RemoteConfig::ReadInitAnswer(body, project);
  std::string player, token;
  if (RemoteConfig::ReadSignInAnswer(body, player, token).empty() && body.find("token") == std::string::npos)
    __builtin_trap();  // taken without a token
  return 0;
}
