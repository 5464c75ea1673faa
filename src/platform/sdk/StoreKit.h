#pragma once
// The native-services kit: this game's store identifier and opening a store page. A page is
// opened with the desktop's URL opener, started directly (no shell ever sees the text);
// headless runs only record it in the trace.
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "Host.h"
#include "ServicesConfig.h"

class StoreKit : public HostSystem {
 public:
  StoreKit(StoreSettings settings, bool headless);

  static StoreKit* Instance();
  // Store identifiers are letters, digits, underscores and dots.
  static bool IsValidId(std::string_view id);

  // The identifier of this game in the store ("" without a kit in the host).
  static std::string ApplicationId();
  // False, with an error line, for an identifier that is not one.
  static bool OpenStorePage(std::string_view id);

  const std::vector<std::string>& Opened() const { return _opened; }
  void OnAfterUpdate() override;  // reaps openers that have finished

 private:
  bool Open(std::string_view id);

  StoreSettings _settings;
  bool _headless;
  std::vector<std::string> _opened;  // identifiers opened in this run
  std::vector<pid_t> _children;
};
