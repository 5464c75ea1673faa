#pragma once
// `slingshot --walk-buttons`: walks the scene's screens as a player would and clicks every
// button in them at least once, through the pointer, then names every button it never
// clicked. Nothing in it knows the scene's buttons: at each step it clicks a button it has not
// clicked yet if one can be clicked; otherwise it plays the level on screen to a win (with
// a plan the level validator found beforehand) or a loss, or goes back along a route it has
// seen to a screen that still has something untried. New buttons are walked as they come.
//
// With a renderer it also looks at each screen the first time it gets there (ScreenCheck): a
// picture mostly of one colour, a text out of its parent, buttons over each other and
// anything past the screen's edges are each one error line naming the screen and the element.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/LevelValidator.h"
#include "app/ScriptedPlayer.h"

class Button;
class Renderer2D;

class ButtonWalker {
 public:
  struct Result {
    std::vector<std::string> clicked;  // in the order first clicked
    std::vector<std::string> never;    // every button of the scene not clicked
    uint64_t frames = 0;  // the walk's, its plays of levels included
    int steps = 0;
    bool stuck = false;  // nothing was left to try before every button was clicked
    int screens = 0;     // screens looked at (a screen of another level counts again)
    std::vector<std::string> findings;  // the error lines of ScreenCheck, each once
  };

  // `winLevel` is the level the walk wins with `winPlan`; any level can be lost.
  ButtonWalker(GameApp& app, int winLevel, std::vector<LevelValidator::Throw> winPlan);

  // Looks at every screen reached, drawn by `renderer`; with `pictureDir`, the first picture
  // of each kind of screen is kept there as NN-SCREEN.png.
  void LookWith(Renderer2D& renderer, std::string pictureDir);

  Result Walk(int maxSteps);

 private:
  // What the walk can do on a screen: click a button (its path) or play the level.
  static constexpr const char* Win = "<win the level>";
  static constexpr const char* Lose = "<lose the level>";
  static constexpr const char* Back = "<escape>";

  bool Settle();
  std::vector<Button*> Clickable() const;
  // The screen: the buttons that take clicks now, and the level when one is chosen.
  std::string State(const std::vector<Button*>& clickable) const;
  std::vector<std::string> Actions(const std::vector<Button*>& clickable) const;
  bool Do(const std::string& action, const std::vector<Button*>& clickable);
  bool Click(Button& button);
  bool PlayLevel(bool win);
  // The kind of screen: the views shown, as "Canvas/GameView+Canvas/PauseView".
  std::string ScreenName() const;
  // Draws the next frame and checks it; false when the game stopped.
  bool Look();
  std::vector<std::string> AllButtons() const;
  // Where the actions of a screen lead, and what can be done there, as far as the walk knows.
  std::map<std::string, std::string> EdgesOf(const std::string& state) const;
  std::vector<std::string> ActionsSeen(const std::string& state,
                                       const std::map<std::string, std::vector<std::string>>& seen) const;

  GameApp& _app;
  ScriptedPlayer _player;
  int _winLevel;
  std::vector<LevelValidator::Throw> _winPlan;
  Result _result;
  std::set<std::string> _clicked;
  // What each action did from each screen, for finding the way back; and which actions have
  // been tried on a screen of the same buttons (any level).
  std::map<std::string, std::map<std::string, std::string>> _edges;
  std::set<std::pair<std::string, std::string>> _tried;
  std::set<std::pair<std::string, std::string>> _blocked;  // seen not to be possible there
  bool _won = false, _lost = false;
  Renderer2D* _renderer = nullptr;
  std::string _pictureDir;
  std::set<std::string> _checked;   // states looked at
  std::set<std::string> _pictured;  // kinds of screen kept as pictures
  std::set<std::string> _reported;  // findings by screen, element and fault, each said once
};

// Runs the walk on the scene of `options` at its --window size, looking at every screen
// (pictures into options.walkPictures when set); prints what was clicked and what not. Exit
// code 0 when every button was clicked and the log has no error line.
int RunButtonWalk(const AppOptions& options);
