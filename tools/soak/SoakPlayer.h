#pragma once
// A player that plays the game for a long time in one process, headless, through its screens
// as a person would: it picks open levels on the map, throws with random pulls and taps,
// retries after some losses, goes on to the next level after wins, and now and then leaves a
// level from the pause panel. Every hundred levels it reports memory, pool sizes and frame
// times, so growth over the run shows.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/ScriptedPlayer.h"

class SoakPlayer {
 public:
  struct Window {  // figures of one stretch of levels
    int FirstLevel = 0, LastLevel = 0;
    uint64_t Frames = 0;
    double MeanFrameMicros = 0, P99FrameMicros = 0, MaxFrameMicros = 0;
    long ResidentKiB = 0;
    size_t PooledObjects = 0, SceneObjects = 0;
    int Wins = 0, Losses = 0, Leaves = 0;
    int Hung = 0;  // levels that never settled, after which the scene was loaded again
  };

  SoakPlayer(AppOptions options, uint64_t seed, int levels, int reportEvery);
  // Plays until `levels` levels have been started; false on an error line or a stuck game.
  bool Run();
  const std::vector<Window>& Windows() const { return _windows; }
  static void Print(const Window& w);

 private:
  enum class Phase { Screens, Pull, Fly };
  bool Step();
  // Presses and releases the interface element at `path`, then leaves the interface alone
  // for a while; false when it is not there.
  bool Click(std::string_view path);
  // Clicks the active element called `name` anywhere below the view at `view`: scenes lay
  // out their panels differently (the game's buttons sit on a panel inside the view).
  bool ClickIn(std::string_view view, std::string_view name);
  void OnScreens();
  void OnBirdReady();
  void EndWindow();
  float Uniform(float from, float to) { return std::uniform_real_distribution<float>(from, to)(_random); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(_random); }

  AppOptions _options;
  GameApp _app;
  ScriptedPlayer _player;
  std::mt19937_64 _random;
  int _levels, _reportEvery;

  Phase _phase = Phase::Screens;
  uint64_t _phaseFrame = 0, _quietUntil = 0;
  int _tapAt = -1;
  int _started = 0;  // levels started, from the map, by retry or by next

  Window _window;
  std::vector<double> _frameMicros;
  std::vector<Window> _windows;
};
