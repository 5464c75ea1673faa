#pragma once
// The folder of the player's data: the progress (settings.db), the analytics spool, saved
// replays and the player's own levels (my-levels/). It never holds the game's content: an
// install into ~/.local puts the content in ~/.local/share/slingshot, the default data
// folder, where the game's levels would show up as the player's and the player's files would
// be written among the installed ones.
#include <string>

class DataFolder {
 public:
  // The player's own levels, in a folder of their own.
  static constexpr const char* LevelsName = "my-levels";
  // Where levels of one's own were kept before, beside the data; moved from there once.
  static constexpr const char* OldLevelsName = "levels";
  // The default folder's sibling (slingshot-player) used when the default holds the content.
  static constexpr const char* AsideSuffix = "-player";

  // The data folder of a run: `given` (--data-dir), else the default. One that holds the
  // game's content is refused when given ("" with `error`); the default one is set aside for
  // its sibling, and what an earlier run wrote into the content goes there, with one line the
  // first time. Empty without error when there is no home folder (DataDirectory::Ensure says so).
  static std::string Choose(const std::string& given, const std::string& contentDir, std::string& error);
  // `folder` holds the game's content: it is the content folder, or has scenes/game.json.
  static bool HoldsContent(const std::string& folder, const std::string& contentDir);
  static std::string LevelsOf(const std::string& dataDir);
  // Moves the level files of the data folder's old levels/ into my-levels/ (a name taken there
  // gets a number: nothing is overwritten), with one line saying how many, and removes the old
  // folder once empty. A file that cannot be moved is one error line and stays where it was.
  // Returns how many were moved.
  static int MoveOldLevels(const std::string& dataDir);
};
