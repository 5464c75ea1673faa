#pragma once
// A host with the local services server on a free loopback port, and a way to run frames until
// an answer is in (the network takes wall-clock time; frames stay headless and fixed).
#include <chrono>
#include <functional>
#include <thread>

#include "tests/common/TestHost.h"
#include "tools/services/ServicesServer.h"

class LoopbackTest : public HostTest {
 protected:
  LoopbackTest() {
    if (!server.Start(0)) ADD_FAILURE() << "the services server did not start";
  }

  // Runs frames until `done` holds or `seconds` of wall-clock time have passed.
  bool RunUntil(const std::function<bool()>& done, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Runs frames for a while of wall-clock time, for "nothing more happens" checks.
  void RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
  }

  std::string Url(const std::string& path) const { return server.BaseUrl() + path; }

  ServicesServer server;
};
