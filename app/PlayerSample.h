#pragma once
// A person's plays of a level, apart from the validator's search: each play is a fresh start on
// a seed of its own, so the birds come in the order the game shuffles for that seed (as a
// Retry reshuffles them), and every throw is made by an unsteady hand: the aim a little off,
// a pause before the press, a slower drag, a hold at full stretch, the tap late or early.
//
// Two samples are played. Sessions: a person who knows throws that can win (the search's
// winning plans) plays the birds of one seed's order in turn, tries each bird's throw a few
// times (a try is a play from the level's start, as after a Retry), keeps the try that did
// best and goes on from it, until the level is won. Replayed exactly, a winning plan rarely
// survives the unsteady hand; a person who adapts does. Every winning try counts for the
// star scores; the tries until a session's first win give the tries a player needs. First
// throws: aimed anywhere a person might, at random; their share of wins and of pigs cleared
// says how forgiving the level's opening is.
#include <cstdint>
#include <vector>

#include "app/AppOptions.h"
#include "app/LevelValidator.h"
#include "app/StarScores.h"

class PlayerSample {
 public:
  // Seeds the plays are made on by default: none of them is the seed the tuning plays on (1).
  // The sessions take `seeds` and on, the random first throws FirstThrows later and on; a set
  // of seeds spans SeedSpan (the most players allowed, 1000, and twice as many first throws),
  // so sets that far apart share no seed: levels tuned on one set can be measured on another.
  static constexpr uint64_t PlaySeeds = 7001, FirstThrows = 2000, SeedSpan = 4000;
  // The first seed of the plays `o` asks for.
  static uint64_t Seeds(const AppOptions& o) { return o.playerSeeds ? o.playerSeeds : PlaySeeds; }
  // Tries of each bird's throw in a session.
  static constexpr int TriesPerBird = 3;

  struct Result {
    int Pigs = 0;                      // at the level's opening
    int Sessions = 0, SessionsWon = 0;
    int Plays = 0;                     // tries the sessions made until their first win (or all)
    std::vector<StarScores::Win> Wins; // every winning try
    // Each session's tries until its first win; of a session never won, minus the tries it made:
    // how the tries spread from one person to the next, so that the measure's noise can be
    // told from the samples of people it was made of.
    std::vector<int> SessionTries;
    int FirstThrows = 0;               // random first throws
    int FirstThrowWins = 0;
    double FirstCleared = 0;  // the mean share of the pigs the random first throws killed
    // The tries a player needs: the tries made per session won, with one session won more
    // (so that a level never won reads as the tries made plus one, not forever).
    double ExpectedTries() const { return (Plays + 1.0) / (SessionsWon + 1.0); }
    double FirstShare() const { return FirstThrows ? double(FirstThrowWins) / FirstThrows : 0; }
  };

  // A generator of the person's hand, its own so that the game's random draws stay the game's.
  class Hand {
   public:
    explicit Hand(uint64_t seed) : _state(seed) {}
    // `aimed` as this hand throws it: the pull's length within 3 % and its angle within 2
    // degrees, no longer than `maxPull`; a tap 25 to 60 frames out when it had none (it does
    // nothing to a bird without a tap), else within 6 frames of it; the person's timing.
    LevelValidator::Throw Jitter(const LevelValidator::Throw& aimed, float maxPull);
    // A throw aimed anywhere a person might: half to all of the fastest launch, from 10
    // degrees down to 70 up, a tap 15 to 80 frames out, the person's timing.
    LevelValidator::Throw Anywhere(float maxPull);
    // Uniform in [lo, hi].
    double Between(double lo, double hi);
    int Between(int lo, int hi);

   private:
    uint64_t Next();
    void Time(LevelValidator::Throw& t);
    uint64_t _state;
  };

  // `lines`: winning plans whose throws the sessions try (the search's); `sessions` and
  // `firstThrows`: how many of each sample, on the set of seeds from `seeds`. Each play copies
  // `base` with its seed.
  static Result Play(LevelValidator& validator, const AppOptions& base, int level,
                     const std::vector<std::vector<LevelValidator::Throw>>& lines, int birds, int sessions,
                     int firstThrows, uint64_t seeds = PlaySeeds);
  // Which lines the plays follow, in turn: up to `most` of them, spread over the list.
  static std::vector<size_t> Chosen(size_t lines, size_t most);
  // A line for `birds` birds: its throws, then its last one again for any bird after.
  static std::vector<LevelValidator::Throw> Extended(const std::vector<LevelValidator::Throw>& line, int birds);
};
