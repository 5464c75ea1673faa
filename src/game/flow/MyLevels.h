#pragma once
// The player's own levels: the level files of the data folder's my-levels/ (and any added at run
// time, by --level-file or the editor's Test), read into the MyLevels group under the levels'
// root. They are numbered from FirstNumber in the order they were added (the folder in file
// name order), so no number can meet the episodes' levels; their progress is kept under the
// file's name ("MyLevel.<stem>.StarsCount"), so renumbering never moves a player's stars.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/RunStatic.h"

class MyLevels : public Behaviour {
 public:
  static constexpr const char* ClassName = "MyLevels";
  using Base = Behaviour;
  static constexpr int FirstNumber = 1001;
  // The MY LEVELS map is this episode's place in GameController's Maps.
  static constexpr int Episode = 3;
  // Numbers stay below 2001; a folder with more files keeps the first ones, with a line.
  static constexpr int MaxLevels = 1000;
  // A file name's stem: letters, digits, '-' and '_', so that it is safe in a settings key.
  static constexpr size_t MaxStemLength = 64;

  Ref<SceneObject> Group;  // where the level objects go: Levels/MyLevels

  static MyLevels* Instance() { return _instance->Get(); }
  static bool IsMine(int number) { return number >= FirstNumber; }
  static bool SafeStem(std::string_view stem);

  struct Entry {
    int Number = 0;
    std::string Stem;  // the identity of its progress
    std::string File;
    Ref<SceneObject> Object;
  };
  const std::vector<Entry>& Entries() const { return _entries; }
  int Count() const { return static_cast<int>(_entries.size()); }

  // Reads every `*.json` in `folder`, in file name order; a folder that does not exist holds
  // none. A bad file is one error line and is left out. Returns how many were added. The
  // folder is kept as the one new levels are saved in (Folder).
  int LoadFolder(const std::string& folder);
  // Where the player's levels are kept (the data folder's my-levels/, which may not exist yet);
  // empty when the run keeps no data folder.
  const std::string& Folder() const { return _folder; }
  // Adds the level of `path`, or replaces the one read from a file of the same name (it keeps
  // its number and its progress). Returns its number, or 0 after one error line naming the
  // file and what is wrong (a level already there stays as it was).
  int AddFile(const std::string& path);
  // The same from text, as the file `path` would hold it (the editor's document, unsaved).
  int AddText(const std::string& text, const std::string& path);
  // Opens a level as if it had been chosen on the MY LEVELS map and confirmed. False, with
  // an error line, when there is no such level or nothing to play it with.
  bool Play(int number);

  // Why a level of one's own cannot be played yet ("it has no bird", "it has no pig"), or
  // empty. A level saved half made is kept and listed, but locked until it has both: played,
  // it would end before it began.
  std::string Unfinished(int number) const;

  // The level object, or null.
  SceneObject* Find(int number) const;
  const Entry* EntryOf(int number) const;
  // The number of the level read from a file of this stem, or 0.
  int NumberOf(std::string_view stem) const;
  // The level after `number`, or 0 after the last.
  int Next(int number) const;
  // The settings key of a level's progress; empty for a number no level has.
  std::string KeyOf(int number) const;
  static std::string KeyFor(std::string_view stem);

  // Raised when a level was added or replaced (the map remakes its buttons).
  Event<> Changed;

  void OnCreate() override;

  static void Describe(ClassBuilder<MyLevels>& c) { c.Field("Group", &MyLevels::Group); }

 private:
  // `text` null: read the file.
  int Add(const std::string& path, const std::string* text);

  static inline RunStatic<Ref<MyLevels>> _instance{};
  std::vector<Entry> _entries;
  std::string _folder;
  bool _quiet = false;
};
