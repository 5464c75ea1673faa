#include "platform/core/LateContent.h"

#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {
bool g_arriving = false;

#ifdef __EMSCRIPTEN__
// The page's loader says so while the later file package is on its way.
EM_JS(int, slingshot_content_arriving, (), { return Module.contentArriving ? 1 : 0; });
bool Arriving() { return g_arriving || slingshot_content_arriving() != 0; }
#else
bool Arriving() { return g_arriving; }
#endif
}  // namespace

bool LateContent::Pending(const std::string& path) {
  if (!Arriving()) return false;
  std::error_code ec;
  return !std::filesystem::exists(path, ec);
}

void LateContent::SetArriving(bool arriving) { g_arriving = arriving; }
