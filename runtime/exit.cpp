// exit, _Exit, atexit, __cxa_atexit, __cxa_finalize, quick_exit, at_quick_exit, _init, _fini.
#include "loader/startup.h"
#include "malloc/internal_alloc.h"
#include "runtime/internal_lock.h"
#include "runtime/syscall.h"
#include "stdio/flush_at_exit.h"
#include "support/export.h"

namespace kest {

// fork takes both (in its lock table), so a child never inherits a half-updated handler list.
constinit internal_lock exit_handler_lock = 0;
constinit internal_lock quick_exit_lock = 0;

namespace {

constexpr int handler_slots = 32;

// Exit handlers live in a chain of blocks, newest first. The first block is static, so the first
// 32 registrations need no memory.
struct exit_handler_block {
  exit_handler_block *next;
  void (*function[handler_slots])(void *);
  void *argument[handler_slots];
};

constinit exit_handler_block first_block = {};
constinit exit_handler_block *front_block = nullptr;
constinit int front_used = 0;

using quick_exit_function = void (*)();
constinit quick_exit_function quick_exit_handlers[handler_slots] = {};
constinit int quick_exit_count = 0;

// Handlers run newest first, each with the lock released, so a handler may register another one,
// which then runs next. The lock stays held at the end: registrations after this point block.
void run_exit_handlers() {
  internal_lock_acquire(&exit_handler_lock);
  while (front_block) {
    while (front_used > 0) {
      --front_used;
      auto function = front_block->function[front_used];
      void *argument = front_block->argument[front_used];
      internal_lock_release(&exit_handler_lock);
      function(argument);
      internal_lock_acquire(&exit_handler_lock);
    }
    front_block = front_block->next;
    front_used = handler_slots;
  }
}

void call_without_argument(void *function) { ((void (*)())function)(); }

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
  run_exit_handlers();
  run_module_finalizers();
  stdio_exit_flush();
  _Exit(status);
}

KEST_EXPORT int __cxa_atexit(void (*function)(void *), void *argument, void *) {
  lock_guard g(exit_handler_lock);
  if (!front_block) front_block = &first_block;
  if (front_used == handler_slots) {
    auto *block = (exit_handler_block *)internal_calloc(1, sizeof(exit_handler_block));
    if (!block) return -1;
    block->next = front_block;
    front_block = block;
    front_used = 0;
  }
  front_block->function[front_used] = function;
  front_block->argument[front_used] = argument;
  ++front_used;
  return 0;
}

KEST_EXPORT int atexit(void (*function)()) { return __cxa_atexit(call_without_argument, (void *)function, nullptr); }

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
