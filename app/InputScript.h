#pragma once
// The input script of a headless run: JSON Lines, one action a line, each acting at the start
// of the frame its "frame" names (frames count from 1). See docs/command-line.md.
//
//   {"frame":10,"pointer":"down","x":640,"y":360}    also "move" and "up"; "world":[x,y]
//   {"frame":10,"click":"Canvas/StartView/Episode1"} press on the element's centre, release next frame
//   {"frame":10,"pull":[-1.2,-0.4]}                  press on the waiting bird, drag it by that offset
//   {"frame":12,"release":true}                      let go where the pointer is
//   {"frame":10,"tap":true}                          press and release at the centre of the screen
//   {"frame":10,"touches":[{"id":0,"phase":"moved","x":600,"y":300,"dx":-5,"dy":0}]}
//   {"frame":10,"press":"Canvas/EditorView/Palette/pig"} press on the element's centre, no release
//   {"frame":10,"key":"escape"}                      a key goes down: "escape", "m", "r", "delete",
//                                                    "backspace", "z" or "y"
//   {"frame":10,"key":"z","mods":["ctrl","shift"]}   with modifier keys held ("shift", "ctrl", "alt")
//   {"frame":10,"key":"right"}                       also "up", "down", "left", "tab", "enter", "space":
//                                                    pressed, let go on the next frame
//   {"frame":10,"keydown":"left"}                    held until {"frame":40,"keyup":"left"}
//   {"frame":10,"pad":"added"}                       a gamepad plugged in (also "removed")
//   {"frame":10,"pad":"down","button":"a"}           also "up"; "press": down, up on the next frame
//   {"frame":10,"pad":"axis","axis":"leftx","value":-0.8}  the axis stays there until moved
//   {"frame":10,"hold":["ctrl"]}                     modifier keys held from this frame on ([]: none)
//   {"frame":10,"until":"Canvas/EditorView/Proven"}  wait here until that element is shown;
//                                                    every later line waits as long
//   {"frame":10,"until":"Canvas/EditorView/ProveTrack","shown":false}  ...until it is gone
//   {"frame":10,"until":"Canvas/GameOver/Online","text":"RANK"}  ...until its text holds that
//   {"frame":10,"quit":true}
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

class InputScript {
 public:
  // The most an "until" line's "text" may hold, in bytes.
  static constexpr size_t MaxUntilText = 256;
  // What the script asks of the game, which the program answers.
  struct Hooks {
    // The screen centre of the interface element at `path`; false when there is none.
    std::function<bool(std::string_view path, Vec2& screen)> elementCenter;
    // What the text at `path` shows; false when no text is shown there.
    std::function<bool(std::string_view path, std::string& value)> elementText;
    // The world positions of the bird waiting on the slingshot and of the slingshot's wait
    // point; false when no bird waits.
    std::function<bool(Vec2& bird, Vec2& wait)> pullPoints;
  };
  enum class Result { Continue, Quit, Error };

  // Reads a script; on a bad line, `error` names the file and the line and says what is wrong.
  bool Load(const std::string& file, std::string& error);
  bool Parse(const std::string& text, const std::string& name, std::string& error);

  // Queues the actions of `frame` (call it before the frame runs). An action that cannot be
  // carried out (a click on a missing element) is an error naming its line.
  Result Apply(uint64_t frame, Input& input, const Hooks& hooks, std::string& error);

  size_t ActionCount() const { return _actions.size(); }
  uint64_t LastFrame() const { return (_actions.empty() ? 0 : _actions.back().frame) + _delay; }
  // Frames the script has waited at "until" lines so far.
  uint64_t Delay() const { return _delay; }

 private:
  enum class PadAction : uint8_t { Added, Removed, Down, Up, Press, Axis };  // in the order of their names
  enum class Kind { Pointer, Click, Press, Pull, Release, Tap, Touches, Key, KeyDown, KeyUp, Pad, Hold, Until, Quit };
  struct Action {
    uint64_t frame = 0;
    int line = 0;
    Kind kind = Kind::Pointer;
    PointerAction pointer = PointerAction::Down;
    bool world = false;
    Vec2 point;  // screen pixels, a world point, or the pull offset
    std::string path;
    std::vector<Touch> touches;
    uint8_t modifiers = 0;  // KeyModifier bits of a key or a hold
    bool shown = true;      // what an "until" waits for: the element shown, or gone
    std::string text;       // ...or, when set, a text shown there that holds this
    int code = 0;           // a key's: see ScriptKeys in the source
    PadAction padAction = PadAction::Added;
    uint8_t padCode = 0;    // the PadButton or PadAxis
    float value = 0;        // an axis's position
  };
  // Something a frame's action leaves for a later frame (the release of a click or a tap).
  struct Followup {
    uint64_t frame;
    PointerAction action;
    Vec2 point;
    bool world;
    int playKey = -1;    // a key of play let go instead
    int padButton = -1;  // a pad's button let go instead
  };
  void ApplyPad(const Action& a, uint64_t frame, Input& input);

  std::string _name;
  std::vector<Action> _actions;  // in frame order, then line order
  size_t _next = 0;
  std::vector<Followup> _followups;
  uint64_t _delay = 0;  // frames waited at "until" lines: later lines act that much later
  Vec2 _lastPoint;  // where the pointer was last put, for a release
  bool _lastWorld = false;
};
