#pragma once
// Moving among buttons without a pointer. The arrows, the d-pad and Tab (Shift+Tab back) move
// a focus from button to button of the screen shown; A, Enter or Space chooses the focused one
// when let go, as a pointer's release clicks. The order is the buttons' places on screen: rows
// from the top, then left to right within a row; Left/Right and Tab step along it, Up/Down go
// to the nearest button of the row above or below. The focus shows as a ring the renderer
// draws around the button.
//
// The ring is there once the keys or the pad were used, and goes at the pointer's next press;
// a screen that comes up meanwhile gets its first button focused, or the one focused when it
// was last left. While play takes the keys
// and the pad (the game says so with SetSuspended) the focus lets them be.
//
// Add it after the UISystem: host.AddSystem<UISystem>(); host.AddSystem<UIFocus>();
#include <array>
#include <vector>

#include "platform/core/Host.h"
#include "platform/ui/Widgets.h"

class UIFocus final : public HostSystem {
 public:
  static UIFocus* Find();

  // ---- the rules, on rectangles alone
  // Two rectangles are in one row when the centre of the lower one lies within the height of
  // the upper one. Gives the indices of `rects` in focus order.
  static void Order(const std::vector<UIRect>& rects, std::vector<int>& order);
  enum class Step { Next, Previous, Up, Down };
  // Where `step` goes from position `at` of `ordered` (rectangles already in focus order),
  // wrapping at the ends; -1 (nothing focused) goes to the first, or to the last going back.
  static int Move(const std::vector<UIRect>& ordered, int at, Step step);

  // ---- the running interface
  void SetSuspended(bool suspended);
  bool Suspended() const { return _suspended; }
  // The focused button while the ring shows, else null.
  Button* Focused() const;
  // A button was chosen by the keys or the pad in this frame (its release is no tap for play).
  static bool ChoseThisFrame();

  void OnInput() override;

 private:
  // The buttons that can take the focus, in focus order, into _buttons.
  void Collect();
  bool Focusable(const Button& button) const;
  void FocusOn(Button* button);
  // A focused button that went away is remembered, so that when its screen comes back (a
  // panel over it closed, Back from the screen it opened) the focus goes back to it.
  void Remember(Button* button);
  // The index in _buttons of the newest remembered button there, or -1.
  int Recalled() const;

  Ref<Button> _focused;
  Ref<Button> _pressed;  // the chooser went down on it
  std::array<Ref<Button>, 4> _history;  // a screen, the one it opened, a panel over that: enough
  bool _keyMode = false;  // the keys or the pad were used after the pointer
  bool _suspended = false;
  uint64_t _choseFrame = 0;
  // Reused from frame to frame.
  std::vector<Canvas*> _canvases;
  std::vector<Button*> _found;
  std::vector<Button*> _buttons;
  std::vector<UIRect> _rects;
  std::vector<UIRect> _orderedRects;
  std::vector<int> _order;
};
