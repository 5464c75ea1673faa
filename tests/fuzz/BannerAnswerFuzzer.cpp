// The banner endpoint's answer: any body gives a banner or an error text, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/BannerProxy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BannerData banner;
  const std::string error = BannerProxy::ReadAnswer(std::string(reinterpret_cast<const char*>(data), size), banner);
  (void)error;
  return 0;
}
