#include "app/ButtonWalker.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>

#include "app/ScreenCheck.h"
#include "app/ValidatorCommands.h"
#include "game/flow/FadePanel.h"
#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/physics/BirdManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Renderer2D.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UISystem.h"

namespace {
// Frames a screen gets to come in after an action (panels slide in over 0.3 s), and the most
// it may take before the walk looks at it anyway.
constexpr int SettleFrames = 20;
constexpr int SettleLimit = 240;
// With nothing left to try, the walk waits this many times this many frames before it stops.
constexpr int IdleWaits = 6;
constexpr int IdleFrames = 60;
// A throw backwards, away from every tower: the losing play.
constexpr Vec2 BackwardsPull{1.2f, -0.4f};

std::string ScreenOf(const std::string& state) { return state.substr(0, state.find('#')); }
std::string LevelOf(const std::string& state) {
  const size_t hash = state.find('#');
  return hash == std::string::npos ? std::string() : state.substr(hash);
}

bool Shows(const SceneObject& o) { return o.ActiveInHierarchy() && o.GetComponent<View>(); }

// A view that is a screen of its own: it has a picture or a button in it (the captions' and
// effects' layers over every screen have neither).
bool IsScreen(const SceneObject& view) {
  if (view.GetComponent<Image>()) return true;
  std::vector<Button*> buttons;
  view.GetComponentsInChildren(buttons);
  return !buttons.empty();
}
}  // namespace

ButtonWalker::ButtonWalker(GameApp& app, int winLevel, std::vector<LevelValidator::Throw> winPlan)
    : _app(app), _player(app), _winLevel(winLevel), _winPlan(std::move(winPlan)) {}

void ButtonWalker::LookWith(Renderer2D& renderer, std::string pictureDir) {
  _renderer = &renderer;
  _pictureDir = std::move(pictureDir);
  if (!_pictureDir.empty()) std::filesystem::create_directories(_pictureDir);
}

std::string ButtonWalker::ScreenName() const {
  std::vector<Canvas*> canvases;
  _app.GetHost().FindObjectsOfType(canvases);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortingOrder < b->SortingOrder; });
  std::string name;
  auto add = [&name](const SceneObject& o) { name += (name.empty() ? "" : "+") + o.Path(); };
  for (const Canvas* canvas : canvases) {
    if (!canvas->IsActiveAndEnabled()) continue;
    const SceneObject& root = canvas->Owner();
    for (size_t i = 0; i < root.ChildCount(); ++i) {
      const SceneObject& view = *root.Child(i);
      if (!Shows(view) || !IsScreen(view)) continue;
      // A view showing one of its alternatives (the result's win or loss) is named by it.
      std::vector<const SceneObject*> shown;
      bool hidden = false;
      for (size_t j = 0; j < view.ChildCount(); ++j)
        if (const SceneObject& c = *view.Child(j); c.GetComponent<View>()) {
          if (c.ActiveInHierarchy()) shown.push_back(&c);
          else hidden = true;
        }
      if (hidden && !shown.empty())
        for (const SceneObject* c : shown) add(*c);
      else add(view);
    }
  }
  return name.empty() ? std::string("nothing") : name;
}

bool ButtonWalker::Look() {
  // The first picture of each kind of screen is kept; the others are only looked at.
  const std::string kind = ScreenName();
  if (!_pictureDir.empty() && _pictured.insert(kind).second) {
    // "Canvas/GameOver/Win+HouseAdvert/Panel" is kept as "GameOver-Win+HouseAdvert-Panel".
    std::string file;
    for (size_t at = 0; at <= kind.size();) {
      size_t end = std::min(kind.find('+', at), kind.size());
      std::string part = kind.substr(at, end - at);
      if (part.rfind("Canvas/", 0) == 0) part.erase(0, 7);
      std::replace(part.begin(), part.end(), '/', '-');
      file += (file.empty() ? "" : "+") + part;
      at = end + 1;
    }
    char number[8];
    std::snprintf(number, sizeof number, "%02zu-", _pictured.size());
    _renderer->CaptureNextFrame((std::filesystem::path(_pictureDir) / (number + file + ".png")).string());
  }
  _renderer->SetDrawEveryFrame(true);
  const bool stepped = _player.Step(1);
  _renderer->SetDrawEveryFrame(false);
  if (!stepped) return false;
  ++_result.screens;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!_renderer->ReadPixels(rgba, w, h)) rgba.clear();
  std::vector<ScreenCheck::Finding> findings = ScreenCheck::CheckPicture(rgba, w, h);
  for (ScreenCheck::Finding& f : ScreenCheck::CheckLayout(ScreenCheck::ReadLayout(_app.GetHost())))
    findings.push_back(std::move(f));
  const std::string level = LevelOf(State(Clickable()));
  const std::string screen = kind + (level.empty() ? "" : ", level " + level.substr(1));
  for (const ScreenCheck::Finding& f : findings) {
    // The same interface shows over every level: a fault is said once, where first seen.
    const std::string fault = f.what.substr(0, f.what.find(": "));
    if (!_reported.insert(kind + "|" + f.element + "|" + fault).second) continue;
    const std::string line = "WALK: [" + screen + "] " + (f.element.empty() ? "the picture" : f.element) + ": " + f.what;
    _result.findings.push_back(line);
    Log::Error(line);
  }
  return true;
}

bool ButtonWalker::Settle() {
  if (!_player.Step(SettleFrames)) return false;
  // Until no panel is still sliding in or out.
  std::vector<FadePanel*> panels;
  for (int i = SettleFrames; i < SettleLimit; ++i) {
    _app.GetHost().FindObjectsOfType(panels);
    bool moving = false;
    for (const FadePanel* p : panels) moving |= !p->CurrentClip().empty();
    if (!moving) return true;
    if (!_player.Step(1)) return false;
  }
  return true;
}

std::vector<Button*> ButtonWalker::Clickable() const {
  std::vector<Button*> all, out;
  _app.GetHost().FindObjectsOfType(all);
  const UISystem* ui = UISystem::Find();
  for (Button* b : all)
    // A button that refuses (a level of one's own not finished yet) is clicked too: its refusal
    // is what the player gets.
    if (ui && (UISystem::TakesClicks(*b) || UISystem::RefusesClicks(*b)) && ui->ButtonAt(b->ScreenRect().Center()) == b)
      out.push_back(b);
  return out;
}

std::vector<std::string> ButtonWalker::AllButtons() const {
  std::vector<Button*> all;
  for (const auto& root : _app.GetHost().Roots()) root->GetComponentsInChildren(all, true);
  std::vector<std::string> out;
  for (const Button* b : all) out.push_back(b->Owner().Path());
  return out;
}

std::string ButtonWalker::State(const std::vector<Button*>& clickable) const {
  std::set<std::string> paths;
  for (const Button* b : clickable) paths.insert(b->Owner().Path());
  std::string s;
  for (const std::string& p : paths) s += p + ";";
  // The confirmation, the level and its result belong to a level: retrying one leads to the
  // same level again, so the level is part of where the walk is.
  const GameController* game = GameController::Instance();
  const LevelManager* levels = LevelManager::Instance();
  const bool confirm = levels && levels->ConfirmationView.Get() && levels->ConfirmationView->Owner().ActiveInHierarchy();
  if (levels && game &&
      (confirm || ScriptedPlayer::Shown(game->GameView) || ScriptedPlayer::Shown(game->PauseView) ||
       ScriptedPlayer::Shown(game->GameOver)))
    s += "#" + std::to_string(levels->CurrentLevel());
  return s;
}

std::vector<std::string> ButtonWalker::Actions(const std::vector<Button*>& clickable) const {
  std::vector<std::string> out;
  for (const Button* b : clickable) out.push_back(b->Owner().Path());
  const GameController* game = GameController::Instance();
  const LevelManager* levels = LevelManager::Instance();
  // A level not yet begun, with nothing over it: it can be played to its end.
  if (game && levels && ScriptedPlayer::Shown(game->PauseBtn) && !game->IsPaused() &&
      !ScriptedPlayer::Shown(game->PauseView) && GameManager::CurrentGameState() == GameState::Start) {
    if (levels->CurrentLevel() == _winLevel && !_winPlan.empty()) out.push_back(Win);
    out.push_back(Lose);
  }
  out.push_back(Back);
  return out;
}

bool ButtonWalker::Click(Button& button) {
  // The press and the release, each in a frame of its own.
  if (!_player.Click(button, 1) || !_player.Step(2)) return false;
  const std::string path = button.Owner().Path();
  if (_clicked.insert(path).second) _result.clicked.push_back(path);
  return true;
}

bool ButtonWalker::PlayLevel(bool win) {
  std::vector<LevelValidator::Throw> plan = _winPlan;
  if (!win) {
    BirdManager* birds = BirdManager::Instance();
    const size_t n = birds ? birds->GetCurrentLevelBirds().size() : 1;
    plan.assign(n, LevelValidator::Throw{BackwardsPull, -1});
  }
  const LevelValidator::Outcome o = LevelValidator::PlayIn(_player, plan);
  if (!o.Ended) {
    Log::Error("WALK: [level " + std::to_string(LevelManager::Instance()->CurrentLevel()) + "] the level did not end" +
               (o.Stuck ? " (the play got stuck)" : ""));
    return false;
  }
  (win ? _won : _lost) = true;
  return true;
}

std::map<std::string, std::string> ButtonWalker::EdgesOf(const std::string& state) const {
  // What this screen did here, and for what it has not done here, what the same screen of
  // another level did, taken to the same places of this level; except a win, which only the
  // planned level gives.
  std::map<std::string, std::string> out;
  if (auto it = _edges.find(state); it != _edges.end()) out = it->second;
  const std::string level = LevelOf(state);
  for (const auto& [other, edges] : _edges) {
    if (other == state || ScreenOf(other) != ScreenOf(state)) continue;
    for (const auto& [a, to] : edges)
      if (a != Win && !out.count(a) && !_blocked.count({state, a}))
        out[a] = LevelOf(to) == LevelOf(other) && !level.empty() ? ScreenOf(to) + level : to;
  }
  return out;
}

std::vector<std::string> ButtonWalker::ActionsSeen(const std::string& state,
                                                   const std::map<std::string, std::vector<std::string>>& seen) const {
  if (auto it = seen.find(state); it != seen.end()) return it->second;
  for (const auto& [other, actions] : seen)
    if (ScreenOf(other) == ScreenOf(state)) {
      std::vector<std::string> out;
      for (const std::string& a : actions)
        if (a != Win) out.push_back(a);
      return out;
    }
  return {};
}

bool ButtonWalker::Do(const std::string& action, const std::vector<Button*>& clickable) {
  if (action == Win || action == Lose) return PlayLevel(action == Win);
  if (action == Back) {
    _player.Escape();
    return _player.Step(1);
  }
  for (Button* b : clickable)
    if (b->Owner().Path() == action) return Click(*b);
  return true;
}

ButtonWalker::Result ButtonWalker::Walk(int maxSteps) {
  std::map<std::string, std::vector<std::string>> actionsOf;
  std::set<std::string> looked;  // states visited again, to see what came later (the banner)
  int idle = 0;                  // waits in a row with nothing to do
  bool ok = Settle();
  for (; ok && _result.steps < maxSteps; ++_result.steps) {
    // A screen not seen before is looked at first (the frame drawn for it may change it).
    if (_renderer && _checked.insert(State(Clickable())).second && !(ok = Look())) break;
    const std::vector<Button*> clickable = Clickable();
    const std::string state = State(clickable);
    if (_renderer) _checked.insert(state);
    const std::vector<std::string> actions = Actions(clickable);
    actionsOf[state] = actions;
    std::string action;
    for (const Button* b : clickable)
      if (!_clicked.count(b->Owner().Path())) {
        action = b->Owner().Path();
        break;
      }
    if (action.empty())
      for (const std::string& a : actions)
        if (!_tried.count({ScreenOf(state), a})) {
          action = a;
          break;
        }
    if (action.empty()) {
      bool everything = true;
      for (const std::string& b : AllButtons()) everything &= _clicked.count(b) > 0;
      if (everything) break;
      // The first step of the shortest known way to a screen with something untried; when
      // there is none, to a screen not looked at again yet.
      auto untried = [&](const std::string& s) {
        for (const std::string& a : ActionsSeen(s, actionsOf))
          if (!_tried.count({ScreenOf(s), a})) return true;
        return false;
      };
      for (int pass = 0; pass < 2 && action.empty(); ++pass) {
        std::map<std::string, std::string> firstStep{{state, ""}};
        std::deque<std::string> queue{state};
        while (!queue.empty() && action.empty()) {
          const std::string s = queue.front();
          queue.pop_front();
          if (s != state && (pass == 0 ? untried(s) : !looked.count(s))) {
            action = firstStep[s];
            break;
          }
          for (const auto& [a, to] : EdgesOf(s))
            if (!firstStep.count(to)) {
              firstStep[to] = s == state ? a : firstStep[s];
              queue.push_back(to);
            }
        }
      }
      if (action.empty()) {
        // Some screens go by themselves (an advert, the tutorial): give them time first.
        if (idle++ < IdleWaits) {
          ok = _player.Step(IdleFrames) && Settle();
          continue;
        }
        _result.stuck = true;
        break;
      }
    }
    looked.insert(state);
    if (std::find(actions.begin(), actions.end(), action) == actions.end()) {
      // A route made of what other levels did that this one cannot do: forget that way.
      _edges[state].erase(action);
      _blocked.insert({state, action});
      continue;
    }
    idle = 0;
    ok = Do(action, clickable) && Settle();
    if (!ok) break;
    _tried.insert({ScreenOf(state), action});
    _edges[state][action] = State(Clickable());
  }
  _result.frames = _player.Frames();
  std::vector<std::string> all = AllButtons();
  for (const std::string& b : all)
    if (!_clicked.count(b)) _result.never.push_back(b);
  if (!_won && _winPlan.size()) _result.never.push_back(Win);
  if (!_lost && LevelManager::Instance() && LevelManager::Instance()->GetNumberOfLevels() > 0)
    _result.never.push_back(Lose);
  return _result;
}

int RunButtonWalk(const AppOptions& options) {
  // The plan that wins the first level comes first, from runs of the validator's own.
  std::string temp, why;
  AppOptions base = ValidationBase(options, temp, why);
  if (temp.empty()) {
    Log::Error("WALK: cannot make a folder for the validator's runs (" + why + ")");
    return 1;
  }
  base.config.clear();
  base.trace.clear();
  base.input.clear();
  constexpr int WinLevel = 1;
  LevelValidator validator(base);
  LevelValidator::Report plan;
  const bool levels = validator.LevelCount() >= WinLevel;
  if (levels) plan = validator.Validate(WinLevel);
  std::error_code ec;
  std::filesystem::remove_all(temp, ec);
  if (levels && !plan.Won()) {
    Log::Error("WALK: [level " + std::to_string(WinLevel) + "] no way to win it was found");
    return 1;
  }

  AppOptions o = options;
  o.headless = true;
  o.level = 0;
  o.input.clear();
  GameApp app(o);
  std::string error;
  if (!app.Start(error)) return 1;
  // Every level open, so that every level button takes its click; the level manager has its
  // list after the first frame.
  if (!app.StepFrame()) return 1;
  if (SettingsStore* store = SettingsStore::Instance(); store && LevelManager::Instance())
    for (int n = 1; n <= LevelManager::Instance()->GetNumberOfLevels(); ++n)
      if (LevelManager::LoadLevel(n) == 0) store->SetInt(LevelManager::GetLevelKey(n), 1);
  ButtonWalker walker(app, WinLevel, plan.Plan);
  // Headless, the renderer only draws the frames the walk looks at.
  Renderer2D* renderer = app.GetHost().GetSystem<Renderer2D>();
  if (!renderer) renderer = &app.GetHost().AddSystem<Renderer2D>();
  if (!renderer->Ready()) {
    Log::Error("WALK: cannot draw the screens to look at them");
    return 1;
  }
  walker.LookWith(*renderer, options.walkPictures);
  const ButtonWalker::Result r = walker.Walk(2000);
  for (const std::string& b : r.clicked) std::printf("walk: clicked %s\n", b.c_str());
  for (const std::string& b : r.never) std::printf("walk: never clicked %s\n", b.c_str());
  std::printf("walk: %zu buttons clicked, %zu not, in %d steps and %.1f s of game time; %d screens looked at at %dx%d, "
              "%zu faults found; %d error lines\n",
              r.clicked.size(), r.never.size(), r.steps, app.GetHost().GetClock().Time(), r.screens, o.windowWidth,
              o.windowHeight, r.findings.size(), app.ErrorLines());
  if (r.stuck && !r.never.empty()) std::printf("walk: nothing was left to try\n");
  return r.never.empty() && app.ErrorLines() == 0 ? 0 : 1;
}
