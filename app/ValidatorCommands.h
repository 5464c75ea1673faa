#pragma once
// The command line's ways into the level validator, and the options its own runs take.
#include <string>

#include "app/AppOptions.h"

// The options of the validator's own runs: headless, no pictures, and a fresh data folder,
// made in `temp`, in the folder `inside` when given (made too when missing), else in the
// system's temporary folder. When it cannot be made, `temp` is left empty and `why` says why.
AppOptions ValidationBase(const AppOptions& options, std::string& temp, std::string& why, const std::string& inside = {});

// `slingshot --validate-levels [--jobs N]`: validates every level of the scene, in parallel
// worker processes, prints the table and returns the exit code (1 when a level is not won).
// With --level-file, only that level, whose proposed star scores are printed (its file is
// not written: it is the player's).
int RunLevelValidation(const AppOptions& options);
// `slingshot --validate-levels --progress`: proves the one level in this process, with the
// search's progress and its result as lines on stdout (ProofLines), for the game's prover.
// Returns 0 when won, 1 when not won or not proven.
int RunLevelProof(const AppOptions& options);
// `slingshot --settle-levels [--jobs N]`: leaves every level alone and prints a table; returns
// 1 when a level moves or breaks.
int RunSettleCheck(const AppOptions& options);
// `slingshot --demo`: the built-in player plays the first levels headless, with screenshots.
int RunDemo(const AppOptions& options);
