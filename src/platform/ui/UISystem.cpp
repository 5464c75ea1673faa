#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Slider.h"

UISystem::UISystem() : _host(Host::CurrentOrNull()) {
  if (!_host) return;
  _sceneLoaded = _host->SceneLoaded.Subscribe([this] {
    std::vector<Button*> buttons;
    for (const auto& root : _host->Roots()) root->GetComponentsInChildren(buttons, true);
    for (Button* b : buttons) b->CheckBindings();
  });
}

UISystem::~UISystem() {
  if (_host) _host->SceneLoaded.Unsubscribe(_sceneLoaded);
  if (Input* input = Input::Find(); input && _hitTestId >= 0) input->RemoveUIHitTest(_hitTestId);
}

UISystem* UISystem::Find() { return Host::FindSystem<UISystem>(); }

void UISystem::Register() {
  // Called on every input step: an id below zero means not yet registered, so it tries again until
  // there is an Input, and then adds the test just once.
  if (_hitTestId >= 0) return;
  if (Input* input = Input::Find())
    _hitTestId = input->AddUIHitTest([this](Vec2 screen) {
      // A release that clicked a button ended over the interface, even if the click hid it.
      return _clickFrame == Time::Now().FrameCount() || HitTest(screen) != nullptr;
    });
}

UIElement* UISystem::HitIn(const SceneObject& object, Vec2 screen) const {
  // An inactive object hides its whole subtree from the pointer.
  if (!object.ActiveInHierarchy()) return nullptr;
  // Children go before the object's own elements because they lie over it. They are tried without
  // looking at the parent's rectangle, so a child that sticks out of its parent can still be hit.
  // The index is tested before it is lowered, so a count of 0 ends the loop instead of wrapping
  // round.
  for (size_t i = object.ChildCount(); i-- > 0;)
    if (UIElement* hit = HitIn(*object.Child(i), screen)) return hit;
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    auto* e = dynamic_cast<UIElement*>(object.ComponentAt(i));
    // An element that fails one of these tests lets the pointer through to whatever lies beneath
    // it.
    if (e && e->IsActiveAndEnabled() && e->RaycastTarget && e->ScreenRect().Contains(screen)) return e;
  }
  return nullptr;
}

UIElement* UISystem::HitTest(Vec2 screen) const {
  Host::Current().FindObjectsOfType(_canvases);
  // Highest order first, equal orders as found: an insertion sort, stable like
  // std::stable_sort but without the buffer that takes from the heap on every pointer press.
  for (size_t i = 1; i < _canvases.size(); ++i)
    for (size_t j = i; j > 0 && _canvases[j - 1]->SortingOrder < _canvases[j]->SortingOrder; --j)
      std::swap(_canvases[j - 1], _canvases[j]);
  for (const Canvas* canvas : _canvases) {
    if (!canvas->IsActiveAndEnabled()) continue;
    if (UIElement* hit = HitIn(canvas->Owner(), screen)) return hit;
  }
  return nullptr;
}

Button* UISystem::ButtonAt(Vec2 screen) const {
  UIElement* hit = HitTest(screen);
  return hit ? hit->Owner().GetComponentInParent<Button>() : nullptr;
}

namespace {
// Whether the button can be clicked at all: it is on, and every view it is in takes clicks.
bool Reachable(const Button& b) {
  if (!b.IsActiveAndEnabled()) return false;
  // The walk starts at the button's own object, so a view on that object counts too; one view that
  // is not interactable is enough to block the click.
  for (const SceneObject* o = &b.Owner(); o; o = o->Parent())
    if (const View* v = o->GetComponent<View>(); v && !v->Interactable) return false;
  return true;
}

}  // namespace

bool UISystem::TakesClicks(const Button& b) { return b.Interactable && Reachable(b); }

// Never true together with TakesClicks, as the two need opposite values of Interactable. A button
// that is not interactable and has no refused-click actions gets neither.
bool UISystem::RefusesClicks(const Button& b) { return !b.Interactable && !b.OnRefusedClick.empty() && Reachable(b); }

void UISystem::OnInput() {
  Register();
  if (Input::PointerPressed()) {
    Button* b = ButtonAt(Input::PointerPosition());
    // A press anywhere else clears the remembered button, so a press outside dragged onto a button
    // does not click it.
    _pressed = b && (TakesClicks(*b) || RefusesClicks(*b)) ? Ref<Button>(b) : Ref<Button>();
  }
  if (Input::PointerReleased()) {
    Button* pressed = _pressed.Get();
    _pressed.Reset();
    if (!pressed || ButtonAt(Input::PointerPosition()) != pressed) return;
    // Asked again on release, since the button or a view above it may have changed since the
    // press.
    if (TakesClicks(*pressed)) {
      // Noted before the actions run, so that a hit test made from within them already sees this
      // frame as a click.
      _clickFrame = Time::Now().FrameCount();
      pressed->Click();
    } else if (RefusesClicks(*pressed)) {
      _clickFrame = Time::Now().FrameCount();
      pressed->RefusedClick();
    }
  }
}

void RegisterUIClasses() {
  ClassRegistry::Of<Canvas>();
  ClassRegistry::Of<View>();
  ClassRegistry::Of<Button>();
  ClassRegistry::Of<Text>();
  ClassRegistry::Of<Image>();
  ClassRegistry::Of<RawImage>();
  ClassRegistry::Of<Slider>();
}
