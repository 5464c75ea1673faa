// Whether the desktop has a software centre for appstream: addresses, read from the files the
// URL opener reads, on a scratch tree of settings and data folders.
#include <gtest/gtest.h>

#include "platform/sdk/SchemeHandlers.h"
#include "tests/common/TestHost.h"

namespace {
// Each case writes a single file into its own tree, so the result depends on that file alone. The
// other folders named in the places may not exist, and the lookup has to cope with that.
TEST(SchemeHandlersTest, ASoftwareCentreIsFoundWhereTheOpenerWouldFindIt) {
  struct Case {
    const char* name;
    const char* file;  // under the tree: config/ (user settings), user/ and system/ (data)
    const char* text;
    bool registered;
  };
  // Types are compared whole, up to a semicolon or the end of the line:
  // "x-scheme-handler/appstreamer" begins with the wanted type but must not match, and a last type
  // without its semicolon must. A cache line counts only when it names a handler, so nothing after
  // the equals sign means not registered.
  const Case cases[] = {
      {"nothing installed", "system/applications/other.desktop", "[Desktop Entry]\nMimeType=text/plain;\n", false},
      {"a desktop entry", "system/applications/centre.desktop",
       "[Desktop Entry]\nName=Centre\nMimeType=application/x-thing;x-scheme-handler/appstream;\n", true},
      {"the entry's last type without a semicolon", "user/applications/centre.desktop",
       "[Desktop Entry]\nMimeType=x-scheme-handler/appstream\n", true},
      {"a longer scheme is another one", "system/applications/centre.desktop",
       "[Desktop Entry]\nMimeType=x-scheme-handler/appstreamer;\n", false},
      {"the mime cache", "system/applications/mimeinfo.cache",
       "[MIME Cache]\nx-scheme-handler/appstream=centre.desktop;\n", true},
      {"an empty cache line", "system/applications/mimeinfo.cache", "[MIME Cache]\nx-scheme-handler/appstream=\n", false},
      {"the user's default", "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/appstream=centre.desktop\n",
       true},
      {"an added association", "user/applications/mimeapps.list",
       "[Added Associations]\nx-scheme-handler/appstream=centre.desktop;\n", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write(c.file, c.text);
    SchemeHandlers::Places places;
    places.Config = {(dir.Path() / "config").string()};
    // The user's data folder is listed before the system one; the cases place files in both, so
    // both have to be searched.
    places.Data = {(dir.Path() / "user").string(), (dir.Path() / "system").string()};
    EXPECT_EQ(SchemeHandlers::Registered("appstream", places), c.registered) << c.name;
  }
}

// The system's desktop entry alone would register the scheme, as the cases above show. A removal
// in the user's settings for that same entry outweighs it and leaves no handler.
TEST(SchemeHandlersTest, TheUserCanTakeTheSchemeAway) {
  TempDir dir;
  dir.Write("system/applications/centre.desktop", "[Desktop Entry]\nMimeType=x-scheme-handler/appstream;\n");
  dir.Write("config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/appstream=centre.desktop;\n");
  SchemeHandlers::Places places;
  places.Config = {(dir.Path() / "config").string()};
  places.Data = {(dir.Path() / "system").string()};
  EXPECT_FALSE(SchemeHandlers::Registered("appstream", places));
  EXPECT_FALSE(SchemeHandlers::Registered("appstream", SchemeHandlers::Places{})) << "no folders, no handler";
}
}  // namespace
