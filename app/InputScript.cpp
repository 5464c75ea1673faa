#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/JsonDepth.h"
#include "platform/core/PhysicalLimits.h"
#include "platform/core/TextFile.h"
#include "platform/render/Screen.h"

namespace {
using Json = nlohmann::json;

// A number that fits a float: 1e300 would be undefined behaviour when narrowed.
bool IsFloat(const Json& j) {
  return j.is_number() && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}

// Screen pixels either way: far off any window, yet a point the camera turns into a finite
// world point at any zoom.
constexpr double MaxScreenCoordinate = 1e6;

bool IsScreen(const Json& j) { return j.is_number() && std::fabs(j.get<double>()) <= MaxScreenCoordinate; }

// Reads [x, y] of world metres ("world", "pull"), each within the bounds of positions in
// content. `shape` is the line's error when it is no such pair; past the bounds it is
// followed by the value found.
bool ReadWorld(const Json& value, Vec2& out, const std::string& shape, std::string& why) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
    why = shape;
    return false;
  }
  for (const Json& n : value) {
    if (std::fabs(n.get<double>()) <= PhysicalLimits::MaxCoordinate) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", n.get<double>());
    why = shape + ", each within " + std::to_string(static_cast<int>(PhysicalLimits::MaxCoordinate)) +
          " m either way: found " + text;
    return false;
  }
  out = {value[0].get<float>(), value[1].get<float>()};
  return true;
}

// Reads [x, y] (or x and y keys) from a line.
bool ReadPoint(const Json& line, Vec2& out, bool& world, std::string& why) {
  if (auto w = line.find("world"); w != line.end()) {
    world = true;
    return ReadWorld(*w, out, "\"world\" must be [x, y]", why);
  }
  auto x = line.find("x"), y = line.find("y");
  if (x == line.end() || y == line.end() || !IsScreen(*x) || !IsScreen(*y)) {
    why = "a pointer action needs numbers \"x\" and \"y\" (pixels, each within 1000000 either way) or "
          "\"world\":[x, y]";
    return false;
  }
  out = {x->get<float>(), y->get<float>()};
  world = false;
  return true;
}

// The keys a script may press: the game's two, the editor's, then the keys of play, which
// are held (PlayKeyBase + the PlayKey).
constexpr int PlayKeyBase = 100;
constexpr std::pair<const char*, int> ScriptKeys[] = {{"escape", -2}, {"m", -1},
                                                       {"r", static_cast<int>(EditKey::R)},
                                                       {"delete", static_cast<int>(EditKey::Delete)},
                                                       {"backspace", static_cast<int>(EditKey::Backspace)},
                                                       {"z", static_cast<int>(EditKey::Z)},
                                                       {"y", static_cast<int>(EditKey::Y)},
                                                       {"up", PlayKeyBase + static_cast<int>(PlayKey::Up)},
                                                       {"down", PlayKeyBase + static_cast<int>(PlayKey::Down)},
                                                       {"left", PlayKeyBase + static_cast<int>(PlayKey::Left)},
                                                       {"right", PlayKeyBase + static_cast<int>(PlayKey::Right)},
                                                       {"tab", PlayKeyBase + static_cast<int>(PlayKey::Tab)},
                                                       {"enter", PlayKeyBase + static_cast<int>(PlayKey::Enter)},
                                                       {"space", PlayKeyBase + static_cast<int>(PlayKey::Space)}};
constexpr const char* KeyNames =
    "\"escape\", \"m\", \"r\", \"delete\", \"backspace\", \"z\", \"y\", \"up\", \"down\", \"left\", \"right\", "
    "\"tab\", \"enter\", \"space\"";

// The pad's buttons and axes by the names SDL's controller mappings give them.
constexpr std::pair<const char*, PadButton> PadButtons[] = {
    {"a", PadButton::A},           {"b", PadButton::B},
    {"x", PadButton::X},           {"y", PadButton::Y},
    {"back", PadButton::Back},     {"start", PadButton::Start},
    {"leftshoulder", PadButton::LeftShoulder}, {"rightshoulder", PadButton::RightShoulder},
    {"dpup", PadButton::DpadUp},   {"dpdown", PadButton::DpadDown},
    {"dpleft", PadButton::DpadLeft}, {"dpright", PadButton::DpadRight}};
constexpr std::pair<const char*, PadAxis> PadAxes[] = {
    {"leftx", PadAxis::LeftX},   {"lefty", PadAxis::LeftY},   {"rightx", PadAxis::RightX},
    {"righty", PadAxis::RightY}, {"lefttrigger", PadAxis::LeftTrigger}, {"righttrigger", PadAxis::RightTrigger}};

template <typename T, size_t N>
const std::pair<const char*, T>* Named(const std::pair<const char*, T> (&table)[N], const Json& name) {
  for (const auto& entry : table)
    if (name == entry.first) return &entry;
  return nullptr;
}

// A "pad" line: "added", "removed", "down"/"up"/"press" with a "button", "axis" with an
// "axis" and a "value".
bool ReadPad(const Json& line, const Json& what, uint8_t& kind, uint8_t& code, float& value, std::string& why) {
  // In the order of InputScript::PadAction.
  static const char* const kinds[] = {"added", "removed", "down", "up", "press", "axis"};
  const auto k = std::find_if(std::begin(kinds), std::end(kinds), [&](const char* n) { return what == n; });
  if (k == std::end(kinds)) {
    why = "\"pad\" is \"added\", \"removed\", \"down\", \"up\", \"press\" or \"axis\"";
    return false;
  }
  kind = static_cast<uint8_t>(k - std::begin(kinds));
  const bool button = kind >= 2 && kind <= 4, axis = kind == 5;
  if (button != line.contains("button") || axis != line.contains("axis") || axis != line.contains("value")) {
    why = "a pad's \"down\", \"up\" and \"press\" name a \"button\"; its \"axis\" names an \"axis\" and a \"value\"; "
          "\"added\" and \"removed\" neither";
    return false;
  }
  if (button) {
    const auto* b = Named(PadButtons, line["button"]);
    if (!b) {
      why = "a pad's \"button\" is one of a, b, x, y, back, start, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright";
      return false;
    }
    code = static_cast<uint8_t>(b->second);
  }
  if (axis) {
    const auto* a = Named(PadAxes, line["axis"]);
    if (!a || !IsFloat(line["value"])) {
      why = "a pad's \"axis\" is one of leftx, lefty, rightx, righty, lefttrigger, righttrigger, with a number \"value\"";
      return false;
    }
    code = static_cast<uint8_t>(a->second);
    value = line["value"].get<float>();
  }
  return true;
}

// ["shift", "ctrl", "alt"], any of them, as KeyModifier bits.
bool ReadModifiers(const Json& list, uint8_t& out, std::string& why) {
  static const std::pair<const char*, KeyModifier> names[] = {{"shift", ModShift}, {"ctrl", ModCtrl}, {"alt", ModAlt}};
  out = 0;
  bool ok = list.is_array();
  // A value that is no list is swapped for an empty one, so the loop is skipped and the shared
  // error below reports it. An empty list is valid and gives no bits.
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
      if (!IsScreen(*it)) return false;
      v = it->get<float>();
      return true;
    };
    auto id = t.find("id");
    const bool idFits = id != t.end() && id->is_number_integer() &&
                        id->get<int64_t>() >= std::numeric_limits<int>::min() &&
                        id->get<int64_t>() <= std::numeric_limits<int>::max();
    if (!idFits || !num("x", touch.Position.x, true) || !num("y", touch.Position.y, true) ||
        !num("dx", touch.DeltaPosition.x, false) || !num("dy", touch.DeltaPosition.y, false)) {
      why = "a touch needs a whole number \"id\" and numbers \"x\", \"y\" and may have \"dx\", \"dy\" (pixels, each "
            "within 1000000 either way)";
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
      if (key == "frame" || key == "x" || key == "y" || key == "world" || key == "mods" || key == "shown" || key == "text" ||
          key == "button" ||
          key == "axis" || key == "value")
        continue;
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
        if (!ReadWorld(value, a.point, "\"pull\" is a world offset [dx, dy]", why)) return fail(why);
        a.kind = Kind::Pull;
      } else if (key == "release" || key == "tap" || key == "quit") {
        if (value != true) return fail("\"" + key + "\" must be true");
        a.kind = key == "release" ? Kind::Release : key == "tap" ? Kind::Tap : Kind::Quit;
      } else if (key == "key" || key == "keydown" || key == "keyup") {
        const auto* k = Named(ScriptKeys, value);
        if (!k) return fail("\"" + key + "\" is one of " + KeyNames);
        if (key != "key" && k->second < PlayKeyBase)
          return fail("\"" + key + "\" is for the keys that are held: up, down, left, right, tab, enter, space");
        a.kind = key == "key" ? Kind::Key : key == "keydown" ? Kind::KeyDown : Kind::KeyUp;
        a.code = k->second;
        if (auto mods = line.find("mods"); mods != line.end() && !ReadModifiers(*mods, a.modifiers, why)) return fail(why);
      } else if (key == "pad") {
        a.kind = Kind::Pad;
        uint8_t padAction = 0;
        if (!ReadPad(line, value, padAction, a.padCode, a.value, why)) return fail(why);
        a.padAction = static_cast<PadAction>(padAction);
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
      return fail(
          "each line has exactly one action (pointer, click, press, pull, release, tap, touches, key, keydown, keyup, pad, hold, "
          "until, quit)");
    if (a.kind != Kind::Key && a.kind != Kind::KeyDown && line.contains("mods"))
      return fail("\"mods\" belong to \"key\" and \"keydown\" lines only");
    if (a.kind != Kind::Pad && (line.contains("button") || line.contains("axis") || line.contains("value")))
      return fail("\"button\", \"axis\" and \"value\" belong to \"pad\" lines only");
    if (auto shown = line.find("shown"); shown != line.end()) {
      if (a.kind != Kind::Until || !shown->is_boolean()) return fail("\"shown\" is true or false, on \"until\" lines only");
      a.shown = shown->get<bool>();
    }
    if (auto text = line.find("text"); text != line.end()) {
      // A few words of a screen's line: a bound keeps a script's wait from holding a novel.
      if (a.kind != Kind::Until || !a.shown || !text->is_string() || text->get_ref<const std::string&>().empty() ||
          text->get_ref<const std::string&>().size() > MaxUntilText)
        return fail("\"text\" is 1 to " + std::to_string(MaxUntilText) +
                    " bytes, on \"until\" lines that wait for an element shown");
      a.text = text->get<std::string>();
    }
    if (a.kind != Kind::Pointer && (line.contains("x") || line.contains("y") || line.contains("world")))
      return fail("positions belong to \"pointer\" lines only");
    _actions.push_back(std::move(a));
  }
  std::stable_sort(_actions.begin(), _actions.end(), [](const Action& a, const Action& b) { return a.frame < b.frame; });
  return true;
}

void InputScript::ApplyPad(const Action& a, uint64_t frame, Input& input) {
  switch (a.padAction) {
    case PadAction::Added: input.QueuePadAdded(); break;
    case PadAction::Removed: input.QueuePadRemoved(); break;
    case PadAction::Down:
    case PadAction::Up: input.QueuePadButton(static_cast<PadButton>(a.padCode), a.padAction == PadAction::Down); break;
    case PadAction::Press:
      input.QueuePadButton(static_cast<PadButton>(a.padCode), true);
      _followups.push_back({frame + 1, PointerAction::Up, {}, false, -1, a.padCode});
      break;
    case PadAction::Axis: input.QueuePadAxis(static_cast<PadAxis>(a.padCode), a.value); break;
  }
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
      if (it->playKey >= 0) input.QueueKey(static_cast<PlayKey>(it->playKey), false, 0);
      else if (it->padButton >= 0) input.QueuePadButton(static_cast<PadButton>(it->padButton), false);
      else queue(it->action, it->point, it->world);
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
        if (a.code == -2) input.QueuePauseKey();
        else if (a.code == -1) input.QueueMuteKey();
        else if (a.code < PlayKeyBase) input.QueueKey(static_cast<EditKey>(a.code), a.modifiers);
        else {
          // A key of play is pressed and let go a frame later, as a click is.
          input.QueueKey(static_cast<PlayKey>(a.code - PlayKeyBase), true, a.modifiers);
          _followups.push_back({frame + 1, PointerAction::Up, {}, false, a.code - PlayKeyBase});
        }
        break;
      }
      case Kind::KeyDown:
      case Kind::KeyUp:
        input.QueueKey(static_cast<PlayKey>(a.code - PlayKeyBase), a.kind == Kind::KeyDown, a.modifiers);
        break;
      case Kind::Pad: ApplyPad(a, frame, input); break;
      case Kind::Hold: input.SetModifiersHeld(a.modifiers); break;
      case Kind::Until: {
        Vec2 center;
        std::string value;
        if (!a.text.empty()) {
          if (hooks.elementText && hooks.elementText(a.path, value) && value.find(a.text) != std::string::npos) break;
        } else if ((hooks.elementCenter && hooks.elementCenter(a.path, center)) == a.shown) {
          break;
        }
        // Not yet: this line and every later one wait a frame.
        ++_delay;
        return result;
      }
      case Kind::Quit: result = Result::Quit; break;
    }
  }
  return result;
}
