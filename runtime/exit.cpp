// exit, _Exit, __cxa_finalize, quick_exit, at_quick_exit, _init, _fini. The exit handlers of atexit
// and __cxa_atexit are in atexit.cpp, their streams in stdio: exit reaches both through weak
// references, so a statically linked program carries them only when it can have handlers or streams.
#include "loader/startup.h"
#include "runtime/exit_handlers.h"
#include "runtime/internal_lock.h"
#include "runtime/syscall.h"
#include "support/export.h"

namespace kest {

// Weak: the streams' object files name it, so it is linked whenever a stream can exist.
void stdio_exit_flush() __attribute__((weak));

// fork takes both (in its lock table), so a child never inherits a half-updated handler list.
constinit internal_lock exit_handler_lock = 0;
constinit internal_lock quick_exit_lock = 0;

namespace {

constexpr int handler_slots = 32;

using quick_exit_function = void (*)();
constinit quick_exit_function quick_exit_handlers[handler_slots] = {};
constinit int quick_exit_count = 0;

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" {

[[noreturn]] KEST_EXPORT void _Exit(int status) {
  raw_syscall(SYS_exit_group, status);
  for (;;) raw_syscall(SYS_exit, status);
}
KEST_ALIAS(_Exit, _exit);

[[noreturn]] KEST_EXPORT void exit(int status) {
  if (run_exit_handlers)
    run_exit_handlers();
  else
    internal_lock_acquire(&exit_handler_lock);  // a second exiting thread waits here for good
  run_module_finalizers();
  if (stdio_exit_flush) stdio_exit_flush();
  _Exit(status);
}

// Nothing the loader loads is ever unloaded, so there is nothing to finalise early.
KEST_EXPORT void __cxa_finalize(void *) {}

KEST_EXPORT int at_quick_exit(void (*function)()) {
  lock_guard g(quick_exit_lock);
  if (quick_exit_count == handler_slots) return -1;
  quick_exit_handlers[quick_exit_count++] = function;
  return 0;
}

// No exit handlers, no destructors and no stream flushing.
[[noreturn]] KEST_EXPORT void quick_exit(int status) {
  internal_lock_acquire(&quick_exit_lock);
  while (quick_exit_count > 0) {
    auto function = quick_exit_handlers[--quick_exit_count];
    internal_lock_release(&quick_exit_lock);
    function();
    internal_lock_acquire(&quick_exit_lock);
  }
  _Exit(status);
}

KEST_EXPORT_WEAK void _init() {}
KEST_EXPORT_WEAK void _fini() {}

}
