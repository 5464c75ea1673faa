#pragma once
// Reading what a program wrote (traces, logs, spools) in tests that run it as a process.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The whole file; empty when it is not there.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// How often `needle` stands in `text`.
inline size_t Count(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}
