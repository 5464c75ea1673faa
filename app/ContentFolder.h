#pragma once
// Where the game's content (scenes, sprites, sounds, fonts) is, so that the program plays
// from any current folder. Looked for, in order:
//   1. the folder given with --content DIR, then the SLINGSHOT_CONTENT variable (either one
//      is taken as it is: a wrong one is an error, not a reason to look elsewhere);
//   2. next to the program: a `content` folder beside it, or, for a program in a build tree,
//      the content of the sources that tree was configured from;
//   3. the install prefix's share/slingshot: the one beside the program (../share/slingshot,
//      so an installed tree can be moved), then the prefix it was built for;
//   4. slingshot/ under each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
// A folder found by looking counts only when it holds the game scene, scenes/game.json.
#include <string>
#include <vector>

class ContentFolder {
 public:
  struct Where {
    std::string Given;        // --content; empty: not given
    std::string Variable;     // SLINGSHOT_CONTENT; empty: unset
    std::string Program;      // the running program's file; empty: unknown
    std::string Prefix;       // the install prefix built for
    std::string XdgDataDirs;  // $XDG_DATA_DIRS; empty: unset
  };

  // The running program's own answers (its environment, /proc/self/exe, the build's prefix).
  static Where FromEnvironment(const std::string& given);

  // The content folder as an absolute path, or "" with `error` (one line naming every place
  // looked in).
  static std::string Find(const Where& where, std::string& error);

  // The places Find tries after the explicit ones, in order.
  static std::vector<std::string> Candidates(const Where& where);
};
