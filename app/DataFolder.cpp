#include "app/DataFolder.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/DataDirectory.h"

namespace fs = std::filesystem;

namespace {
// What earlier runs kept in the data folder, besides the levels.
constexpr const char* PlayerFiles[] = {"settings.db", "settings.db-journal", "settings.db-wal", "settings.db-shm",
                                       "analytics.jsonl", "replays"};

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// `to`, or the first of to-2, to-3... that is free: a move never overwrites.
fs::path FreeName(const fs::path& to) {
  fs::path candidate = to;
  for (int n = 2; Exists(candidate); ++n)
    candidate = to.parent_path() / (to.stem().string() + "-" + std::to_string(n) + to.extension().string());
  return candidate;
}

bool Move(const fs::path& from, const fs::path& to, const char* what) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return true;
  Log::Error(std::string("DATA: [") + from.string() + "] cannot be moved to " + to.string() + " (" + what + "): " +
             ec.message());
  return false;
}

// The default folder holds the content: the player's data goes beside it. The first time,
// what earlier runs wrote among the content follows it.
std::string SetAside(const fs::path& folder) {
  const fs::path aside = folder.string() + DataFolder::AsideSuffix;
  if (Exists(aside)) return aside.string();
  std::error_code ec;
  fs::create_directories(aside, ec);
  if (ec) return aside.string();  // DataDirectory::Ensure says why
  for (const char* name : PlayerFiles)
    if (Exists(folder / name)) Move(folder / name, aside / name, "your data");
  Log::Info("DATA: [" + folder.string() + "] holds the game's content (it was installed there); your progress and levels are kept in " +
            aside.string());
  return aside.string();
}
}  // namespace

bool DataFolder::HoldsContent(const std::string& folder, const std::string& contentDir) {
  std::error_code ec;
  if (fs::is_regular_file(fs::path(folder) / "scenes" / "game.json", ec)) return true;
  return !contentDir.empty() && fs::equivalent(folder, contentDir, ec) && !ec;
}

std::string DataFolder::Choose(const std::string& given, const std::string& contentDir, std::string& error) {
  const std::string folder = DataDirectory::Resolve(given);
  if (folder.empty() || !HoldsContent(folder, contentDir)) return folder;
  if (!given.empty()) {
    error = "DATA: [" + folder +
            "] holds the game's content; the player's data needs a folder of its own: give --data-dir another folder";
    return {};
  }
  const std::string aside = SetAside(folder);
  if (HoldsContent(aside, contentDir)) {
    error = "DATA: [" + aside + "] holds the game's content too; give --data-dir a folder for the player's data";
    return {};
  }
  return aside;
}

std::string DataFolder::LevelsOf(const std::string& dataDir) { return (fs::path(dataDir) / LevelsName).string(); }

int DataFolder::MoveOldLevels(const std::string& dataDir) {
  const fs::path old = fs::path(dataDir) / OldLevelsName;
  std::error_code ec;
  // The levels/ of a content folder are the game's own: never the player's to move.
  if (!fs::is_directory(old, ec) || HoldsContent(dataDir, {})) return 0;
  const fs::path mine = LevelsOf(dataDir);
  fs::create_directories(mine, ec);
  if (ec) {
    Log::Error("DATA: [" + mine.string() + "] cannot be made for your levels: " + ec.message());
    return 0;
  }
  int moved = 0;
  for (fs::directory_iterator it(old, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path p = it->path();
    if (p.extension() != ".json") continue;
    moved += Move(p, FreeName(mine / p.filename()), "one of your levels");
  }
  if (ec) Log::Error("DATA: [" + old.string() + "] cannot be read to the end: " + ec.message());
  // Gone once empty, so the move is made once; anything else in it stays for the player.
  if (fs::is_empty(old, ec)) fs::remove(old, ec);
  if (moved > 0)
    Log::Info("DATA: [" + old.string() + "] " + std::to_string(moved) + " levels of your own moved to " + mine.string());
  return moved;
}
