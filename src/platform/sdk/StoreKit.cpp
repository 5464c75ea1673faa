#include "platform/sdk/StoreKit.h"

#include <spawn.h>
#include <sys/wait.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

extern char** environ;

StoreKit::StoreKit(StoreSettings settings, bool headless, const SchemeHandlers::Places& handlers)
    : _settings(std::move(settings)), _headless(headless), _softwareCentre(SchemeHandlers::Registered("appstream", handlers)) {}

StoreKit* StoreKit::Instance() { return Host::FindSystem<StoreKit>(); }

bool StoreKit::IsValidId(std::string_view id) {
  if (id.empty() || id.size() > 255) return false;
  // The identifier is appended to an address as it stands, so characters with a meaning there are
  // refused: "org.slingshot.game" passes, "a/b" or "a?b" does not.
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
  });
}

std::string StoreKit::ApplicationId() {
  StoreKit* kit = Instance();
  return kit ? kit->_settings.GameId : std::string();
}

bool StoreKit::OpenStorePage(std::string_view id) {
  StoreKit* kit = Instance();
  if (!kit) {
    Log::Error("STORE: [open] no store kit in this host");
    return false;
  }
  return kit->Open(id);
}

std::string StoreKit::PageAddress(std::string_view id) const {
  if (!IsValidId(id)) {
    Log::Error("STORE: [open] '" + std::string(id) + "' is not a store identifier (letters, digits, '_' and '.')");
    return {};
  }
  // A software centre takes precedence, and the configured page address is then not used at all.
  if (_softwareCentre) return "appstream://" + std::string(id);
  std::string url = _settings.PageUrl + std::string(id);
  // The opener takes any address (file:, a program's own schemes); a store page is a web page.
  if (!url.starts_with("https://") && !url.starts_with("http://")) {
    Log::Error("STORE: [" + _settings.PageUrl + "] the store page address must start with http:// or https://");
    return {};
  }
  return url;
}

bool StoreKit::Open(std::string_view id) {
  const std::string url = PageAddress(id);
  if (url.empty()) return false;
  Trace::Event("store", {{"id", id}});
  // Headless runs record the request like any other and stop before launching.
  _opened.emplace_back(id);
  if (_headless) return true;
#ifdef __EMSCRIPTEN__
  // In a browser the page opens in a new tab; noopener keeps the store's page from reaching ours.
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
  return true;
#else
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
  // posix_spawnp returns the error number itself instead of setting errno.
  if (rc != 0) {
    Log::Error("STORE: [" + url + "] cannot start xdg-open: " + std::strerror(rc));
    return false;
  }
  _children.push_back(pid);
  return true;
#endif
}

void StoreKit::OnAfterUpdate() {
  // waitpid gives 0 while the child still runs, which keeps it in the list; its pid or -1 drops
  // it. WNOHANG keeps the frame from waiting, and without this call ended children would stay as
  // zombies.
  std::erase_if(_children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}
