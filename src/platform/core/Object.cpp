#include "platform/core/Object.h"

namespace {
uint32_t& FreeHead() {
  static uint32_t head = 0;
  return head;
}
}  // namespace

std::vector<handles::Slot>& handles::Table() {
  // Entry 0 exists from the start, so 0 can also mark the free list's end.
  static std::vector<Slot> table(1);
  return table;
}

void handles::ThrowDead(uint32_t slot) {
  if (slot == 0) throw NullReferenceError("reference is not set");
  throw DestroyedObjectError("the object behind this reference has been destroyed");
}

Object::Object() {
  auto& table = handles::Table();
  uint32_t& head = FreeHead();
  if (head != 0) {
    _slot = head;
    head = table[_slot].nextFree;
  } else {
    _slot = static_cast<uint32_t>(table.size());
    table.emplace_back();
  }
  table[_slot].object = this;
  // A slot's first owner gets generation 1, its next 2, so old Refs never match the newcomer.
  _generation = table[_slot].generation;
}

Object::~Object() {
  auto& table = handles::Table();
  handles::Slot& s = table[_slot];
  s.object = nullptr;
  ++s.generation;  // every Ref to this object now reads as destroyed
  // Last freed, first reused: after freeing 3 then 5, the next Object takes 5.
  s.nextFree = FreeHead();
  FreeHead() = _slot;
}
