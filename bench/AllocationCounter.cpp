#include "bench/AllocationCounter.h"

#ifndef __EMSCRIPTEN__
#include <execinfo.h>
#endif
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
bool g_counting = false;   // only allocations inside measured frames count
bool g_inReport = false;   // the call-stack printer must not count or report itself
uint64_t g_allocations = 0;
uint64_t g_bytes = 0;
int g_whereLeft = 0;       // call stacks still to print (--where)

// Formats into a stack buffer and uses write, staying off the heap. Should backtrace allocate, the
// flag keeps Allocate from counting that or starting another report.
void ReportWhere(size_t size) {
  g_inReport = true;
  char line[96];
  int n = std::snprintf(line, sizeof line, "--- allocation of %zu bytes in frame; call stack:\n", size);
  (void)!write(STDERR_FILENO, line, static_cast<size_t>(n));
#ifdef __EMSCRIPTEN__
  (void)!write(STDERR_FILENO, "(none in the web build)\n", 24);
#else
  void* frames[32];
  int depth = backtrace(frames, 32);
  backtrace_symbols_fd(frames, depth, STDERR_FILENO);  // writes without allocating
#endif
  g_inReport = false;
}

void* Allocate(size_t size, size_t alignment) {
  if (g_counting && !g_inReport) {
    ++g_allocations;
    // Adds the size as requested, before any rounding: new of zero bytes counts as one allocation
    // of 0 bytes.
    g_bytes += size;
    if (g_whereLeft > 0) {
      --g_whereLeft;
      ReportWhere(size);
    }
  }
  // malloc(0) may return null, which would be mistaken for running out of memory below.
  if (size == 0) size = 1;
  // Plain new passes alignment 0 and so takes malloc. aligned_alloc gets a size rounded up to a
  // multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128.
  void* p = alignment <= alignof(std::max_align_t) ? std::malloc(size)
                                                    : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(size_t size) { return Allocate(size, 0); }
void* operator new[](size_t size) { return Allocate(size, 0); }
void* operator new(size_t size, std::align_val_t a) { return Allocate(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return Allocate(size, static_cast<size_t>(a)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  // This form reports failure as null, so the bad_alloc must not leave a noexcept function.
  try {
    return Allocate(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
// free releases memory from both malloc and aligned_alloc, so every form of delete can ignore its
// size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

void AllocationCounter::SetCounting(bool on) { g_counting = on; }
bool AllocationCounter::Counting() { return g_counting; }
uint64_t AllocationCounter::Allocations() { return g_allocations; }
uint64_t AllocationCounter::Bytes() { return g_bytes; }
void AllocationCounter::PrintStacks(int n) {
  if (n > 0) {
    // The first backtrace loads the unwinder, which allocates: not a measured allocation.
#ifndef __EMSCRIPTEN__
    g_inReport = true;
    void* probe[1];
    backtrace(probe, 1);
    g_inReport = false;
#endif
  }
  // Replaces whatever was left from an earlier call; zero or less turns the printing off.
  g_whereLeft = n;
}
int AllocationCounter::StacksLeft() { return g_whereLeft; }
