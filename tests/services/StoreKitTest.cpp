// The store opener: only a store identifier, and only a web page, ever reach the desktop's URL
// opener; anything else is one error line and nothing is opened.
#include <gtest/gtest.h>

#include "StoreKit.h"
#include "TestHost.h"

namespace {
TEST(StoreKitTest, OpensOnlyWebPagesOfValidIdentifiers) {
  struct Case {
    const char* name;
    const char* pageUrl;
    const char* id;
    const char* error;  // null: opened
  } cases[] = {
      {"a store page", "https://store.example/app?id=", "org.example.tumble", nullptr},
      {"plain http", "http://127.0.0.1:8790/store?id=", "org.example", nullptr},
      {"an option for the opener", "https://store.example/app?id=", "--help", "is not a store identifier"},
      {"a second address", "https://store.example/app?id=", "a b", "is not a store identifier"},
      {"a forged log line", "https://store.example/app?id=", "a\n[ERROR] b", "is not a store identifier"},
      {"a local file", "file:///etc/passwd?", "org.example", "must start with http:// or https://"},
      {"another scheme", "javascript:alert(1)//", "org.example", "must start with http:// or https://"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Host host;
    StoreSettings settings;
    settings.PageUrl = c.pageUrl;
    StoreKit& kit = host.AddSystem<StoreKit>(settings, true);
    const bool opened = StoreKit::OpenStorePage(c.id);
    EXPECT_EQ(opened, c.error == nullptr) << c.name;
    if (c.error) {
      ASSERT_EQ(log.errors.size(), 1u) << c.name;
      EXPECT_NE(log.errors[0].find(c.error), std::string::npos) << c.name << ": " << log.errors[0];
      EXPECT_EQ(log.errors[0].find('\n'), std::string::npos) << c.name;
      EXPECT_TRUE(kit.Opened().empty()) << c.name;
    } else {
      EXPECT_TRUE(log.errors.empty()) << c.name << ": " << log.AllErrors();
      EXPECT_EQ(kit.Opened().size(), 1u) << c.name;
    }
  }
}
}  // namespace
