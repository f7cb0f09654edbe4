// atexit and __cxa_atexit, and the walk over their handlers that exit makes.
#include "malloc/internal_alloc.h"
#include "runtime/exit_handlers.h"
#include "runtime/internal_lock.h"
#include "support/export.h"

namespace kest {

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

void call_without_argument(void *function) { ((void (*)())function)(); }

}  // namespace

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

}  // namespace kest

using namespace kest;

extern "C" {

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

}
