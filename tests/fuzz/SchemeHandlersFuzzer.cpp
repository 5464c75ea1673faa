// The desktop's files that say which program takes a scheme's addresses, as found in a
// places tree of the fuzzer's own: the input is the user's mimeapps.list, then an
// applications folder's mimeinfo.cache and a desktop entry (each after a line "--"). Any
// bytes give a yes or a no, never a crash; a default the user adds after them is always a
// yes, and the user's removal of the scheme is always a no, whatever the system's files say.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/sdk/SchemeHandlers.h"
#include "tests/fuzz/FuzzFiles.h"

namespace {
constexpr std::string_view Cut = "\n--\n";

std::string_view Next(std::string_view& rest) {
  const size_t at = rest.find(Cut);
  const std::string_view part = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + Cut.size());
  return part;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const bool ready = [] {
    for (const char* folder : {"user", "taken", "system/applications"}) fs::create_directories(fuzz::Scratch() / folder);
    fuzz::Write("taken/mimeapps.list", "[Removed Associations]\nx-scheme-handler/appstream=centre.desktop;\n");
    return true;
  }();
  (void)ready;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view list = Next(rest), cache = Next(rest), entry = Next(rest);
  fuzz::Write("user/mimeapps.list", list);
  fuzz::Write("system/applications/mimeinfo.cache", cache);
  fuzz::Write("system/applications/centre.desktop", entry);
  const std::string user = (fuzz::Scratch() / "user").string(), system = (fuzz::Scratch() / "system").string();

  SchemeHandlers::Places places{{user}, {system}};
  (void)SchemeHandlers::Registered("appstream", places);

  fuzz::Write("user/mimeapps.list",
              std::string(list) + "\n[Default Applications]\nx-scheme-handler/appstream=centre.desktop\n");
  if (!SchemeHandlers::Registered("appstream", places)) __builtin_trap();

  const SchemeHandlers::Places removed{{(fuzz::Scratch() / "taken").string()}, {system}};
  if (SchemeHandlers::Registered("appstream", removed)) __builtin_trap();
  return 0;
}
