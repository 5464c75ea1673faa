#pragma once
// The validator's runs over many levels: one worker process a level (the host is one per
// process), at most so many at a time, each sending back one line of answer through a pipe.
#include <functional>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/LevelValidator.h"
#include "app/PlayerSample.h"

class ValidatorWorkers {
 public:
  // What a worker does for `level`, with options of its own (a data folder inside the base's,
  // one physics thread unless asked otherwise); its one line of answer.
  using Work = std::function<std::string(const AppOptions& options, int level)>;

  // Runs `work` for each of `levels`, at most `jobs` workers at a time. The answers come in
  // the order of `levels`, empty for a worker that died.
  static std::vector<std::string> Run(const AppOptions& base, const std::vector<int>& levels, int jobs, const Work& work);
  // A level's search, and a person's plays after it (none when `players` is 0).
  struct Measured {
    LevelValidator::Report Search;
    PlayerSample::Result Person;
  };
  // Validates each level, then lets `players` people play it (and twice as many random
  // first throws); a worker that died gives a level not won. A search samples for the
  // stars when their scores are to be proposed (--write-thresholds, or a level file).
  static std::vector<Measured> Validate(const AppOptions& base, const std::vector<int>& levels, int jobs, int players = 0);
  // Leaves each level alone for the settling check; a worker that died gives a level that
  // did not run.
  static std::vector<LevelValidator::Settling> Settle(const AppOptions& base, const std::vector<int>& levels, int jobs);

  // A report as one line: level, given, needed, first throws and wins, last throws and wins,
  // attempts, then the plan, the stars ("t2000:3000") and the winning scores ("s12500"); then
  // the person's: pigs ("g5"), tries, sessions and those won ("p31:10:8"), first throws ("f24:3:0.417") and wins with
  // the birds they threw ("w61200:3").
  static std::string Encode(const Measured& m, int attempts);
  static bool Decode(const std::string& line, Measured& m, int& attempts);
};
