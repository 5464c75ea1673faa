#pragma once
// What the validator makes of its measures of many levels: the wins the stars are set by and
// their check, the rank correlation of a difficulty with the level number, the levels easier
// than the one five before them, and every figure written out as JSON.
#include <map>
#include <string>
#include <vector>

#include "app/StarScores.h"
#include "app/ValidatorWorkers.h"

namespace LevelMeasures {
// How a level's thresholds fare against its wins.
enum class StarCheck { Shared, NotApart, NotShared, NoWins };
const char* StarCheckText(StarCheck check);

// The wins the stars are set and checked by: the people's, on orders and with hands of their
// own, and the search's, many more on the level's hardest shots (few people win those).
std::vector<StarScores::Win> StarWins(const ValidatorWorkers::Measured& m);
StarCheck Check(const StarScores& stars, const std::vector<StarScores::Win>& wins);

// Spearman's rank correlation of `ys` with `xs`, ties ranked by their mean; 0 when either has
// no spread.
double RankCorrelation(const std::vector<double>& xs, const std::vector<double>& ys);
// The levels of `figure` (by level number, larger is harder) whose figure is below that of
// the level five before them in the same episode of `episodeLevels`.
std::vector<int> EasierThanFiveBefore(const std::map<int, double>& figure, int episodeLevels);
// The rank correlation of `figure` with the level number in each episode (1 from the first),
// for episodes with three levels or more measured.
std::map<int, double> EpisodeCorrelations(const std::map<int, double>& figure, int episodeLevels);

// Every level's figures, with the thresholds `stars` it has (or was given) and their check.
std::string ResultsJson(const std::vector<ValidatorWorkers::Measured>& levels, const std::vector<StarScores>& stars,
                        uint64_t seed, int players, uint64_t playerSeeds);
}  // namespace LevelMeasures
