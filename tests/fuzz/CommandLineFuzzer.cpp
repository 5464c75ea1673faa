// The command line: any arguments (the input cut at NUL bytes) give options to run with or
// an exit code with the reason; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // What the parser prints (usage, reasons) goes nowhere; the streams are swapped, not the
  // file descriptors, so that the fuzzer's and the sanitizers' own reports still show.
  static std::FILE* const null = std::fopen("/dev/null", "w");
  std::vector<std::string> args{"slingshot"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty()) args.push_back(current);
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  AppOptions options;
  std::FILE* const out = stdout;
  std::FILE* const err = stderr;
  stdout = stderr = null;
  const int code = ParseAppOptions(static_cast<int>(args.size()), argv.data(), options);
  stdout = out;
  stderr = err;
  if (code != -1 && code != 0 && code != 2) __builtin_trap();  // the documented codes only
  return 0;
}
