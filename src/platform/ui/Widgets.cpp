#include "platform/ui/Widgets.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

// The path is built only for an open trace: views come and go in play (captions, markers).
void View::OnEnable() {
  if (Trace::IsOpen()) Trace::Event("active", {{"path", Owner().Path()}, {"active", true}});
}

void View::OnDisable() {
  if (Trace::IsOpen()) Trace::Event("active", {{"path", Owner().Path()}, {"active", false}});
}

namespace {
struct Binding {
  Component* receiver = nullptr;
  const ClassInfo* declaring = nullptr;
  const MethodInfo* method = nullptr;
};

// Finds what an action calls; on failure `why` says what is wrong with it.
bool Resolve(const ClickAction& action, Binding& out, std::string& why) {
  SceneObject* target = action.Target.Get();
  if (!target) {
    why = "a click action has no target";
    return false;
  }
  // The first component with the method wins, in component order; later ones of the same name are
  // not called.
  for (size_t k = 0; k < target->ComponentCount() && !out.method; ++k) {
    Component* c = target->ComponentAt(k);
    if (c->IsDestroyed()) continue;
    out.method = c->Class().FindMethod(action.Method, &out.declaring);
    if (out.method) out.receiver = c;
  }
  if (!out.method) {
    why = "click: no component on '" + target->Path() + "' has a method '" + action.Method + "'";
    return false;
  }
  // An empty argument is refused here, before the call, when the method needs one. The reverse
  // passes: an argument for a method that takes none is no error.
  if (out.method->TakesArgument() && std::holds_alternative<std::monostate>(action.Argument)) {
    why = "click: " + std::string(out.receiver->Class().Name()) + "." + action.Method + " takes " +
          out.method->ArgumentName() + " and the binding gives none";
    return false;
  }
  return true;
}
}  // namespace

int Button::CheckBindings() {
  int broken = 0;
  for (std::vector<ClickAction>* actions : {&OnClick, &OnRefusedClick}) {
    for (ClickAction& action : *actions) {
      Binding b;
      std::string why;
      if (Resolve(action, b, why)) continue;
      Log::Error("UI: [" + Owner().Path() + "] " + why);
      action.Reported = true;
      ++broken;
    }
  }
  return broken;
}

void Button::Click() { Run(OnClick); }

void Button::RefusedClick() { Run(OnRefusedClick); }

void Button::Run(const std::vector<ClickAction>& actions) {
  // An action may destroy the button itself (closing a panel made at run time); stop there.
  Ref<Button> self(this);
  const std::string where = Owner().Path();
  // The button is tested before the list's size because the list belongs to it and goes with it.
  for (size_t i = 0; self && i < actions.size(); ++i) {
    const ClickAction& action = actions[i];
    Binding b;
    std::string why;
    // Looked up afresh on each click, so an action marked as broken still runs once its target and
    // method can be found. A broken one does not stop those after it.
    if (!Resolve(action, b, why)) {
      if (!action.Reported) Log::Error("UI: [" + where + "] " + why);
      continue;
    }
    MethodArg argument = action.Argument;  // the action itself may go with the button
    // The receiver is cast to the class that declares the method, which need not be the receiver's
    // own class.
    b.method->Call(b.declaring->Cast(b.receiver), argument);
  }
}
