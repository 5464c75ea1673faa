#pragma once
// Makes the interface respond to the pointer: it answers the input's "is the pointer over the
// interface?" and turns a press and release on the same interactable button into a click.
// Add it after the Input system, so that it reads the frame's pointer state:
//   host.AddSystem<Input>(); host.AddSystem<UISystem>();
#include <vector>

#include "platform/core/Host.h"
#include "platform/ui/Widgets.h"

class UISystem final : public HostSystem {
 public:
  // Checks the click bindings of every button of each scene that loads.
  UISystem();
  ~UISystem() override;
  static UISystem* Find();

  // The topmost element that catches the pointer at a screen point, or null. Canvases with a
  // higher sorting order come first; within one, later children are on top of earlier ones
  // and of their parents.
  UIElement* HitTest(Vec2 screen) const;
  // The button a press at the screen point lands on (the element hit or the nearest button
  // above it), or null.
  Button* ButtonAt(Vec2 screen) const;
  // Whether a click on the button would run: it is interactable, and so is every view it is in.
  static bool TakesClicks(const Button& button);
  // Whether a click on it would run its refused-click actions instead (a locked level says no).
  static bool RefusesClicks(const Button& button);

  void OnInput() override;

  // Screen pixels per canvas unit for every canvas; 0 (the default) lets each canvas take it
  // from the screen's size (Canvas::ScaleFactor). A host that knows better sets it: a window
  // (the desktop's or the browser's canvas), from its size and pixel ratio through
  // Canvas::WindowScale, so that texts stay readable in a small window or on a phone.
  float ScaleFactor() const { return _scaleFactor; }
  void SetScaleFactor(float pixelsPerUnit) { _scaleFactor = pixelsPerUnit > 0 ? pixelsPerUnit : 0.0f; }

 private:
  UIElement* HitIn(const SceneObject& object, Vec2 screen) const;
  void Register();

  mutable std::vector<Canvas*> _canvases;  // reused between hit tests
  Ref<Button> _pressed;
  int _hitTestId = -1;
  uint64_t _clickFrame = 0;  // the frame of the last click
  Host* _host = nullptr;
  Event<>::Token _sceneLoaded;
  float _scaleFactor = 0;
};

// Registers the interface components so that content can name them.
void RegisterUIClasses();
