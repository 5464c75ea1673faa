// The store opener: only a store identifier, and only a web page, ever reach the desktop's URL
// opener; anything else is one error line and nothing is opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/sdk/StoreKit.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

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

TEST(StoreKitTest, IdentifiersAreLettersDigitsUnderscoresAndDots) {
  const struct {
    const char* id;
    bool valid;
  } cases[] = {
      {"org.slingshot.game", true}, {"Game_2.Full", true}, {"9", true}, {"_._", true},
      {"", false}, {"org-slingshot", false}, {"a/b", false}, {"a;b", false}, {"$(x)", false}, {"`x`", false},
      {"a|b", false}, {"a'b", false}, {"a\"b", false}, {"a&b", false}, {"a\tb", false}, {"caf\xc3\xa9", false},
      {"a%20b", false}, {"a?b=c", false},
  };
  for (const auto& c : cases) EXPECT_EQ(StoreKit::IsValidId(c.id), c.valid) << "'" << c.id << "'";
  EXPECT_FALSE(StoreKit::IsValidId(std::string_view("a\0b", 3))) << "a NUL byte";
  EXPECT_TRUE(StoreKit::IsValidId(std::string(255, 'a')));
  EXPECT_FALSE(StoreKit::IsValidId(std::string(256, 'a'))) << "over the length cap";
}

// What the desktop's URL opener is given for `id`: a stand-in xdg-open on PATH records its
// arguments, one a line after their count.
std::string OpenerArguments(const TempDir& dir, const StoreSettings& settings, const SchemeHandlers::Places& handlers,
                            const std::string& id) {
  const std::string args = (dir.Path() / "args").string();
  std::filesystem::remove(args);
  const std::string opener = dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + args + "'\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string keep = oldPath ? oldPath : "";
  setenv("PATH", ((dir.Path() / "bin").string() + ":" + keep).c_str(), 1);
  {
    LogCapture log;
    Host host;
    host.AddSystem<StoreKit>(settings, false, handlers);
    EXPECT_TRUE(StoreKit::OpenStorePage(id));
    for (int i = 0; i < 2000 && !std::filesystem::exists(args); ++i) {
      host.RunFrame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  }
  setenv("PATH", keep.c_str(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the stand-in finishes its write
  return ReadAll(args);
}

// In a window the page goes to xdg-open as one argument, with no shell between: shell syntax
// in the page address runs nothing.
TEST(StoreKitTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  TempDir dir;
  const std::string pwned = (dir.Path() / "pwned").string();
  StoreSettings settings;
  settings.PageUrl = "https://store.example/$(touch " + pwned + ");id=";
  EXPECT_EQ(OpenerArguments(dir, settings, {}, "org.example"), "1\nhttps://store.example/$(touch " + pwned + ");id=org.example\n");
  EXPECT_FALSE(std::filesystem::exists(pwned));
}

// With a software centre on the desktop the promoted game's page opens there; without one,
// the configured web page does.
TEST(StoreKitTest, ASoftwareCentreGetsTheAppStreamAddressElseTheWebPageOpens) {
  TempDir dir;
  StoreSettings settings;
  settings.PageUrl = "https://store.example/app?id=";
  SchemeHandlers::Places desktop;
  desktop.Data = {(dir.Path() / "share").string()};
  EXPECT_EQ(OpenerArguments(dir, settings, desktop, "org.example.tumble"), "1\nhttps://store.example/app?id=org.example.tumble\n");

  dir.Write("share/applications/centre.desktop", "[Desktop Entry]\nMimeType=x-scheme-handler/appstream;\n");
  EXPECT_EQ(OpenerArguments(dir, settings, desktop, "org.example.tumble"), "1\nappstream://org.example.tumble\n");

  // The identifier check stays: nothing that is not one reaches the software centre either.
  LogCapture log;
  Host host;
  StoreKit& kit = host.AddSystem<StoreKit>(settings, true, desktop);
  EXPECT_EQ(kit.PageAddress("org.example.tumble"), "appstream://org.example.tumble");
  EXPECT_EQ(kit.PageAddress("a b"), "");
  EXPECT_FALSE(StoreKit::OpenStorePage("--help"));
  EXPECT_TRUE(kit.Opened().empty());
  EXPECT_EQ(log.errors.size(), 2u) << log.AllErrors();
}

TEST(StoreKitTest, WithoutAKitNothingIsOpenedAndTheIdentifierIsEmpty) {
  LogCapture log;
  Host host;
  EXPECT_EQ(StoreKit::ApplicationId(), "");
  EXPECT_FALSE(StoreKit::OpenStorePage("org.example"));
  EXPECT_TRUE(log.HasError("STORE: [open] no store kit")) << log.AllErrors();
}
}  // namespace
