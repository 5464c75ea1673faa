#include "game/flow/MyLevels.h"

#include <algorithm>
#include <filesystem>

#include "game/flow/GameController.h"
#include "game/flow/Level.h"
#include "platform/core/ContentPath.h"
#include "platform/core/Host.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace fs = std::filesystem;

void MyLevels::OnCreate() { _instance = Ref<MyLevels>(this); }

bool MyLevels::SafeStem(std::string_view stem) {
  if (stem.empty() || stem.size() > MaxStemLength) return false;
  return std::all_of(stem.begin(), stem.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// The key is built from the file's stem, not its number, so progress stays with the file when
// other files shift the numbering: "tower" gives "MyLevel.tower.StarsCount".
std::string MyLevels::KeyFor(std::string_view stem) { return "MyLevel." + std::string(stem) + ".StarsCount"; }

int MyLevels::LoadFolder(const std::string& folder) {
  _folder = folder;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // A write in progress is a temporary file beside the level; only finished levels count.
    const fs::path& p = it->path();
    if (p.extension() != ".json" || p.stem().string().starts_with(".") || !it->is_regular_file(ec)) continue;
    // A link to a file elsewhere is not a level of this folder: the game reads only its own.
    if (!ContentPath::Inside(folder, p)) {
      Log::Error("LEVELS: [" + p.string() + "] is a link to a file outside " + folder + "; it is not read");
      continue;
    }
    files.push_back(p);
  }
  if (ec) Log::Error("LEVELS: [" + folder + "] cannot be read to the end: " + ec.message());
  std::sort(files.begin(), files.end());
  int added = 0;
  _quiet = true;  // one line for the folder, not one a file
  for (const fs::path& p : files) added += AddFile(p.string()) != 0;
  _quiet = false;
  if (added > 0)
    Log::Info("LEVELS: [" + folder + "] " + std::to_string(added) + " levels of your own, up to " +
              std::to_string(_entries.back().Number));
  return added;
}

int MyLevels::AddFile(const std::string& path) { return Add(path, nullptr); }

int MyLevels::AddText(const std::string& text, const std::string& path) { return Add(path, &text); }

int MyLevels::Add(const std::string& path, const std::string* text) {
  const std::string stem = fs::path(path).stem().string();
  if (!SafeStem(stem)) {
    Log::Error("LEVELS: [" + path + "] a level file's name may have only letters, digits, '-' and '_' before .json "
               "(at most " + std::to_string(MaxStemLength) + "); it is left out");
    return 0;
  }
  SceneObject* group = Group.Get();
  if (!group) {
    Log::Error("LEVELS: [" + path + "] " + LogName() + " has no Group to put the level in; it is left out");
    return 0;
  }
  auto existing = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.Stem == stem; });
  if (existing == _entries.end() && Count() >= MaxLevels) {
    Log::Error("LEVELS: [" + path + "] there are " + std::to_string(MaxLevels) + " levels of your own already; it is left out");
    return 0;
  }
  // Only a level may come in: one Level component on the file's object.
  const Host::ObjectCheck check = &Level::IsLevelObject;
  Host& host = Host::Current();
  SceneObject* object = text ? host.LoadObjectText(*text, path, *group, true, check)
                             : host.LoadObject(fs::absolute(path).string(), *group, true, check);
  if (!object) return 0;

  const int number = existing != _entries.end() ? existing->Number : FirstNumber + Count();
  // The number names the object, as the episodes' levels are named.
  object->SetName(std::to_string(number));
  if (existing != _entries.end()) {
    if (SceneObject* old = existing->Object.Get()) {
      old->SetName(old->Name() + " (replaced)");
      old->SetActive(false);
      host.Destroy(old);
    }
    existing->File = path;
    existing->Object = Ref<SceneObject>(object);
  } else {
    _entries.push_back({number, stem, path, Ref<SceneObject>(object)});
  }
  if (!_quiet) Log::Info("LEVELS: [" + path + "] is level " + std::to_string(number));
  Changed.Raise();
  return number;
}

const MyLevels::Entry* MyLevels::EntryOf(int number) const {
  for (const Entry& e : _entries)
    if (e.Number == number) return &e;
  return nullptr;
}

SceneObject* MyLevels::Find(int number) const {
  const Entry* e = EntryOf(number);
  return e ? e->Object.Get() : nullptr;
}

int MyLevels::NumberOf(std::string_view stem) const {
  for (const Entry& e : _entries)
    if (e.Stem == stem) return e.Number;
  return 0;
}

int MyLevels::Next(int number) const {
  // Writing i + 1 < size() avoids the wrap of size() - 1 on an empty list. The last level, like an
  // unknown number, gives 0.
  for (size_t i = 0; i + 1 < _entries.size(); ++i)
    if (_entries[i].Number == number) return _entries[i + 1].Number;
  return 0;
}

// The empty key for an unknown number tells LevelManager that there is no progress to read or
// save.
std::string MyLevels::KeyOf(int number) const {
  const Entry* e = EntryOf(number);
  return e ? KeyFor(e->Stem) : std::string();
}

// Gives the reason a level cannot be played yet; an empty string means it can, and
// LevelManager::IsLevelLocked relies on that.
std::string MyLevels::Unfinished(int number) const {
  const SceneObject* object = Find(number);
  const Level* level = object ? object->GetComponent<Level>() : nullptr;
  if (!level) return "it is not there";
  if (level->Birds.empty() && level->MtnDews + level->Sanics + level->Nukes + level->Doritos == 0) return "it has no bird";
  // Only direct children are searched, so a pig nested deeper does not count.
  for (size_t i = 0; i < object->ChildCount(); ++i)
    if (object->Child(i)->CompareTag("Pig")) return {};
  return "it has no pig";
}

// Checks only that the level is there; whether Unfinished objects to it is not asked here.
bool MyLevels::Play(int number) {
  if (!Find(number)) {
    Log::Error("LEVELS: [" + LogName() + "] Play: there is no level " + std::to_string(number) + " of your own");
    return false;
  }
  GameController* controller = GameController::Instance();
  if (!controller) {
    Log::Error("LEVELS: [" + LogName() + "] Play: there is no GameController to play level " + std::to_string(number));
    return false;
  }
  return controller->PlayLevel(number);
}
