#pragma once
// Two writers of one file at once, as two copies of the game saving together, with a reader
// beside them: what a save through a temporary of its own must survive.
#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

struct TwoWritersResult {
  int failures = 0;  // writes that said they failed
  int broken = 0;    // reads of the file that were neither writer's whole file
};

// Runs `write(0)` and `write(1)` `rounds` times each on two threads while a third reads
// `path` over and over, whenever it is there, and asks `whole` of each text it reads.
inline TwoWritersResult RunTwoWriters(const std::string& path, int rounds, const std::function<bool(int which)>& write,
                                      const std::function<bool(const std::string& text)>& whole) {
  std::atomic<int> failures{0}, broken{0};
  std::atomic<bool> writing{true};
  std::thread reader([&] {
    while (writing) {
      // Opened first: a file that is not there (yet, or for a moment) is no broken one.
      std::ifstream in(path, std::ios::binary);
      if (!in) continue;
      std::stringstream text;
      text << in.rdbuf();
      if (!whole(text.str())) ++broken;
    }
  });
  auto writer = [&](int which) {
    for (int i = 0; i < rounds; ++i)
      if (!write(which)) ++failures;
  };
  std::thread a(writer, 0), b(writer, 1);
  a.join();
  b.join();
  writing = false;
  reader.join();
  return {failures.load(), broken.load()};
}
