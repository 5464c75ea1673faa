#include "platform/sdk/ScoreQueue.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <utility>

#include "platform/core/TextFile.h"
#include "platform/sdk/ScoreAnswers.h"

namespace fs = std::filesystem;

std::string ScoreQueue::NewKey() {
  std::random_device device;
  static const char* const Hex = "0123456789abcdef";
  std::string key;
  while (key.size() < 32) {
    uint32_t bits = device();
    for (int i = 0; i < 8; ++i, bits >>= 4) key += Hex[bits & 15];
  }
  return key;
}

bool ScoreQueue::ValidKey(const std::string& key) { return ScoreAnswers::PlainId(key, 64); }

std::string ScoreQueue::PathOf(const std::string& key) const { return (fs::path(_folder) / (key + Suffix)).string(); }

bool ScoreQueue::Add(const std::string& key, const std::string& replay, std::string& why) {
  if (!ValidKey(key)) {
    why = "the key is not 1 to 64 letters, digits, '-' and '_'";
    return false;
  }
  if (replay.size() > MaxReplayBytes) {
    why = "the replay is larger than the limit of " + std::to_string(MaxReplayBytes) + " bytes";
    return false;
  }
  if (Keys().size() >= MaxEntries) {
    why = "the queue holds " + std::to_string(MaxEntries) + " wins already";
    return false;
  }
  return TextFile::Write(PathOf(key), replay, why);
}

std::vector<std::string> ScoreQueue::Keys() const {
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  std::error_code ec;
  for (fs::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.ends_with(Suffix) || TextFile::IsTemporary(name)) continue;
    const std::string key = name.substr(0, name.size() - std::char_traits<char>::length(Suffix));
    std::error_code e;
    if (!ValidKey(key) || !it->is_regular_file(e)) continue;
    found.emplace_back(it->last_write_time(e), key);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> keys;
  for (auto& [time, key] : found) keys.push_back(std::move(key));
  return keys;
}

bool ScoreQueue::Read(const std::string& key, std::string& replay, std::string& why) const {
  if (!ValidKey(key)) {
    why = "the key is not one";
    return false;
  }
  return TextFile::Read(PathOf(key), MaxReplayBytes, replay, why);
}

void ScoreQueue::Remove(const std::string& key) {
  if (!ValidKey(key)) return;
  std::error_code ec;
  fs::remove(PathOf(key), ec);
}
