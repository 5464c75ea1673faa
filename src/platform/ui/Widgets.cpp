#include "Widgets.h"

#include "Log.h"
#include "SceneObject.h"
#include "Trace.h"

void View::OnEnable() { Trace::Event("active", {{"path", Owner().Path()}, {"active", true}}); }

void View::OnDisable() { Trace::Event("active", {{"path", Owner().Path()}, {"active", false}}); }

void Button::Click() {
  for (const ClickAction& action : OnClick) {
    SceneObject* target = action.Target.Get();
    if (!target) {
      Log::Error("UI: [" + Owner().Path() + "] a click action has no target");
      continue;
    }
    bool called = false;
    for (size_t i = 0; i < target->ComponentCount() && !called; ++i) {
      Component* c = target->ComponentAt(i);
      if (c->IsDestroyed()) continue;
      const ClassInfo* declaring = nullptr;
      const MethodInfo* m = c->Class().FindMethod(action.Method, &declaring);
      if (!m) continue;
      called = true;
      if (m->TakesArgument() && std::holds_alternative<std::monostate>(action.Argument)) {
        Log::Error("UI: [" + Owner().Path() + "] click: " + std::string(c->Class().Name()) + "." + action.Method +
                   " takes " + m->ArgumentName() + " and the binding gives none");
        continue;
      }
      m->Call(declaring->Cast(c), action.Argument);
    }
    if (!called)
      Log::Error("UI: [" + Owner().Path() + "] click: no component on '" + target->Path() + "' has a method '" +
                 action.Method + "'");
  }
}
