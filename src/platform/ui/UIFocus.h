#pragma once
// Moving among buttons without a pointer. The arrows, the d-pad and Tab (Shift+Tab back) move
// a focus from button to button (and slider) of the screen shown; A, Enter or Space chooses the
// focused button when let go, as a pointer's release clicks; Left and Right move a focused
// slider's value by SliderStep. The order is the buttons' places on screen: rows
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
#include "platform/ui/Slider.h"
#include "platform/ui/Widgets.h"

class UIFocus final : public HostSystem {
 public:
  static UIFocus* Find();

  static constexpr float SliderStep = 0.1f;  // of a slider's range, per press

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
  // The focused button or slider while the ring shows, else null.
  UIElement* Focused() const;
  // A button was chosen by the keys or the pad in this frame (its release is no tap for play).
  static bool ChoseThisFrame();

  void OnInput() override;

 private:
  // The elements that can take the focus, in focus order, into _items.
  void Collect();
  bool Focusable(const UIElement& element) const;
  void FocusOn(UIElement* element);
  // A focused button that went away is remembered, so that when its screen comes back (a
  // panel over it closed, Back from the screen it opened) the focus goes back to it.
  void Remember(UIElement* element);
  // The index in _items of the newest remembered element there, or -1.
  int Recalled() const;

  Ref<UIElement> _focused;
  Ref<Button> _pressed;  // the chooser went down on it
  std::array<Ref<UIElement>, 4> _history;  // a screen, the one it opened, a panel over that: enough
  bool _keyMode = false;  // the keys or the pad were used after the pointer
  bool _suspended = false;
  uint64_t _choseFrame = 0;
  // Reused from frame to frame.
  std::vector<Canvas*> _canvases;
  std::vector<Button*> _buttons;
  std::vector<Slider*> _sliders;
  std::vector<UIElement*> _items;
  std::vector<UIElement*> _ordered;
  std::vector<UIRect> _rects;
  std::vector<UIRect> _orderedRects;
  std::vector<int> _order;
};
