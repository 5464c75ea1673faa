#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/JsonDepth.h"
#include "platform/core/TextFile.h"
#include "platform/render/Screen.h"

namespace {
using Json = nlohmann::json;

// A number that fits a float: 1e300 would be undefined behaviour when narrowed.
bool IsFloat(const Json& j) {
  return j.is_number() && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}

// Reads [x, y] (or x and y keys) from a line; `what` names it in errors.
bool ReadPoint(const Json& line, Vec2& out, bool& world, std::string& why) {
  if (auto w = line.find("world"); w != line.end()) {
    if (!w->is_array() || w->size() != 2 || !IsFloat((*w)[0]) || !IsFloat((*w)[1])) {
      why = "\"world\" must be [x, y]";
      return false;
    }
    out = {(*w)[0].get<float>(), (*w)[1].get<float>()};
    world = true;
    return true;
  }
  auto x = line.find("x"), y = line.find("y");
  if (x == line.end() || y == line.end() || !IsFloat(*x) || !IsFloat(*y)) {
    why = "a pointer action needs numbers \"x\" and \"y\" or \"world\":[x, y]";
    return false;
  }
  out = {x->get<float>(), y->get<float>()};
  world = false;
  return true;
}

// The keys a script may press: the game's two, then the editor's.
constexpr std::pair<const char*, int> ScriptKeys[] = {{"escape", -2}, {"m", -1},
                                                       {"r", static_cast<int>(EditKey::R)},
                                                       {"delete", static_cast<int>(EditKey::Delete)},
                                                       {"backspace", static_cast<int>(EditKey::Backspace)},
                                                       {"z", static_cast<int>(EditKey::Z)},
                                                       {"y", static_cast<int>(EditKey::Y)}};

// ["shift", "ctrl", "alt"], any of them, as KeyModifier bits.
bool ReadModifiers(const Json& list, uint8_t& out, std::string& why) {
  static const std::pair<const char*, KeyModifier> names[] = {{"shift", ModShift}, {"ctrl", ModCtrl}, {"alt", ModAlt}};
  out = 0;
  bool ok = list.is_array();
  for (const auto& m : ok ? list : Json::array()) {
    auto it = std::find_if(std::begin(names), std::end(names), [&](const auto& n) { return m == n.first; });
    if (it == std::end(names)) ok = false;
    else out |= it->second;
  }
  if (!ok) why = "modifier keys are a list of \"shift\", \"ctrl\" and \"alt\"";
  return ok;
}

bool ReadTouches(const Json& list, std::vector<Touch>& out, std::string& why) {
  static const std::pair<const char*, TouchPhase> phases[] = {{"began", TouchPhase::Began},
                                                             {"moved", TouchPhase::Moved},
                                                             {"stationary", TouchPhase::Stationary},
                                                             {"ended", TouchPhase::Ended},
                                                             {"cancelled", TouchPhase::Cancelled}};
  if (!list.is_array()) {
    why = "\"touches\" must be an array";
    return false;
  }
  for (const auto& t : list) {
    if (!t.is_object()) {
      why = "each touch must be an object";
      return false;
    }
    Touch touch;
    auto num = [&](const char* key, float& v, bool required) {
      auto it = t.find(key);
      if (it == t.end()) return !required;
      if (!IsFloat(*it)) return false;
      v = it->get<float>();
      return true;
    };
    auto id = t.find("id");
    const bool idFits = id != t.end() && id->is_number_integer() &&
                        id->get<int64_t>() >= std::numeric_limits<int>::min() &&
                        id->get<int64_t>() <= std::numeric_limits<int>::max();
    if (!idFits || !num("x", touch.Position.x, true) || !num("y", touch.Position.y, true) ||
        !num("dx", touch.DeltaPosition.x, false) || !num("dy", touch.DeltaPosition.y, false)) {
      why = "a touch needs a whole number \"id\" and numbers \"x\", \"y\" and may have \"dx\", \"dy\"";
      return false;
    }
    touch.FingerId = static_cast<int>(id->get<int64_t>());
    auto phase = t.find("phase");
    bool known = false;
    if (phase != t.end() && phase->is_string()) {
      for (const auto& [name, value] : phases) {
        if (*phase == name) {
          touch.Phase = value;
          known = true;
        }
      }
    }
    if (!known) {
      why = "a touch's \"phase\" is one of began, moved, stationary, ended, cancelled";
      return false;
    }
    out.push_back(touch);
  }
  return true;
}
}  // namespace

bool InputScript::Load(const std::string& file, std::string& error) {
  std::string text, why;
  if (!TextFile::Read(file, TextFile::ScriptLimit, text, why)) {
    error = "INPUT: [" + file + "] the input script " + why;
    return false;
  }
  return Parse(text, file, error);
}

bool InputScript::Parse(const std::string& text, const std::string& name, std::string& error) {
  _name = name;
  _actions.clear();
  _next = 0;
  _delay = 0;
  _followups.clear();
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    if (raw.find_first_not_of(" \t\r") == std::string::npos) continue;  // blank lines are fine
    auto fail = [&](const std::string& why) {
      error = "INPUT: [" + name + ":" + std::to_string(number) + "] " + why;
      return false;
    };
    Json line;
    if (std::string deep; !JsonDepthAllowed(raw, deep)) return fail(deep);
    try {
      line = Json::parse(raw);
    } catch (const Json::exception& e) {  // parse errors, and numbers out of range ("1e999")
      return fail(std::string("not valid JSON: ") + e.what());
    }
    if (!line.is_object()) return fail("each line must be a JSON object");
    auto frame = line.find("frame");
    if (frame == line.end() || !frame->is_number_integer() || frame->get<int64_t>() < 1)
      return fail("each line needs a \"frame\", a whole number from 1");
    Action a;
    a.frame = frame->get<uint64_t>();
    a.line = number;
    std::string why;
    int actions = 0;
    for (const auto& item : line.items()) {
      // Named references, not a structured binding: clang 14 cannot capture those in lambdas.
      const std::string& key = item.key();
      const auto& value = item.value();
      if (key == "frame" || key == "x" || key == "y" || key == "world" || key == "mods" || key == "shown") continue;
      ++actions;
      if (key == "pointer") {
        static const std::pair<const char*, PointerAction> kinds[] = {
            {"down", PointerAction::Down}, {"move", PointerAction::Move}, {"up", PointerAction::Up}};
        auto it = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& k) { return value == k.first; });
        if (it == std::end(kinds)) return fail("\"pointer\" is \"down\", \"move\" or \"up\"");
        a.kind = Kind::Pointer;
        a.pointer = it->second;
        if (!ReadPoint(line, a.point, a.world, why)) return fail(why);
      } else if (key == "click" || key == "press" || key == "until") {
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
          return fail("\"" + key + "\" names an interface element by its object path");
        a.kind = key == "click" ? Kind::Click : key == "press" ? Kind::Press : Kind::Until;
        a.path = value.get<std::string>();
      } else if (key == "pull") {
        if (!value.is_array() || value.size() != 2 || !IsFloat(value[0]) || !IsFloat(value[1]))
          return fail("\"pull\" is a world offset [dx, dy]");
        a.kind = Kind::Pull;
        a.point = {value[0].get<float>(), value[1].get<float>()};
      } else if (key == "release" || key == "tap" || key == "quit") {
        if (value != true) return fail("\"" + key + "\" must be true");
        a.kind = key == "release" ? Kind::Release : key == "tap" ? Kind::Tap : Kind::Quit;
      } else if (key == "key") {
        auto it = std::find_if(std::begin(ScriptKeys), std::end(ScriptKeys), [&](const auto& k) { return value == k.first; });
        if (it == std::end(ScriptKeys))
          return fail("\"key\" is one of \"escape\", \"m\", \"r\", \"delete\", \"backspace\", \"z\", \"y\"");
        a.kind = Kind::Key;
        a.path = value.get<std::string>();
        if (auto mods = line.find("mods"); mods != line.end() && !ReadModifiers(*mods, a.modifiers, why)) return fail(why);
      } else if (key == "hold") {
        a.kind = Kind::Hold;
        if (!ReadModifiers(value, a.modifiers, why)) return fail(why);
      } else if (key == "touches") {
        a.kind = Kind::Touches;
        if (!ReadTouches(value, a.touches, why)) return fail(why);
      } else {
        return fail("unknown key '" + key + "'");
      }
    }
    if (actions != 1)
      return fail("each line has exactly one action (pointer, click, press, pull, release, tap, touches, key, hold, until, quit)");
    if (a.kind != Kind::Key && line.contains("mods")) return fail("\"mods\" belong to \"key\" lines only");
    if (auto shown = line.find("shown"); shown != line.end()) {
      if (a.kind != Kind::Until || !shown->is_boolean()) return fail("\"shown\" is true or false, on \"until\" lines only");
      a.shown = shown->get<bool>();
    }
    if (a.kind != Kind::Pointer && (line.contains("x") || line.contains("y") || line.contains("world")))
      return fail("positions belong to \"pointer\" lines only");
    _actions.push_back(std::move(a));
  }
  std::stable_sort(_actions.begin(), _actions.end(), [](const Action& a, const Action& b) { return a.frame < b.frame; });
  return true;
}

InputScript::Result InputScript::Apply(uint64_t frame, Input& input, const Hooks& hooks, std::string& error) {
  auto queue = [&](PointerAction action, Vec2 point, bool world) {
    if (world) input.QueuePointerAtWorld(action, point);
    else input.QueuePointer(action, point);
    _lastPoint = point;
    _lastWorld = world;
  };
  for (auto it = _followups.begin(); it != _followups.end();) {
    if (it->frame <= frame) {
      queue(it->action, it->point, it->world);
      it = _followups.erase(it);
    } else {
      ++it;
    }
  }
  Result result = Result::Continue;
  for (; _next < _actions.size() && _actions[_next].frame + _delay <= frame; ++_next) {
    const Action& a = _actions[_next];
    auto fail = [&](const std::string& why) {
      error = "INPUT: [" + _name + ":" + std::to_string(a.line) + "] " + why;
      ++_next;  // the run stops here; a caller that goes on anyway moves past the line
      return Result::Error;
    };
    switch (a.kind) {
      case Kind::Pointer: queue(a.pointer, a.point, a.world); break;
      case Kind::Click:
      case Kind::Press: {
        Vec2 center;
        if (!hooks.elementCenter || !hooks.elementCenter(a.path, center))
          return fail("no active interface element at '" + a.path + "'");
        queue(PointerAction::Down, center, false);
        if (a.kind == Kind::Click) _followups.push_back({frame + 1, PointerAction::Up, center, false});
        break;
      }
      case Kind::Pull: {
        Vec2 bird, wait;
        if (!hooks.pullPoints || !hooks.pullPoints(bird, wait)) return fail("no bird waits on the slingshot to pull");
        queue(PointerAction::Down, bird, true);
        _followups.push_back({frame + 1, PointerAction::Move, wait + a.point, true});
        break;
      }
      case Kind::Release: queue(PointerAction::Up, _lastPoint, _lastWorld); break;
      case Kind::Tap: {
        Vec2 center{Screen::Width() * 0.5f, Screen::Height() * 0.5f};
        queue(PointerAction::Down, center, false);
        _followups.push_back({frame + 1, PointerAction::Up, center, false});
        break;
      }
      case Kind::Touches: input.SetNextFrameTouches(a.touches); break;
      case Kind::Key: {
        const int key = std::find_if(std::begin(ScriptKeys), std::end(ScriptKeys), [&](const auto& k) { return a.path == k.first; })->second;
        if (key == -2) input.QueuePauseKey();
        else if (key == -1) input.QueueMuteKey();
        else input.QueueKey(static_cast<EditKey>(key), a.modifiers);
        break;
      }
      case Kind::Hold: input.SetModifiersHeld(a.modifiers); break;
      case Kind::Until: {
        Vec2 center;
        if ((hooks.elementCenter && hooks.elementCenter(a.path, center)) == a.shown) break;
        // Not yet: this line and every later one wait a frame.
        ++_delay;
        return result;
      }
      case Kind::Quit: result = Result::Quit; break;
    }
  }
  return result;
}
