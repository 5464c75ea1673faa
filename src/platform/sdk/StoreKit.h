#pragma once
// The native-services kit: this game's store identifier and opening a store page. On a
// desktop with a software centre (a program for appstream: addresses), the page is the
// promoted game's page there, appstream://ID; otherwise the web page of the services
// configuration's pageUrl. It is opened with the desktop's URL opener, started directly (no
// shell ever sees the text); headless runs only record it in the trace.
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/core/Host.h"
#include "platform/sdk/SchemeHandlers.h"
#include "platform/sdk/ServicesConfig.h"

class StoreKit : public HostSystem {
 public:
  // `handlers`: where the desktop's programs for addresses are looked up (none: the web page
  // is always the one; headless runs do not depend on the desktop they run on).
  StoreKit(StoreSettings settings, bool headless, const SchemeHandlers::Places& handlers = {});

  static StoreKit* Instance();
  // Store identifiers are letters, digits, underscores and dots.
  static bool IsValidId(std::string_view id);

  // The identifier of this game in the store ("" without a kit in the host).
  static std::string ApplicationId();
  // False, with an error line, for an identifier that is not one.
  static bool OpenStorePage(std::string_view id);

  // The address a store page of `id` opens: appstream://ID when the desktop has a software
  // centre, else the web page. Empty, with an error line, when there is none to open.
  std::string PageAddress(std::string_view id) const;

  const std::vector<std::string>& Opened() const { return _opened; }
  void OnAfterUpdate() override;  // reaps openers that have finished

 private:
  bool Open(std::string_view id);

  StoreSettings _settings;
  bool _headless;
  bool _softwareCentre;  // looked up once: the desktop does not change during a run
  std::vector<std::string> _opened;  // identifiers opened in this run
  std::vector<pid_t> _children;
};
