#include "app/LevelMeasures.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numeric>

namespace LevelMeasures {
const char* StarCheckText(StarCheck check) {
  switch (check) {
    case StarCheck::Shared: return "1-3 in the commonest bird count";
    case StarCheck::NotApart: return "NOT 10% APART";
    case StarCheck::NotShared: return "NOT IN THE COMMONEST BIRD COUNT";
    case StarCheck::NoWins: return "no wins";
  }
  return "";
}

std::vector<StarScores::Win> StarWins(const ValidatorWorkers::Measured& m) {
  std::vector<StarScores::Win> wins = m.Person.Wins;
  const LevelValidator::Report& r = m.Search;
  for (size_t i = 0; i < r.WinScores.size(); ++i) wins.push_back({r.WinScores[i], i < r.WinBirds.size() ? r.WinBirds[i] : 0});
  return wins;
}

StarCheck Check(const StarScores& stars, const std::vector<StarScores::Win>& wins) {
  if (!stars.StandApart()) return StarCheck::NotApart;
  if (wins.empty()) return StarCheck::NoWins;
  return stars.SharedGroup(wins) ? StarCheck::Shared : StarCheck::NotShared;
}

namespace {
std::vector<double> Ranks(const std::vector<double>& v) {
  std::vector<size_t> order(v.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
  std::vector<double> out(v.size());
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
    for (size_t k = i; k <= j; ++k) out[order[k]] = static_cast<double>(i + j) / 2 + 1;
    i = j + 1;
  }
  return out;
}
}  // namespace

double RankCorrelation(const std::vector<double>& xs, const std::vector<double>& ys) {
  if (xs.size() != ys.size() || xs.empty()) return 0;
  const std::vector<double> rx = Ranks(xs), ry = Ranks(ys);
  const double n = static_cast<double>(rx.size());
  const double mx = std::accumulate(rx.begin(), rx.end(), 0.0) / n, my = std::accumulate(ry.begin(), ry.end(), 0.0) / n;
  double num = 0, dx = 0, dy = 0;
  for (size_t i = 0; i < rx.size(); ++i) {
    num += (rx[i] - mx) * (ry[i] - my);
    dx += (rx[i] - mx) * (rx[i] - mx);
    dy += (ry[i] - my) * (ry[i] - my);
  }
  return dx > 0 && dy > 0 ? num / std::sqrt(dx * dy) : 0;
}

std::vector<int> EasierThanFiveBefore(const std::map<int, double>& figure, int episodeLevels) {
  std::vector<int> out;
  for (const auto& [level, value] : figure) {
    const int before = level - 5;
    if (before < 1 || (before - 1) / episodeLevels != (level - 1) / episodeLevels) continue;
    auto b = figure.find(before);
    if (b != figure.end() && value < b->second) out.push_back(level);
  }
  return out;
}

std::map<int, double> EpisodeCorrelations(const std::map<int, double>& figure, int episodeLevels) {
  std::map<int, std::pair<std::vector<double>, std::vector<double>>> byEpisode;
  for (const auto& [level, value] : figure) {
    auto& e = byEpisode[(level - 1) / episodeLevels + 1];
    e.first.push_back(level);
    e.second.push_back(value);
  }
  std::map<int, double> out;
  for (const auto& [episode, e] : byEpisode)
    if (e.first.size() >= 3) out[episode] = RankCorrelation(e.first, e.second);
  return out;
}

std::string ResultsJson(const std::vector<ValidatorWorkers::Measured>& levels, const std::vector<StarScores>& stars,
                        uint64_t seed, int players, uint64_t playerSeeds) {
  using nlohmann::json;
  json out = {{"seed", seed}, {"people", players}, {"playerSeeds", playerSeeds}, {"levels", json::array()}};
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelValidator::Report& r = levels[i].Search;
    const PlayerSample::Result& p = levels[i].Person;
    const StarScores s = i < stars.size() ? stars[i] : r.Stars;
    const std::vector<StarScores::Win> wins = StarWins(levels[i]);
    json searchWins = json::array(), personWins = json::array();
    for (size_t k = 0; k < r.WinScores.size(); ++k)
      searchWins.push_back({r.WinScores[k], k < r.WinBirds.size() ? r.WinBirds[k] : 0});
    for (const StarScores::Win& w : p.Wins) personWins.push_back({w.Score, w.Birds});
    json level = {{"level", r.Level},
                  {"won", r.Won()},
                  {"birds", r.BirdsGiven},
                  {"needed", r.BirdsNeeded},
                  {"firstWins", r.Share()},
                  {"lastWins", r.LastShare()},
                  {"difficulty", r.Difficulty()},
                  {"searchWins", searchWins},
                  {"stars", {s.Two, s.Three}},
                  {"starGroup", s.SharedGroup(wins)},
                  {"starCheck", StarCheckText(Check(s, wins))}};
    if (p.Sessions > 0) {
      level["pigs"] = p.Pigs;
      level["players"] = p.Sessions;
      level["playersWon"] = p.SessionsWon;
      level["plays"] = p.Plays;
      level["playWins"] = personWins;
      level["tries"] = p.ExpectedTries();
      level["sessionTries"] = p.SessionTries;
      level["randomFirstThrows"] = p.FirstThrows;
      level["randomFirstWins"] = p.FirstThrowWins;
      level["randomFirstCleared"] = p.FirstCleared;
    }
    out["levels"].push_back(level);
  }
  return out.dump(1) + "\n";
}
}  // namespace LevelMeasures
