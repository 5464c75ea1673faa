#include "platform/core/RunStatic.h"

namespace {
RunStaticBase*& Head() {
  // Local, so constructors in other files can use it during static initialization.
  static RunStaticBase* head = nullptr;
  return head;
}
}  // namespace

RunStaticBase::RunStaticBase() {
  _next = Head();
  if (_next) _next->_prev = this;
  Head() = this;
}

RunStaticBase::~RunStaticBase() {
  if (_prev) _prev->_next = _next;
  else Head() = _next;
  if (_next) _next->_prev = _prev;
}

void RunStaticBase::ResetAll() {
  for (RunStaticBase* s = Head(); s; s = s->_next) s->Reset();
}
