#include "Widgets.h"

#include "Log.h"
#include "SceneObject.h"
#include "Trace.h"

void View::OnEnable() { Trace::Event("active", {{"path", Owner().Path()}, {"active", true}}); }

void View::OnDisable() { Trace::Event("active", {{"path", Owner().Path()}, {"active", false}}); }

void Button::Click() { Run(OnClick); }

void Button::RefusedClick() { Run(OnRefusedClick); }

void Button::Run(const std::vector<ClickAction>& actions) {
  // An action may destroy the button itself (closing a panel made at run time); stop there.
  Ref<Button> self(this);
  const std::string where = Owner().Path();
  for (size_t i = 0; self && i < actions.size(); ++i) {
    const ClickAction& action = actions[i];
    SceneObject* target = action.Target.Get();
    if (!target) {
      Log::Error("UI: [" + where + "] a click action has no target");
      continue;
    }
    Component* receiver = nullptr;
    const ClassInfo* declaring = nullptr;
    const MethodInfo* m = nullptr;
    for (size_t k = 0; k < target->ComponentCount() && !m; ++k) {
      Component* c = target->ComponentAt(k);
      if (c->IsDestroyed()) continue;
      m = c->Class().FindMethod(action.Method, &declaring);
      if (m) receiver = c;
    }
    if (!m) {
      Log::Error("UI: [" + where + "] click: no component on '" + target->Path() + "' has a method '" + action.Method +
                 "'");
      continue;
    }
    if (m->TakesArgument() && std::holds_alternative<std::monostate>(action.Argument)) {
      Log::Error("UI: [" + where + "] click: " + std::string(receiver->Class().Name()) + "." + action.Method +
                 " takes " + m->ArgumentName() + " and the binding gives none");
      continue;
    }
    MethodArg argument = action.Argument;  // the action itself may go with the button
    m->Call(declaring->Cast(receiver), argument);
  }
}
