#include "platform/ui/UIFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/UISystem.h"

UIFocus* UIFocus::Find() { return Host::FindSystem<UIFocus>(); }

void UIFocus::Order(const std::vector<UIRect>& rects, std::vector<int>& order) {
  order.resize(rects.size());
  for (size_t i = 0; i < rects.size(); ++i) order[i] = static_cast<int>(i);
  auto cy = [&](int i) { return rects[static_cast<size_t>(i)].Center().y; };
  auto cx = [&](int i) { return rects[static_cast<size_t>(i)].Center().x; };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cy(a) < cy(b); });
  // Rows from the top: each starts at the highest rectangle left and takes those whose centre
  // is within its height.
  for (size_t start = 0; start < order.size();) {
    const UIRect& top = rects[static_cast<size_t>(order[start])];
    size_t end = start + 1;
    while (end < order.size() && cy(order[end]) <= top.y + top.height) ++end;
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(start), order.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](int a, int b) { return cx(a) < cx(b); });
    start = end;
  }
}

int UIFocus::Move(const std::vector<UIRect>& ordered, int at, Step step) {
  const int count = static_cast<int>(ordered.size());
  if (count == 0) return -1;
  const bool back = step == Step::Previous || step == Step::Up;
  if (at < 0 || at >= count) return back ? count - 1 : 0;
  if (step == Step::Next) return (at + 1) % count;
  if (step == Step::Previous) return (at + count - 1) % count;
  // The rows as Order made them: a new row starts where a centre leaves the row's first height.
  auto rowStart = [&](int i) {
    int start = 0;
    for (int k = 1; k <= i; ++k) {
      const UIRect& first = ordered[static_cast<size_t>(start)];
      if (ordered[static_cast<size_t>(k)].Center().y > first.y + first.height) start = k;
    }
    return start;
  };
  auto rowEnd = [&](int start) {
    const UIRect& first = ordered[static_cast<size_t>(start)];
    int end = start + 1;
    while (end < count && ordered[static_cast<size_t>(end)].Center().y <= first.y + first.height) ++end;
    return end;
  };
  const int start = rowStart(at);
  int from, to;  // the row to go to
  if (step == Step::Down) {
    from = rowEnd(start) % count;
    to = rowEnd(from);
  } else {
    from = rowStart((start + count - 1) % count);
    to = rowEnd(from);
  }
  // The nearest by centre across; the first of equals.
  const float x = ordered[static_cast<size_t>(at)].Center().x;
  int best = from;
  for (int k = from + 1; k < to; ++k)
    if (std::fabs(ordered[static_cast<size_t>(k)].Center().x - x) < std::fabs(ordered[static_cast<size_t>(best)].Center().x - x))
      best = k;
  return best;
}

void UIFocus::SetSuspended(bool suspended) {
  if (suspended == _suspended) return;
  _suspended = suspended;
  _pressed.Reset();
  if (!suspended) return;
  if (UIElement* focused = _focused.Get()) Remember(focused);
  FocusOn(nullptr);
}

UIElement* UIFocus::Focused() const { return _keyMode && !_suspended ? _focused.Get() : nullptr; }

bool UIFocus::ChoseThisFrame() {
  const UIFocus* focus = Find();
  return focus && focus->_choseFrame != 0 && focus->_choseFrame == Time::Now().FrameCount();
}

bool UIFocus::Focusable(const UIElement& e) const {
  const auto* button = dynamic_cast<const Button*>(&e);
  if (button && !UISystem::TakesClicks(*button) && !UISystem::RefusesClicks(*button)) return false;
  if (!button) {
    if (!e.IsActiveAndEnabled()) return false;
    for (const SceneObject* o = &e.Owner(); o; o = o->Parent())
      if (const View* v = o->GetComponent<View>(); v && !v->Interactable) return false;
  }
  const Vec2 c = e.ScreenRect().Center();
  if (c.x < 0 || c.y < 0 || c.x > static_cast<float>(Screen::Width()) || c.y > static_cast<float>(Screen::Height())) return false;
  // Under a panel or another button: not this screen's to choose.
  const UISystem* ui = UISystem::Find();
  if (!ui) return true;
  if (button) return ui->ButtonAt(c) == button;
  const UIElement* hit = ui->HitTest(c);
  for (const SceneObject* o = hit ? &hit->Owner() : nullptr; o; o = o->Parent())
    if (o == &e.Owner()) return true;  // the slider, or its handle or fill
  return false;
}

void UIFocus::Collect() {
  _items.clear();
  _rects.clear();
  auto take = [this](UIElement* e) {
    if (!Focusable(*e)) return;
    _items.push_back(e);
    _rects.push_back(e->ScreenRect());
  };
  Host::Current().FindObjectsOfType(_canvases);
  for (const Canvas* canvas : _canvases) {
    if (!canvas->IsActiveAndEnabled()) continue;
    _buttons.clear();
    _sliders.clear();
    canvas->Owner().GetComponentsInChildren(_buttons, false);
    canvas->Owner().GetComponentsInChildren(_sliders, false);
    for (Button* b : _buttons) take(b);
    for (Slider* s : _sliders) take(s);
  }
  Order(_rects, _order);
  _ordered.clear();
  _orderedRects.clear();
  for (const int i : _order) {
    _ordered.push_back(_items[static_cast<size_t>(i)]);
    _orderedRects.push_back(_rects[static_cast<size_t>(i)]);
  }
  _items.swap(_ordered);
  _rects.swap(_orderedRects);
}

void UIFocus::Remember(UIElement* element) {
  // Newest first; one already there moves to the front.
  auto same = std::find_if(_history.begin(), _history.end(), [&](const Ref<UIElement>& r) { return r.Get() == element; });
  if (same == _history.end()) same = _history.end() - 1;
  std::move_backward(_history.begin(), same, same + 1);
  _history[0] = Ref<UIElement>(element);
}

int UIFocus::Recalled() const {
  for (const Ref<UIElement>& r : _history)
    for (size_t i = 0; i < _items.size(); ++i)
      if (r.Get() && _items[i] == r.Get()) return static_cast<int>(i);
  return -1;
}

void UIFocus::FocusOn(UIElement* element) {
  if (element == _focused.Get()) return;
  _focused = element ? Ref<UIElement>(element) : Ref<UIElement>();
  if (element) Trace::Event("focus", {{"path", element->Owner().Path()}});
}

void UIFocus::OnInput() {
  if (Input::PointerPressed()) {
    _keyMode = false;
    _pressed.Reset();
  }
  uint8_t mods = 0;
  int step = -1;
  if (Input::KeyPressed(PlayKey::Tab, &mods)) step = static_cast<int>((mods & ModShift) ? Step::Previous : Step::Next);
  else if (Input::KeyPressed(PlayKey::Right) || Input::PadButtonPressed(PadButton::DpadRight)) step = static_cast<int>(Step::Next);
  else if (Input::KeyPressed(PlayKey::Left) || Input::PadButtonPressed(PadButton::DpadLeft)) step = static_cast<int>(Step::Previous);
  else if (Input::KeyPressed(PlayKey::Down) || Input::PadButtonPressed(PadButton::DpadDown)) step = static_cast<int>(Step::Down);
  else if (Input::KeyPressed(PlayKey::Up) || Input::PadButtonPressed(PadButton::DpadUp)) step = static_cast<int>(Step::Up);
  const bool choose = Input::PadButtonPressed(PadButton::A) || Input::KeyPressed(PlayKey::Enter) || Input::KeyPressed(PlayKey::Space);
  const bool chosen =
      Input::PadButtonReleased(PadButton::A) || Input::KeyReleased(PlayKey::Enter) || Input::KeyReleased(PlayKey::Space);
  // Pausing with the pad's Start or leaving with B shows the ring on the screen that comes.
  // The key that brings the ring back only shows it: the player sees where it is first.
  const bool wasKeyMode = _keyMode;
  if (step >= 0 || choose || Input::PadButtonPressed(PadButton::Start) || Input::PadButtonPressed(PadButton::B)) _keyMode = true;
  if (!_keyMode || _suspended) return;
  if (!wasKeyMode) step = -1;

  // A focus whose button went away (its screen closed, a panel came over it) is dropped; the
  // screen now shown gets its first button.
  UIElement* focused = _focused.Get();
  // A focused slider takes Left and Right for its value.
  if (auto* slider = dynamic_cast<Slider*>(focused);
      slider && Focusable(*slider) && (step == static_cast<int>(Step::Next) || step == static_cast<int>(Step::Previous)) &&
      !Input::KeyPressed(PlayKey::Tab)) {
    slider->Nudge(step == static_cast<int>(Step::Next) ? SliderStep : -SliderStep);
    step = -1;
  }
  if (focused && !Focusable(*focused)) {
    Remember(focused);
    focused = nullptr;
  }
  if (!focused || step >= 0) {
    Collect();
    int at = -1;
    for (size_t i = 0; i < _items.size(); ++i)
      if (_items[i] == focused) at = static_cast<int>(i);
    if (step >= 0 && at >= 0) at = Move(_rects, at, static_cast<Step>(step));
    else if (at < 0) at = Recalled();
    if (at < 0 && !_items.empty()) at = 0;
    FocusOn(at >= 0 ? _items[static_cast<size_t>(at)] : nullptr);
    if (at < 0) _focused.Reset();
    focused = _focused.Get();
  }
  auto* button = dynamic_cast<Button*>(focused);
  if (choose && wasKeyMode) _pressed = button ? Ref<Button>(button) : Ref<Button>();
  if (!chosen) return;
  Button* pressed = _pressed.Get();
  _pressed.Reset();
  if (!pressed || pressed != button) return;
  _choseFrame = Time::Now().FrameCount();
  if (UISystem::TakesClicks(*pressed)) pressed->Click();
  else if (UISystem::RefusesClicks(*pressed)) pressed->RefusedClick();
}
